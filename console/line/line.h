#pragma once

#include "mailer/modem/modem.h"

enum class LineState {
    Start,
    SendInit,
    AwaitOk,
    Idle,
    Answering,
    AfterCall,
    Dialling,
    PortClosed, // the device cannot be opened, or has hung up
};

// The state machine that owns the modem. It initialises it, answers calls, follows the calls that are dialled,
// and runs the session of each inside one of its steps. Without init strings the line is a direct one.
class TLine {
public:
    // One step. It waits for nothing but a session and the pauses of a modem command.
    void ModemTimer();
    // Sleeps until there may be a step to take or a key to read, and at the latest until the deadline.
    void Sleep(Deadline latest);

    // Calls a node address, or a number. When there is nothing to dial, that counts as a failed call, and the
    // line stays as it was.
    DialResult Dial(std::string_view target);
    void AnswerNow();
    // Starts afresh with the modem settings that the configuration now has.
    void RebuildModem();
    // Holds back the next outgoing call for as long as the event asks.
    void StartCallDelay();

    LineState Status = LineState::Start;
    Deadline CallDelay = 0;     // 0 until it is first started
    int FailedStarts = 0;       // how often in a row the port or the modem has not come up
    bool ReachedMailer = false; // the last call dialled became a mail session that moved all its files

private:
    void Enter(LineState state, int64_t hundredths = 0);
    void OpenPort();
    void Restart();
    std::string_view PendingInitString();

    void SendInitThread();
    void AwaitInitResponse();
    void AwaitCall();
    void AwaitCaller();
    void AwaitRemote();
    bool TakeCall(ModemResponse response);
    // Counts a call to a node that did not become a mail session, as a try and a failure.
    void NoteFailedCall(std::string_view status);

    std::optional<TModem> Modem;
    std::string PollNode; // what was dialled last
    size_t Current = 0;   // which init string is in hand
    Deadline TimeOut = 0;
    bool PortFailureLogged = false;
};
