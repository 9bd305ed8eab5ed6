/*
 * Runs the modem line as a state machine: each call of ModemTimer takes a step for the present
 * Status, and Enter moves to another state and sets its limit in TimeOut. An opened port goes
 * through SendInit and AwaitOk for each init string and then to Idle, where calls are awaited;
 * Dial and AnswerNow enter Dialling and Answering from outside. Sessions run inside the step that
 * sees the connection and end in AfterCall, which opens the port again. Modem is built in the
 * Start state, so Dial and AnswerNow must not come before that step.
 */
#include "console/line/line.h"

#include "console/globals.h"
#include "console/line/sessions.h"
#include "console/outbound_queue.h"
#include "window/keyboard/keyboard.h"

#include <utility>

namespace {

constexpr int64_t OkLimit = 5 * OneSecond;
constexpr int64_t AnswerLimit = 45 * OneSecond;
constexpr int64_t IdlePeriod = 10 * 60 * OneSecond; // then the modem is initialised again
constexpr int64_t ReopenInterval = OneSecond;

// Pointers to members, so that each use reads the strings of the present Cfg.
constexpr FixedString<48> CONFIG::*InitStrings[] = {&CONFIG::Init1, &CONFIG::Init2, &CONFIG::Init3};

} // namespace

void TLine::ModemTimer()
{
    using enum LineState;
    // Start is left out because Modem may not exist yet, and the other two because they open the
    // port themselves.
    if (Status != Start && Status != AfterCall && Status != PortClosed && !Modem->Serial.IsOpen()) {
        if (Status == Dialling) {
            NoteFailedCall("Line lost");
            StartCallDelay();
        }
        // Old bytes could otherwise pass for responses of the modem once the port is open again.
        Modem->Serial.ClearInbound();
        Enter(PortClosed, ReopenInterval);
    }

    switch (Status) {
    case Start:
        RebuildModem();
        RestartOutboundQueue();
        break;
    case SendInit: SendInitThread(); break;
    case AwaitOk: AwaitInitResponse(); break;
    case Idle: AwaitCall(); break;
    case Answering: AwaitCaller(); break;
    case Dialling: AwaitRemote(); break;
    case AfterCall:
        OpenPort();
        StartCallDelay();
        break;
    case PortClosed:
        if (TimeUp(TimeOut))
            OpenPort();
        break;
    }
}

void TLine::Sleep(Deadline latest)
{
    const bool hasKeyboard = !Daemon && !TerminalLost();
    // With a key already waiting there is no sleep, so that it can be handled at once. TimeOut
    // bounds the sleep so that the state's limit is noticed in time.
    if (Modem && !(hasKeyboard && kbmhit()))
        TCom::SleepOn({&Modem->Serial}, std::min(latest, TimeOut), hasKeyboard ? KeyboardDescriptor() : -1);
}

DialResult TLine::Dial(std::string_view target)
{
    PollNode = target;
    ReachedMailer = false;
    // After a successful start this is not put back here: the ways out of Dialling lead to
    // SendInitThread, which sets it afresh.
    const bool emulating = std::exchange(Modem->Emulation, false);
    const DialResult result = Modem->Poll(PollNode);
    if (result == DialResult::Dialled) {
        Enter(LineState::Dialling, Cfg->DialTimeout * OneSecond);
    } else {
        Modem->Emulation = emulating;
        StartCallDelay();
    }
    return result;
}

void TLine::AnswerNow()
{
    Modem->Serial.SendBytes("ATA\r");
    Enter(LineState::Answering, AnswerLimit);
}

void TLine::RebuildModem()
{
    Modem.emplace(*Cfg, *Log, Daemon);
    PortFailureLogged = false;
    OpenPort();
}

void TLine::StartCallDelay()
{
    CallDelay = TimerSet(Events->CallDelay * OneSecond);
}

// A state without a time takes its step at once.
void TLine::Enter(LineState state, int64_t hundredths)
{
    Status = state;
    TimeOut = TimerSet(hundredths);
    // Reaching Idle ends a run of failures, so FailedStarts counts those since the last time.
    if (state == LineState::Idle)
        FailedStarts = 0;
}

