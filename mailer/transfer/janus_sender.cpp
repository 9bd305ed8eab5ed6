/*
 * Offers one file after another and sends its blocks without waiting for each to be acknowledged.
 * Step acts when Due has passed, and the packet handlers move the state between those steps. A
 * file is concluded by a refusal or by the receiver's Waiting after the last block, which removes
 * the queue entry and opens the next file. When both queues are used up, an empty name ends the
 * batch.
 */
#include "mailer/transfer/janus_sender.h"

#include "mailer/transfer/packet_name.h"
#include "mailer/transfer/transfer_report.h"
#include "records/outbound/outbound.h"

namespace {

constexpr size_t MinBlock = 128;
constexpr uint32_t SpeedPerMinBlock = 300;

std::optional<int32_t> PositionIn(std::string_view data)
{
    if (data.size() < sizeof(int32_t))
        return std::nullopt;
    return FromBytes<LittleEndian<int32_t>>(data);
}

} // namespace

// The block grows with the speed: 2400 gives 8 * 128 = 1024 bytes, while 9600 would give 4096 and
// is held to 2048. Below 300 the division yields 0, and the minimum applies.
TJanus::Sender::Sender(TJanus& session) :
    Session(session), BlockSize(std::clamp(session.Speed / SpeedPerMinBlock * MinBlock, MinBlock, MaxBlock))
{
    GetNextFile();
}

Deadline TJanus::Sender::Due() const
{
    switch (SendState) {
    case State::Done: return Never;
    case State::Named:
    case State::AllSent:
    case State::Resting: return Expiry;
    default: return TimerSet(0);
    }
}

void TJanus::Sender::Step(bool receiverWaits)
{
    if (!TimeUp(Due()))
        return;
    switch (SendState) {
    case State::Naming:
    case State::Named:
    case State::Resting:
        SendName();
        // At any other time the other side would take this to mean that its file has arrived.
        if (receiverWaits)
            Session.SendPacket(JanusType::Waiting);
        break;
    // No word came in time, so the last block is repeated. It either fills the gap or makes the
    // receiver say again what it needs.
    case State::AllSent: Position = LastBlock; [[fallthrough]];
    case State::Sending: SendBlock(); break;
    case State::Declining:
        Session.SendPacket(JanusType::RequestDeclined);
        Await(State::Resting);
        break;
    case State::Done: break;
    }
}

void TJanus::Sender::Await(State state)
{
    SendState = state;
    Expiry = TimerSet(Session.Timeout);
}

void TJanus::Sender::SendName()
{
    const std::string offer = File ? EncodeFileOffer(File->Offer()) : std::string(1, '\0');
    Session.SendPacket(JanusType::Name, offer + '\0' + Capabilities);
    ++NamesSent;
    Await(State::Named);
}

void TJanus::Sender::SendBlock()
{
    // A read error halts the session, since an empty block would pass for data. An empty file
    // still sends one empty block and then reaches AllSent.
    const std::optional<std::string_view> data = File->Read(Position, BlockSize);
    if (!data)
        return Session.Halt();
    Session.SendPacket(JanusType::Block, std::string(AsBytes(le32(Position))).append(*data));
    LastBlock = Position;
    Position += static_cast<uint32_t>(data->size());
    // Only bytes beyond the furthest point count as progress. Repeating old blocks does not hold
    // off the stall limit.
    if (Position > Furthest) {
        Furthest = Position;
        Session.NoteProgress();
    }
    if (Position >= File->Size())
        Await(State::AllSent);
}

