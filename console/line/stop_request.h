#pragma once

// SIGTERM and SIGINT ask for the ordinary shut-down: a call is hung up, and a mail pass is finished first.
// A second signal ends the program at once.

class TCom;

void CatchStopSignals();
bool StopRequested();

// While one exists, a request to stop takes the channel's carrier away, so that its session winds up.
class InterruptibleCall {
public:
    explicit InterruptibleCall(TCom& channel);
    ~InterruptibleCall();
    InterruptibleCall(const InterruptibleCall&) = delete;
    InterruptibleCall& operator=(const InterruptibleCall&) = delete;

private:
    TCom& Channel;
};
