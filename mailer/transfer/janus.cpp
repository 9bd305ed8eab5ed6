/*
 * Drives a two-way session from one loop. Each pass lets the sending half take a step, then hands
 * the packets that have arrived to the half they concern. Both halves act back on the session:
 * they push the stall deadline forward when they get further, and they can halt it. What either
 * half leaves unfinished is logged after the loop.
 */
#include "mailer/transfer/janus.h"

#include "mailer/transfer/janus_receiver.h"
#include "mailer/transfer/janus_sender.h"
#include "records/outbound/outbound.h"

namespace {

constexpr int64_t StallLimit = 120 * OneSecond;
constexpr int Farewells = 5;

} // namespace

void TJanus::Transfer()
{
    Halted = false;
    NoteProgress();
    Sender sender(*this);
    Receiver receiver(*this);
    const auto running = [&] { return !Halted && !TimeUp(Stalled) && !(sender.Done() && receiver.Done()); };

    // While blocks remain to be sent, Due has already passed, so the inner wait only drains what
    // has come. Otherwise it lasts until a packet or a deadline.
    while (running() && !AbortSession()) {
        sender.Step(receiver.WaitsForName());
        // All that has arrived is read before the next block goes out, or two full lines could block each other.
        while (running() && Com->WaitForBytes(std::min(sender.Due(), Stalled)))
            Dispatch(GetPacket(), sender, receiver);
    }

    Complete = sender.Done() && receiver.Done();
    sender.ReportCutShort();
    receiver.ReportCutShort();
    if (OutboundQueue && !OutboundQueue->Update())
        Log("!Unable to update the outbound queue");
    // Sent however the session ended, and repeated because nothing here waits for an
    // acknowledgement.
    for (int count = 0; count < Farewells; ++count)
        SendPacket(JanusType::HaltAnswer);
}

void TJanus::Dispatch(JanusType type, Sender& sender, Receiver& receiver)
{
    switch (type) {
    case JanusType::Name: return receiver.OnName(PacketData());
    case JanusType::Block: return receiver.OnBlock(PacketData());
    case JanusType::Bad: return receiver.OnBadPacket();
    case JanusType::NameAnswer: return sender.OnNameAnswer(PacketData());
    case JanusType::Resend: return sender.OnResend(PacketData());
    case JanusType::Waiting: return sender.OnWaiting();
    case JanusType::Request: return sender.OnRequest();
    case JanusType::Halt: SendPacket(JanusType::HaltAnswer); return Halt();
    default: break;
    }
}

void TJanus::NoteProgress()
{
    Stalled = TimerSet(StallLimit);
}
