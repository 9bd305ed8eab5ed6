#include "mailer/transfer/incoming_file.h"
#include "mailer/transfer/transfer_report.h"
#include "mailer/transfer/zmodem.h"
#include "records/support/text.h"

namespace {

constexpr int MaxTries = 10;
constexpr int MaxFarewells = 4;
constexpr size_t MaxAttention = 32;
constexpr uint32_t UnlimitedSpace = UINT32_MAX;

} // namespace

// The data of one file, from the first position request to the sender's ZEOF.
class TZModem::Reception {
public:
    Reception(TZModem& line, IncomingFile& file) :
        Line(line), File(file),
        Display(line.Progress, TransferDirection::Receiving, file.Offer().Name, file.Offer().Size)
    {
        Display.Update(File.Position(), 0);
    }

    bool Run()
    {
        Step step = Step::AskAgain;
        for (;;) {
            if (step == Step::Interrupt)
                Line.SendNow(Line.Attn);
            if (step != Step::ReadOn)
                Line.ZSendBinaryHeader(ZRPOS, File.Position());

            step = ReceiveFrame();
            if (step == Step::Complete || step == Step::Cancelled)
                return step == Step::Complete;
            // Only new data renews the allowance, so no exchange of headers can go on for ever.
            if (step == Step::GiveUp || (step != Step::ReadOn && ++Errors > MaxTries))
                break;
        }
        // Otherwise the rest of the file would pour into whatever reads the line next.
        Line.SendCancel();
        return false;
    }

private:
    enum class Step { ReadOn, AskAgain, Interrupt, Complete, Cancelled, GiveUp };

    Step ReceiveFrame()
    {
        switch (Line.ZGetHeader()) {
        case ZDATA: return Line.RxPosition == File.Position() ? ReceiveSubpackets() : Step::Interrupt;
        case ZEOF:
            if (Line.RxPosition != File.Position())
                return Step::AskAgain;
            return File.Finish() ? Step::Complete : Step::GiveUp;
        case ZFILE: Line.ZReceiveData(Line.Buffer); return Step::AskAgain;
        case ZERROR: return Step::Interrupt;
        case ZCAN:
        case ZNOCARRIER: return Step::Cancelled;
        default: return Step::AskAgain;
        }
    }

    Step ReceiveSubpackets()
    {
        for (;;) {
            const ZCode end = Line.ZReceiveData(Line.Buffer);
            if (end == ZCAN || end == ZERROR)
                return end == ZCAN ? Step::Cancelled : Step::Interrupt;
            Errors = Line.Buffer.empty() ? Errors + 1 : 0;
            if (Errors > MaxTries || !File.Append(Line.Buffer))
                return Step::GiveUp;

            if (end == GOTCRCQ || end == GOTCRCW)
                Line.ZSendBinaryHeader(ZACK, File.Position());
            Display.Update(File.Position(), Line.Buffer.size());
            if (end == GOTCRCE || end == GOTCRCW)
                return Step::ReadOn;
        }
    }

    TZModem& Line;
    IncomingFile& File;
    ProgressDisplay Display;
    int Errors = 0;
};

bool TZModem::ZInitReceiver()
{
    BatchCount = 0;
    UseCrc32 = true;
    Com->ClearInbound();

    bool introduce = true;
    for (int tries = 0; tries < MaxTries && !AbortSession(); ++tries) {
        if (introduce)
            ZSendHexHeader(ZRINIT, (CANFC32 | CANOVIO | CANFDX) << ZF0Shift);
        introduce = false;

        switch (ZGetHeader()) {
        case ZFILE:
            if (ReceiveRequest())
                return true;
            break;
        case ZSINIT:
            if (ReceiveRequest(MaxAttention)) {
                Attn = Buffer.substr(0, Buffer.find('\0'));
                ZSendHexHeader(ZACK, 1);
            }
            break;
        case ZCOMMAND:
            if (!ReceiveRequest())
                break;
            DeclineCommand();
            [[fallthrough]];
        case ZFIN: ZAckBiBi(); return false;
        case ZFREECNT: ZSendHexHeader(ZACK, UnlimitedSpace); break;
        case ZCOMPL: break;
        case ZCAN:
        case ZNOCARRIER: return false;
        default: introduce = true;
        }
    }
    return false;
}

// Reads the subpacket of a header that waits for an answer, and asks for it again if it is damaged.
bool TZModem::ReceiveRequest(size_t limit)
{
    if (ZReceiveData(Buffer, limit) == GOTCRCW)
        return true;
    ZSendHexHeader(ZNAK);
    return false;
}

// A command from the other end is reported as done, and never run.
void TZModem::DeclineCommand()
{
    for (int tries = 0; tries < MaxTries; ++tries) {
        ZSendHexHeader(ZCOMPL);
        if (ZGetHeader() == ZFIN)
            return;
    }
}

// Answers the sender's ZFIN, and waits for its "OO". One ZFIN too many could end the peer's next batch, so
// only silence brings another.
void TZModem::ZAckBiBi()
{
    for (int tries = 0; tries < MaxFarewells && !AbortSession(); ++tries) {
        ZSendHexHeader(ZFIN);
        const Deadline deadline = TimerSet(OneSecond);
        while (!TimeUp(deadline) && Com->WaitForBytes(deadline)) {
            if (Com->ReadByte() == 'O') {
                TimedRead(1);
                return;
            }
        }
    }
}

std::optional<std::string> TZModem::ZReceiveFile(std::string_view directory, mode_t permissions)
{
    const FileOffer offer = ParseFileOffer(Buffer);
    IncomingFile file(*this, permissions);
    switch (file.Open(offer, directory, strlwr(offer.Name))) {
    case IncomingFile::Verdict::Impossible: return std::nullopt;
    case IncomingFile::Verdict::AlreadyHave: ZSendHexHeader(ZSKIP); return file.Path();
    case IncomingFile::Verdict::Wanted: break;
    }

    const time_t started = Now();
    if (!Reception(*this, file).Run()) {
        Log("!%s was cut short at %lu of %lu bytes", file.Path(), file.Position(), offer.Size);
        return std::nullopt;
    }
    LogDone(*this, Outcome("Received"), file.Path(), file.Position(), CharactersPerSecond(file.Position(), started));
    return file.Path();
}
