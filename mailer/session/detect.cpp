// Detection on a call that this system placed, and what both sides share.

#include "mailer/session/detect.h"

#include "comm/com.h"
#include "mailer/handshake/line_codes.h"

CallResult TDetect::RemoteMailer()
{
    BeginCall();
    Result = CallResult::None;
    if (!Remote.Entries().empty())
        Dialled = Remote.Main();
    if (Status)
        Status->Clear();

    for (int cycle = 0; cycle < DetectionCycles && Result == CallResult::None && !AbortSession(); ++cycle) {
        Com.SendBytes(" \r \r");
        ListenForMailer();
        if (Result == CallResult::None && !AbortSession())
            InviteMailer();
    }
    if (Result == CallResult::None)
        Log.Write("*Sensor doesn't report intelligent life");
    return Result;
}

void TDetect::ListenForMailer()
{
    const Deadline deadline = TimerSet(ListenSeconds * OneSecond);
    uint8_t previous = 0;
    while (const auto byte = ReadBefore(deadline)) {
        if (*byte == WaZoo::Enq && Cfg.UseWaZOO == 1) {
            Result = CallResult::MailSession;
            WaZOOSender();
            return;
        }
        if (*byte == '*' && previous == '*' && CheckEMSIPacket() == Sequence::Request && Cfg.UseEMSI == 1) {
            Com.SendBytes(Emsi::Inquiry);
            Result = CallResult::MailSession;
            EMSISender();
            return;
        }
        previous = *byte;
    }
}

void TDetect::InviteMailer()
{
    if (Cfg.UseEMSI == 1)
        Com.BufferBytes(Format("\r%s%s", Emsi::Inquiry, Emsi::Inquiry));
    if (Cfg.UseWaZOO == 1)
        Com.BufferByte(WaZoo::YooHoo);
    Com.BufferByte(WaZoo::Tsync);
    Com.UnbufferBytes();
}

void TDetect::BeginCall()
{
    StartTime = Now();
    Inbound = Cfg.NormalInbound;
    Com.ClearInbound();
}

bool TDetect::AbortSession() const
{
    return !Com.Carrier();
}

// The deadline holds even while bytes keep coming, so that nobody can keep the line by talking.
std::optional<uint8_t> TDetect::ReadBefore(Deadline deadline)
{
    return TimeUp(deadline) ? std::nullopt : Com.ReadByteUntil(deadline);
}

std::optional<uint8_t> TDetect::TimedRead()
{
    return Com.ReadByteUntil(TimerSet(OneSecond));
}

// Fewer bytes when one of them takes over a second, or the deadline passes.
std::string TDetect::TimedRead(size_t count, Deadline deadline)
{
    std::string bytes;
    while (bytes.size() < count && !TimeUp(deadline)) {
        const auto byte = TimedRead();
        if (!byte)
            break;
        bytes += static_cast<char>(*byte);
    }
    return bytes;
}

void TDetect::ShowStatus(std::string_view text)
{
    if (Status)
        Status->SetLine(0, "%s", text);
}