void TLine::OpenPort()
{
    Modem->Speed = Cfg->BaudRate;
    // Before the device is opened, since what lies behind the line may have changed since the last time.
    const bool claimed = !LineClaim || LineClaim->Claim(Modem->Device, Cfg->SystemDirectory());
    // The device is not opened unless the claim succeeds. A run without a LineClaim needs none.
    if (claimed && Modem->Initialize() && Modem->Serial.IsOpen()) {
        PortFailureLogged = false;
        return Restart();
    }
    // Retries come every second, so only the first failure in a row is logged.
    if (!std::exchange(PortFailureLogged, true)) {
        if (claimed)
            Log->Write("!Unable to open %s", Modem->Device);
        else
            Log->Write("!%s", LineClaim->Refusal(Modem->Device));
    }
    ++FailedStarts;
    Enter(LineState::PortClosed, ReopenInterval);
}

void TLine::Restart()
{
    Current = 0;
    Enter(LineState::SendInit);
}

// Moves on past empty strings. Empty when none is left.
std::string_view TLine::PendingInitString()
{
    // With Init1 empty and Init2 set, Current goes from 0 to 1 here, and an Ok then moves it to 2.
    for (; Current < std::size(InitStrings); ++Current) {
        if (const std::string_view command = *Cfg.*InitStrings[Current]; !command.empty())
            return command;
    }
    return {};
}

void TLine::SendInitThread()
{
    const std::string_view command = PendingInitString();
    // In effect this is true when the config has no init string at all, since after the last Ok
    // AwaitInitResponse enters Idle without coming back here.
    Modem->Emulation = command.empty();
    if (command.empty())
        return Enter(LineState::Idle, IdlePeriod);
    Modem->SendCommand(command);
    Enter(LineState::AwaitOk, OkLimit);
}

void TLine::AwaitInitResponse()
{
    if (Modem->GetResponse() == ModemResponse::Ok) {
        ++Current;
        if (PendingInitString().empty())
            Enter(LineState::Idle, IdlePeriod);
        else
            Enter(LineState::SendInit);
    } else if (TimeUp(TimeOut)) {
        // Current has not moved, so the same string is sent again. Responses other than Ok are
        // passed over until the time is up.
        ++FailedStarts;
        Log->Write("!Modem doesn't report 'Ok'");
        Enter(LineState::SendInit);
    }
}

void TLine::AwaitCall()
{
    const ModemResponse response = Modem->GetResponse();
    if (response == ModemResponse::Ring) {
        Modem->SendCommand(Cfg->AnswerCommand);
        Enter(LineState::Answering, AnswerLimit);
    } else if (!TakeCall(response) && TimeUp(TimeOut)) {
        // The clock is looked at last, so a call announced just as the period ends is still taken.
        Restart();
    }
}

void TLine::AwaitCaller()
{
    const ModemResponse response = Modem->GetResponse();
    if (TakeCall(response))
        return;
    // Further rings are passed over while the modem answers. Any other response ends the attempt,
    // and the init strings are sent again without reopening the port.
    if (response != ModemResponse::None && response != ModemResponse::Ring) {
        Restart();
    } else if (TimeUp(TimeOut)) {
        Log->Write("!Answer timer expired");
        Enter(LineState::AfterCall);
    }
}

void TLine::AwaitRemote()
{
    const ModemResponse response = Modem->GetResponse();
    if (response == ModemResponse::Connect) {
        const PlacedCall call = MailerThread(*Modem, PollNode);
        const bool session = call.Result == CallResult::MailSession || call.Result == CallResult::MailReceived;
        // A session that was cut short still counts as a failed call.
        ReachedMailer = session && !call.CutShort;
        if (!ReachedMailer)
            NoteFailedCall(session ? "Session cut short" : "No mail session");
        Enter(LineState::AfterCall);
    } else if (response != ModemResponse::None) {
        NoteFailedCall(Modem->LastResponse);
        Restart();
        // Restart does not pass through AfterCall, which would have started the delay.
        StartCallDelay();
    } else if (TimeUp(TimeOut)) {
        Log->Write("!Dialing timer expired");
        NoteFailedCall("Timeout");
        Enter(LineState::AfterCall);
    }
}

// A session clears the count of its node, so what is counted is the tries since the last one.
void TLine::NoteFailedCall(std::string_view status)
{
    // Dial accepts other targets too, and for those no count is kept.
    if (!IsNodeAddress(PollNode))
        return;
    if (!Outbound->AddAttempt(PollNode, true, status))
        Log->Write("!Unable to write the count of calls to %s; it is kept until the line ends", PollNode);
    ShowAttempts();
}

// Runs the session of an incoming call, if that is what the response announces.
bool TLine::TakeCall(ModemResponse response)
{
    if (response == ModemResponse::Connect)
        BbsThread(*Modem);
    else if (response == ModemResponse::Fax)
        FaxReceiveThread(*Modem);
    else
        return false;
    Enter(LineState::AfterCall);
    return true;
}
