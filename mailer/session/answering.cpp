// Detection on an answered call: a human and their terminal, a mail system, or a PPP client.

#include "comm/com.h"
#include "mailer/handshake/line_codes.h"
#include "mailer/session/detect.h"
#include "records/config/events.h"
#include "records/support/command.h"
#include "records/support/text.h"

#include <utility>

namespace {

constexpr uint8_t Escape = 0x1B;
constexpr uint8_t PppFrameFlag = '~';

constexpr std::string_view RipQuery = "\x1b[!";
// Eleven blanks in AVATAR's shorthand, and then the ANSI question where the cursor is.
constexpr std::string_view CursorQuery = "\r\x19 \x0b\x1b[6n";
constexpr uint16_t AvatarPosition = 12;

// Each IEMSI packet earns a little more listening time, so their number is limited.
constexpr int MaxIemsiPackets = 3;
constexpr int64_t ListenAfterIemsi = 2 * OneSecond;

// Watches the bytes for a terminal's answer to RipQuery: a word, and then the digits of its version.
class RipReply {
public:
    // True when this byte completes an answer.
    bool Feed(char byte)
    {
        if (Seen.size() == Word.size() + Digits)
            Seen.clear();
        if (Seen.size() < Word.size() ? byte == Word[Seen.size()] : IsDigit(byte))
            Seen += byte;
        else
            Seen.clear();
        return Seen.size() == Word.size() + Digits;
    }

    // A terminal that has its graphics switched off answers with version 0.
    bool HasGraphics() const { return LeadingNumber(Seen.substr(Word.size())) != 0; }

private:
    static constexpr std::string_view Word = "RIPSCRIP";
    static constexpr size_t Digits = 5;

    std::string Seen;
};

} // namespace

struct TDetect::Listening {
    bool MailOnly = false;
    bool Decided = false; // no probes are needed; listening goes on until End
    bool Over = false;    // not even that
    Deadline End = TimerSet(ListenSeconds * OneSecond);
    bool Probed = false;
    bool InquirySeen = false;
    int IemsiPackets = 0;
    uint8_t Previous = 0;
    uint16_t Number = 0; // the digits heard, of a cursor position
    RipReply Rip;
};

void TDetect::Terminal()
{
    BeginCall();
    TEvents events(Cfg);
    Listening state{
        .MailOnly = events.Load() && events.IsMailOnlyNow(),
        .Decided = Cfg.AnsiAtLogon < AnsiDetection::Auto || Cfg.UseAvatar < Choice::Ask,
    };
    Ansi = Cfg.AnsiAtLogon == AnsiDetection::Yes;
    Avatar = Cfg.UseAvatar == Choice::Yes;
    Result = state.MailOnly ? CallResult::None : CallResult::Human;

    for (int cycle = 0; cycle < DetectionCycles && !AbortSession(); ++cycle) {
        Listen(state);
        if (state.Over || state.Decided || AbortSession())
            break;
        SendProbes(state.MailOnly);
        state.Probed = true;
        state.End = TimerSet(ListenSeconds * OneSecond);
    }
    if (Result == CallResult::Human && !AbortSession())
        Com.SendBytes("\r\n\r\n");
}

void TDetect::Listen(Listening& state)
{
    while (!state.Over) {
        // A mail system may still speak up after a human has been turned away.
        if (state.MailOnly && std::exchange(state.Decided, false))
            Com.SendBytes(MailOnlyText());
        const auto byte = ReadBefore(state.End);
        if (!byte)
            return;
        if (state.Rip.Feed(static_cast<char>(*byte))) {
            Rip |= state.Rip.HasGraphics();
            Ansi = state.Decided = true;
        }
        if (*byte == Escape) {
            HearEscape(state);
        } else {
            Hear(state, *byte);
            state.Previous = *byte;
        }
    }
}

// Before the probes have gone out, an escape can only be line noise.
void TDetect::HearEscape(Listening& state)
{
    const bool twice = state.Previous == Escape;
    state.Previous = state.Probed && !twice ? Escape : 0;
    if (twice && state.MailOnly)
        Com.SendBytes(MailOnlyText());
    else if (twice)
        state.Over = true;
}

void TDetect::Hear(Listening& state, uint8_t byte)
{
    if (byte == '*' && state.Previous == '*') {
        HearSequence(state);
    } else if (byte == ';' && state.Number == AvatarPosition) {
        Avatar = state.Decided = true;
    } else if (byte == '[' && state.Previous == Escape && Cfg.AnsiAtLogon == AnsiDetection::Auto) {
        Ansi = state.Decided = true;
        state.Number = 0;
    } else if (byte == PppFrameFlag && !state.MailOnly && Cfg.EnablePpp == 1 && !Cfg.PppCommand.empty()) {
        RunPpp();
        state.Over = true;
    } else if (byte == WaZoo::YooHoo && !state.InquirySeen && Cfg.UseWaZOO == 1) {
        Result = CallResult::MailSession;
        WaZOOReceiver();
        state.Over = true;
    } else if (IsDigit(static_cast<char>(byte))) {
        state.Number = static_cast<uint16_t>(state.Number * 10 + (byte - '0'));
    }
}

void TDetect::HearSequence(Listening& state)
{
    const Sequence sequence = CheckEMSIPacket();
    if (sequence == Sequence::Ici && !state.MailOnly && Cfg.IemsiLogins == 1) {
        IEMSIReceiver();
        if (++state.IemsiPackets <= MaxIemsiPackets)
            state.End = TimerSet(ListenAfterIemsi);
        state.Decided = true;
    } else if (sequence == Sequence::Inquiry && Cfg.UseEMSI == 1) {
        Com.SendBytes(Emsi::Request);
        if (!std::exchange(state.InquirySeen, true))
            state.End = TimerSet(ListenSeconds * OneSecond);
    } else if (sequence == Sequence::Dat && Cfg.UseEMSI == 1) {
        EMSIReceiver();
        state.Decided = true;
        // After a damaged packet the caller may try again.
        state.Over = Result == CallResult::MailSession || Result == CallResult::MailReceived;
    }
}

void TDetect::SendProbes(bool mailOnly)
{
    Com.BufferBytes(" \r");
    if (Cfg.UseEMSI == 1)
        Com.BufferBytes(Format("\r%s", Emsi::Request));
    if (!mailOnly) {
        if (Cfg.IemsiLogins == 1)
            Com.BufferBytes(Format("\r%s", Emsi::LoginRequest));
        Com.BufferBytes(RipQuery);
        if (Cfg.AnsiAtLogon == AnsiDetection::Auto)
            Com.BufferBytes(CursorQuery);
    }
    Com.BufferBytes("\rAuto-Sensing Terminal...\r");
    if (mailOnly)
        Com.BufferBytes(MailOnlyText());
    else if (!Cfg.EnterBbs.empty())
        Com.BufferBytes(Format("%s\r", Cfg.EnterBbs));
    Com.UnbufferBytes();
}

std::string TDetect::MailOnlyText() const
{
    return Format("%s\r", Cfg.MailOnly.empty() ? "Processing mail only. Please call later." : Cfg.MailOnly.View());
}

void TDetect::RunPpp()
{
    Log.Write("+Detected PPP connection");
    const std::string command = Format(Cfg.PppCommand, TaskNumber);
    Log.Write(":Running %s", command);
    RunExternal(command);
    Result = CallResult::Ppp;
}
