#include "console/line/stop_request.h"

#include "comm/com.h"
#include "window/keyboard/keyboard.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> Requested = false;
std::atomic<TCom*> CallInProgress = nullptr;

void OnStopSignal(int)
{
    Requested = true;
    AbandonTerminal();
    if (TCom* channel = CallInProgress)
        channel->Abort = true;
}

} // namespace

void CatchStopSignals()
{
    for (const int number : {SIGTERM, SIGINT}) {
        struct sigaction action {};
        // A shell starts its background jobs deaf to Ctrl-C, and they should stay so.
        if (sigaction(number, nullptr, &action) != 0 || action.sa_handler == SIG_IGN)
            continue;
        action.sa_handler = OnStopSignal;
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(number, &action, nullptr);
    }
}

bool StopRequested()
{
    return Requested;
}

InterruptibleCall::InterruptibleCall(TCom& channel) : Channel(channel)
{
    CallInProgress = &Channel;
    if (Requested)
        Channel.Abort = true;
}

// The hang-up command has yet to be sent.
InterruptibleCall::~InterruptibleCall()
{
    CallInProgress = nullptr;
    Channel.Abort = false;
}
