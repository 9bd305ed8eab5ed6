#include "mailer/transfer/outgoing_file.h"
#include "mailer/transfer/transfer_report.h"
#include "mailer/transfer/zmodem.h"

#include <utility>

namespace {

constexpr int MaxTries = 10;
constexpr int64_t QuietLine = OneSecond / 2;
constexpr int64_t FarewellLimit = 2 * OneSecond;
// A modem may still hold many seconds of data when the ZEOF is written.
constexpr int64_t EndOfFileTimeout = 10 * OneSecond;

// The length of the data blocks, which grows while the line is clean and shrinks when it is not.
class BlockLength {
public:
    explicit BlockLength(size_t longest) : Longest(longest) {}

    size_t Value() const { return Length; }

    void NoteGoodBlock()
    {
        if (Length < Longest && ++GoodBlocks > Threshold) {
            Length = std::min(Length * 2, Longest);
            GoodBlocks = 0;
        }
    }

    void NoteError()
    {
        Length = std::max(Length / 4, Shortest);
        GoodBlocks = 0;
        Threshold = std::min(Threshold * 2, HighestThreshold);
    }

private:
    static constexpr size_t Shortest = 64;
    static constexpr int HighestThreshold = 16;

    size_t Longest;
    size_t Length = 1024;
    int GoodBlocks = 0;
    int Threshold = 4;
};

} // namespace

// One file, from its announcement to the receiver's word that it has it.
class TZModem::Transmission {
public:
    Transmission(TZModem& line, OutgoingFile& file, std::string_view shownName) :
        Line(line), File(file), Display(line.Progress, TransferDirection::Sending, shownName, file.Size()),
        Block(line.MaxBlock)
    {
        Display.Update(0, 0);
    }

    SendResult Run()
    {
        Announce();
        while (!Result) {
            if (Tries > MaxTries || Line.AbortSession())
                return SendResult::Failed;
            if (Position < File.Size())
                SendBlock();
            else
                SendEnd();
        }
        return *Result;
    }

private:
    void Announce()
    {
        // A late answer about the last file must not be taken for one about this file.
        Line.Drain(Line.BatchCount == 0 ? 0 : QuietLine);
        for (int tries = 0; tries < MaxTries; ++tries) {
            Line.ZSendBinaryHeader(ZFILE);
            Line.ZSendData(EncodeFileOffer(File.Offer()), ZCRCW);
            const ZCode answer = HearAnswer();
            if (answer == ZRPOS) {
                Position = Confirmed = Line.RxPosition;
                return Display.Update(Position, 0);
            }
            if (answer == ZSKIP)
                return Conclude(SendResult::Refused);
            if (answer == ZTIMEOUT || MeansAbort(answer))
                break;
        }
        Aborted();
    }

    // A second ZRINIT of the handshake may have crossed the announcement. Announcing again at once would bring
    // two answers.
    ZCode HearAnswer()
    {
        const ZCode first = Line.ZGetHeader();
        const ZCode answer = first == ZRINIT ? Line.ZGetHeader() : first;
        return answer == ZTIMEOUT ? first : answer;
    }

    void SendBlock()
    {
        const std::optional<std::string_view> data = File.Read(Position, Block.Value());
        if (!data) {
            Line.SendCancel();
            return Conclude(SendResult::Failed);
        }
        if (!std::exchange(InFrame, true))
            Line.ZSendBinaryHeader(ZDATA, Position);
        Position += static_cast<uint32_t>(data->size());
        Line.ZSendData(*data, Position < File.Size() ? ZCRCG : ZCRCE);
        Display.Update(Position, data->size());
        Block.NoteGoodBlock();
        HearWaitingHeaders();
    }

    void SendEnd()
    {
        Line.ZSendBinaryHeader(ZEOF, Position);
        EndSent = true;
        const Deadline deadline = TimerSet(EndOfFileTimeout);
        while (!Result && !TimeUp(deadline) && Line.Com->WaitForBytes(deadline)) {
            if (HearWaitingHeaders())
                return;
        }
        ++Tries;
    }

