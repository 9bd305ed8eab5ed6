/*
 * Fills one file at a time from blocks that must start exactly where the stored bytes end. Other
 * blocks and damaged packets lead to a resend request instead. The optional file is set only while
 * receiving, and together with the state it decides how a packet is answered.
 */
#include "mailer/transfer/janus_receiver.h"

#include "mailer/transfer/transfer_report.h"

namespace {

// Goes out as four bytes of ones, which the signed read in the sender turns into -1.
constexpr uint32_t Refusal = UINT32_MAX;

std::string Number(uint32_t value)
{
    return std::string(AsBytes(le32(value)));
}

} // namespace

void TJanus::Receiver::OnName(std::string_view data)
{
    // A name that comes again during a file is not processed twice. It only gets the present
    // position once more.
    if (WaitsForName() && !ProcessFileName(data))
        return Session.Halt();
    Session.SendPacket(JanusType::NameAnswer, Number(File ? File->Position() : Refusal) + Capabilities);
}

// False when the file is neither wanted nor here already.
bool TJanus::Receiver::ProcessFileName(std::string_view data)
{
    // The same offer repeated is no progress, or a sender stuck on one name could hold off the
    // stall limit forever.
    if (data != LastOffer)
        Session.NoteProgress();
    LastOffer = data;
    if (data.empty() || data.front() == '\0') {
        ReceiveState = State::Done;
        return true;
    }

    const FileOffer offer = ParseFileOffer(data);
    const auto verdict = File.emplace(Session, PrivateFile).Open(offer, Session.InboundPath, offer.Name);
    if (verdict != IncomingFile::Verdict::Wanted) {
        File.reset();
        return verdict == IncomingFile::Verdict::AlreadyHave;
    }
    ReceiveState = State::Receiving;
    Start = File->Position();
    Started = Now();
    Resending = {};
    return true;
}

// Say 4096 is awaited and 6144 and 8192 come: the first causes a request, the second falls within
// the pause. If 6144 then comes again, it is below 8192, so the pause is dropped and a new request
// goes out at once.
void TJanus::Receiver::OnBlock(std::string_view data)
{
    if (!File || data.size() < sizeof(le32))
        return OnBadPacket();
    const uint32_t position = FromBytes<le32>(data);
    if (position == File->Position())
        return Store(data.substr(sizeof(le32)));

    // The sender has gone back, so our last request has reached it, and yet a block is missing again.
    if (position < Resending.LastSeen)
        Resending = {};
    Resending.LastSeen = position;
    AskForResend();
}

void TJanus::Receiver::OnBadPacket()
{
    if (File)
        AskForResend();
    else if (WaitsForName())
        Session.SendPacket(JanusType::Waiting);
}

void TJanus::Receiver::ReportCutShort() const
{
    if (File)
        Session.Log("!%s was cut short at %lu of %lu bytes", File->Path(), File->Position(), File->Offer().Size);
}

void TJanus::Receiver::Store(std::string_view bytes)
{
    Resending = {};
    if (!File->Append(bytes))
        return Session.Halt();
    // An empty block is valid, and is how a file of no bytes gets finished, but it does not count
    // as progress.
    if (!bytes.empty())
        Session.NoteProgress();
    if (File->Position() >= File->Offer().Size)
        File->Finish() ? Conclude() : Session.Halt();
}

void TJanus::Receiver::Conclude()
{
    const uint32_t size = File->Position();
    LogDone(Session, "Received-J/32", File->Path(), size, CharactersPerSecond(size - Start, Started));
    ++Session.FilesReceived;
    Session.BytesReceived += size;
    if (TFileQueue* queue = Session.ReceivedQueue) {
        queue->New();
        queue->Name = File->Offer().Name;
        queue->Path = File->Path();
        queue->Size = size;
        queue->Add();
    }
    // The file goes and the state changes before the announcement. If that gets lost, a repeated
    // last block finds no file and OnBadPacket announces it again.
    File.reset();
    ReceiveState = State::WaitingForName;
    Session.SendPacket(JanusType::Waiting);
}

void TJanus::Receiver::AskForResend()
{
    if (!TimeUp(Resending.NextRequest))
        return;
    // Kept through all requests of one run of trouble, so they carry the same time. Only a stored
    // block or a step back by the sender clears it.
    if (Resending.Since == 0)
        Resending.Since = Now();
    Session.SendPacket(JanusType::Resend, Number(File->Position()) + Number(static_cast<uint32_t>(Resending.Since)));
    Resending.NextRequest = TimerSet(Session.Timeout / 2);
}
