// The EMSI handshake between two mail systems (FSC-0056), and the IEMSI login of a terminal program.

#include "comm/com.h"
#include "mailer/handshake/emsi_packet.h"
#include "mailer/handshake/line_codes.h"
#include "mailer/session/detect.h"

namespace {

constexpr int64_t CallingLimit = 30 * OneSecond, CallingRetry = 5 * OneSecond;
constexpr int64_t AnsweringLimit = 60 * OneSecond, AnsweringRetry = 10 * OneSecond;
// When the handshake is through, the remote gets this long to say that it is not.
constexpr int64_t Linger = OneSecond;

} // namespace

bool TDetect::EMSISender()
{
    SendEMSIPacket();
    Deadline end = TimerSet(CallingLimit), retry = TimerSet(CallingRetry);
    bool nakSent = false, accepted = false;

    while (!TimeUp(end) && !AbortSession()) {
        const Sequence sequence = NextSequence(std::min(end, retry));
        if (sequence == Sequence::Nak || (sequence == Sequence::Request && nakSent)) {
            if (sequence == Sequence::Request)
                Com.SendBytes(Emsi::Inquiry);
            SendEMSIPacket();
            retry = TimerSet(CallingRetry);
        } else if (sequence == Sequence::Dat) {
            const auto text = ReceiveEMSIPacket();
            if (text && !accepted) {
                if (!ParseEMSIPacket(*text))
                    return false;
                accepted = true;
                end = TimerSet(Linger);
            }
        } else if (TimeUp(retry)) {
            if (!accepted)
                Com.SendBytes(Emsi::Nak);
            nakSent = true;
            retry = TimerSet(CallingRetry);
        }
    }
    if (accepted)
        Sender();
    return accepted;
}

bool TDetect::EMSIReceiver()
{
    const auto text = ReceiveEMSIPacket();
    if (!text)
        return false;
    Result = CallResult::MailSession;
    if (!ParseEMSIPacket(*text))
        return false;
    SendEMSIPacket();
    if (!AwaitEMSIAck())
        return false;
    Receiver();
    return true;
}

bool TDetect::AwaitEMSIAck()
{
    Deadline end = TimerSet(AnsweringLimit), retry = TimerSet(AnsweringRetry);
    bool acknowledged = false;

    while (!TimeUp(end) && !AbortSession()) {
        const Sequence sequence = NextSequence(std::min(end, retry));
        if (sequence == Sequence::Ack) {
            acknowledged = true;
            end = std::min(end, TimerSet(Linger));
            retry = TimerSet(AnsweringRetry);
        } else if (sequence == Sequence::Nak || TimeUp(retry)) {
            SendEMSIPacket();
            retry = TimerSet(AnsweringRetry);
        }
    }
    return acknowledged;
}

void TDetect::SendEMSIPacket()
{
    ShowStatus("Sending EMSI Packet");
    SendFrame(EmsiDat, BuildEmsiDat(Cfg, OwnPassword(), WaitingForRemote(), Now()));
}

// The text of a correct packet, which has then been acknowledged.
std::optional<std::string> TDetect::ReceiveEMSIPacket()
{
    ShowStatus("Receiving EMSI Packet");
    const EmsiFrame frame = ReadFrame(EmsiDat);
    (void)File("lastemsi.dat", OpenMode::Truncate).Write("**EMSI_DAT" + MaskEmsiPassword(frame.Bytes));
    if (!frame.Complete)
        return std::nullopt;

    if (frame.ComputedCrc != frame.ReceivedCrc) {
        Log.Write(":  CRC Error (%08lX / %08lX)", frame.ComputedCrc, frame.ReceivedCrc);
        Com.SendBytes(Emsi::Nak);
        return std::nullopt;
    }
    Com.SendBytes(Emsi::DoubleAck);
    return frame.Text;
}

// False when the remote gets no session.
bool TDetect::ParseEMSIPacket(std::string_view text)
{
    const Greeting greeting = ParseEmsiDat(text);
    Introduce(greeting);
    LogAkas();
    Log.Write("*Remote Uses %s", greeting.Program);
    Log.Write(":SysOp: %s", greeting.Sysop);
    LogTransaction(greeting);
    if (!Admit(greeting, std::string::npos))
        return false;
    if (ProvenPassword)
        Log.Write("*Password-protected session");
    LogOffer();
    return true;
}

void TDetect::IEMSIReceiver()
{
    ShowStatus("Receiving IEMSI packet");
    const EmsiFrame frame = ReadFrame(EmsiIci);
    if (!frame.Complete)
        return;
    if (frame.ComputedCrc != frame.ReceivedCrc)
        return Com.SendBytes(Emsi::Nak);

    ShowStatus("Sending IEMSI packet");
    SendFrame(EmsiIsi, BuildEmsiIsi(Cfg, Now()));
    ParseEmsiIci(frame.Text, *this);
}
