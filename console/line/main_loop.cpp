/*
 * Drives the line in a loop of one line step and one Attend, which sleeps, looks for a stop
 * request and passes on a waiting key. Serving adds a scheduler, stepped while the line is idle. A
 * single poll dials for itself, and the line's own record of that call is its result.
 */
#include "console/line/main_loop.h"

#include "console/globals.h"
#include "console/line/operator_keys.h"
#include "console/line/scheduler.h"
#include "console/line/stop_request.h"
#include "window/keyboard/keyboard.h"

#include <utility>

namespace {

constexpr int MaxPollStarts = 3;
// A signal that comes just before a sleep does not end it.
constexpr int64_t LongestSleep = OneSecond;

// Sleeps until there may be work, and serves the operator. False when it is time to leave.
bool Attend(TLine& line, Deadline wakeUp = Never)
{
    line.Sleep(std::min(wakeUp, TimerSet(LongestSleep)));
    if (StopRequested())
        return false;
    // A lost terminal counts as carrying on here, so that a poll outlives it; ServeLine tests for
    // the loss itself.
    return Daemon || TerminalLost() || !kbmhit() || ObeyOperatorKey(getxch(), line);
}

} // namespace

void ServeLine()
{
    TLine line;
    Scheduler scheduler(line);
    do {
        line.ModemTimer();
        if (line.Status == LineState::Idle && TimeUp(scheduler.EventsT))
            scheduler.EventsTimer();
    } while (Attend(line, line.Status == LineState::Idle ? scheduler.EventsT : Never) && !TerminalLost());
}

bool PollOnce(std::string_view target)
{
    if (const DialResult callee = CheckCallee(*Cfg, target); callee != DialResult::Dialled) {
        Log->Write(NotDialledNotice(callee), target);
        return false;
    }
    TLine line;
    bool placed = false;
    do {
        line.ModemTimer();
        if (line.FailedStarts >= MaxPollStarts) {
            if (!placed)
                Log->Write("!No modem, giving up the poll");
            break;
        }
        if (line.Status == LineState::Idle) {
            // False at the first idle step, which dials, and true at the second, when the call is
            // over.
            if (std::exchange(placed, true))
                break;
            if (const DialResult result = line.Dial(target); result != DialResult::Dialled) {
                if (const std::string_view notice = NotDialledNotice(result); !notice.empty())
                    Log->Write(notice, target);
                break;
            }
        }
    } while (Attend(line));
    return line.ReachedMailer;
}