void TJanus::Sender::OnNameAnswer(std::string_view data)
{
    // An answer counts only while one is awaited, so a late duplicate cannot set a running file
    // back to its start.
    const std::optional<int32_t> position = PositionIn(data);
    if (SendState != State::Named || !position)
        return;
    Session.NoteProgress();
    if (!File) {
        SendState = State::Done;
    } else if (*position >= 0) {
        StartAt(*position);
    } else {
        Session.Log("+Remote refused %s", File->Path());
        // Read before Conclude, which moves on to the next file and sets the count to 0.
        const bool repeated = NamesSent > 1;
        if (!FromOutbound)
            Session.SendQueue->DeleteAfter = false;
        Conclude();
        // An answer does not say which name it is for, and a repeated name brings a second refusal.
        if (repeated)
            Await(State::Resting);
    }
}

void TJanus::Sender::StartAt(uint32_t position)
{
    if (position > 0)
        Session.Log("+Synchronizing to offset %lu", position);
    Start = Position = Confirmed = Furthest = position;
    Started = Now();
    SendState = State::Sending;
}

void TJanus::Sender::OnResend(std::string_view data)
{
    const std::optional<int32_t> position = PositionIn(data);
    if ((SendState != State::Sending && SendState != State::AllSent) || position.value_or(-1) < 0)
        return;
    Position = *position;
    // The receiver now has more than it had confirmed, so progress is measured from here. With
    // 8192 sent and 4096 asked for, the block at 4096 counts again, but a second request for 4096
    // changes nothing.
    if (Position > Confirmed)
        Confirmed = Furthest = Position;
    SendState = State::Sending;
}

void TJanus::Sender::OnWaiting()
{
    if (SendState != State::AllSent)
        return;
    // The receiver may have named a start beyond the end. Without the minimum the unsigned
    // difference would wrap.
    const uint32_t moved = File->Size() - std::min(Start, File->Size());
    LogDone(Session, "Sent-Z/32", File->Path(), File->Size(), CharactersPerSecond(moved, Started));
    Session.NoteProgress();
    Conclude();
}

void TJanus::Sender::OnRequest()
{
    // Declined only between a name and its answer. The name is then sent again after a time-out.
    if (SendState == State::Named)
        SendState = State::Declining;
}

void TJanus::Sender::ReportCutShort() const
{
    if (File && (SendState == State::Sending || SendState == State::AllSent))
        Session.Log("!%s was cut short at %lu of %lu bytes", File->Path(), Furthest, File->Size());
}

void TJanus::Sender::Conclude()
{
    // Refused files come through here too, so they count as sent. The size and FromOutbound must
    // be used before GetNextFile changes them.
    ++Session.FilesSent;
    Session.BytesSent += File->Size();
    FromOutbound ? Session.OutboundQueue->Remove() : Session.SendQueue->Remove();
    GetNextFile();
}

void TJanus::Sender::GetNextFile()
{
    SendState = State::Naming;
    NamesSent = 0;
    FromOutbound = !NextFromSendQueue();
    // A failed attempt leaves an unopened file in the optional, and SendName takes any file there
    // for one to offer. Hence the reset.
    if (FromOutbound && !NextFromOutbound())
        File.reset();
}

bool TJanus::Sender::NextFromSendQueue()
{
    TFileQueue* queue = Session.SendQueue;
    for (; queue && queue->First(); queue->Remove()) {
        if (File.emplace(queue->Path, queue->Name)) {
            LogStart(Session, "Sending", queue->Name, File->Size());
            return true;
        }
        // Cleared before the loop's Remove drops the entry of a file that could not be opened.
        queue->DeleteAfter = false;
    }
    return false;
}

bool TJanus::Sender::NextFromOutbound()
{
    TOutbound* queue = Session.OutboundQueue;
    while (queue && queue->First()) {
        if (queue->Poll) {
            queue->Remove();
        } else if (File.emplace(queue->Path, queue->Packet ? FreshPacketName(LastPacketTime) : queue->Name)) {
            LogStart(Session, "Sending", queue->Name, File->Size());
            return true;
        } else {
            // Unlike a poll, which has nothing to send and is removed, an unreadable file is
            // passed over and not removed.
            queue->Skip();
        }
    }
    return false;
}