    // True when the receiver has asked for a position. Requests that have piled up are all read before the
    // data starts again, or each would break the frame that answers the one before it.
    bool HearWaitingHeaders()
    {
        bool moved = false;
        for (int count = 0; count < MaxTries && !Result && Line.ZHeaderWaiting(); ++count) {
            const ZCode header = Line.ZGetHeader();
            moved |= header == ZRPOS;
            if (header == ZRPOS)
                MoveTo(Line.RxPosition);
            else if (header == ZSKIP)
                Conclude(SendResult::Refused);
            else if (header == ZRINIT && EndSent)
                Conclude(SendResult::Sent);
            else if (header == ZRINIT || MeansAbort(header))
                Aborted();
        }
        return moved;
    }

    void MoveTo(uint32_t position)
    {
        const bool progress = position > Confirmed && position <= File.Size();
        Tries = progress ? 0 : Tries + 1;
        if (progress)
            Confirmed = position;

        Position = position;
        InFrame = false;
        EndSent = EndSent && position >= File.Size();
        if (position > 0)
            Block.NoteError();
        Display.Update(Position, Block.Value());
    }

    static bool MeansAbort(ZCode header)
    {
        return header == ZCAN || header == ZABORT || header == ZFIN || header == ZNOCARRIER;
    }

    void Aborted()
    {
        Line.Log("!Aborted by remote");
        Conclude(SendResult::Failed);
    }

    void Conclude(SendResult result) { Result = result; }

    TZModem& Line;
    OutgoingFile& File;
    ProgressDisplay Display;
    BlockLength Block;
    uint32_t Position = 0;
    uint32_t Confirmed = 0; // the furthest position that the receiver has asked for
    int Tries = 0;          // since it last got further
    bool InFrame = false;   // a ZDATA header covers the next block
    bool EndSent = false;   // only then does ZRINIT mean that the receiver has the file
    std::optional<SendResult> Result;
};

bool TZModem::ZInitSender(Opening opening)
{
    if (opening == Opening::Wake) {
        SendNow("rz\r");
        ZSendHexHeader(ZRQINIT);
    }
    for (int tries = 0; tries < MaxTries; ++tries) {
        switch (ZGetHeader()) {
        case ZRINIT: UseCrc32 = (RxPosition >> ZF0Shift & CANFC32) != 0; return true;
        case ZCHALLENGE: ZSendHexHeader(ZACK, RxPosition); break;
        case ZCOMMAND: ZSendHexHeader(ZRQINIT); break;
        case ZCAN:
        case ZTIMEOUT:
        case ZNOCARRIER: return false;
        case ZRQINIT:
            if (RxPosition >> ZF0Shift == ZCOMMAND)
                break;
            [[fallthrough]];
        default: ZSendHexHeader(ZNAK);
        }
    }
    return false;
}

TZModem::SendResult TZModem::ZSendFile(std::string_view path, std::string_view name)
{
    OutgoingFile file(path, name);
    if (!file)
        return SendResult::Failed;

    const time_t started = Now();
    LogStart(*this, "Sending", file.Path(), file.Size());
    const SendResult result = Transmission(*this, file, name.empty() ? file.Path() : name).Run();
    if (result == SendResult::Refused)
        Log("+Remote refused %s", file.Offer().Name);
    if (result == SendResult::Sent)
        LogDone(*this, Outcome("Sent"), file.Path(), file.Size(), CharactersPerSecond(file.Size(), started));
    return result;
}

void TZModem::ZEndSender()
{
    BatchCount = 0;
    for (const Deadline deadline = TimerSet(FarewellLimit); !TimeUp(deadline);) {
        ZSendBinaryHeader(ZFIN);
        switch (ZGetHeader()) {
        case ZFIN: return SendNow("OO");
        case ZCAN:
        case ZTIMEOUT:
        case ZNOCARRIER: return;
        default: break;
        }
    }
    Com->ClearInbound();
}
