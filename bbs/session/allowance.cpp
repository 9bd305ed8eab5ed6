// How long a caller may stay. Every allowance counts from the connect.

#include "bbs/session/bbs.h"

#include "records/caller/limit_classes.h"
#include "records/config/config.h"
#include "records/config/events.h"
#include "records/support/clock.h"
#include "records/support/log.h"

namespace {

constexpr uint32_t MinutesToLogIn = 10;

void ApplyOverrides(const LIMITS& limits, USER& user)
{
    if (limits.OverrideLevel == 1)
        user.Level = limits.Level;
    if (limits.OverrideFlags == 1)
        user.Flags = limits.Flags;
    if (limits.OverrideDenyFlags == 1)
        user.DenyFlags = limits.DenyFlags;
}

// 0 for no limit, and nothing when the day's minutes are used up.
std::optional<uint32_t> MinutesAllowed(const LIMITS& limits, const USER& user)
{
    if (limits.DayTime == 0)
        return limits.CallTime;
    if (user.TodayMinutes >= limits.DayTime)
        return std::nullopt;
    const uint32_t leftToday = limits.DayTime - user.TodayMinutes;
    return limits.CallTime == 0 ? leftToday : std::min<uint32_t>(limits.CallTime, leftToday);
}

} // namespace

void TBbs::GiveFirstAllowance()
{
    Embedded.TimeLimit = MinutesToLogIn;
    TimeWarning = CutAtNextEvent();
}

// False when the caller has no time left today.
bool TBbs::GiveAllowance()
{
    if (TLimits limits(Cfg.SystemDirectory()); limits.Read(Caller.LimitClass)) {
        ApplyOverrides(limits, Caller);
        const auto minutes = MinutesAllowed(limits, Caller);
        if (!minutes) {
            Log.Write("!Daily time limit reached (%s)", Caller.LimitClass);
            Embedded.Printf("\n\x16\x01\rYou have used up your time for today. Please call again tomorrow.\n");
            return false;
        }
        Embedded.TimeLimit = *minutes;
        TimeWarning = false;
    }
    TimeWarning |= CutAtNextEvent();

    if (Embedded.TimeLimit != 0)
        Log.Write("#Given %u mins (%s)", Embedded.TimeLimit, Caller.LimitClass);
    ShowLevelStatus();
    return true;
}

// Whether the allowance had to be cut. One without a limit never is.
bool TBbs::CutAtNextEvent()
{
    TEvents events(Cfg);
    events.Load();
    events.TimeToNext();
    const uint32_t untilEvent = std::max(Embedded.MinutesOnline() + events.MinutesToNext, 1u);
    if (events.NextNumber == 0 || untilEvent >= Embedded.TimeLimit)
        return false;
    Embedded.TimeLimit = untilEvent;
    return true;
}

void TBbs::ResetDailyCounters()
{
    if (Caller.LastCall / SecondsPerDay == Now() / SecondsPerDay)
        return;
    Caller.TodayMinutes = 0;
    Caller.TodayDownloadFiles = 0;
    Caller.TodayDownloadBytes = 0;
    Log.Write(":Daily Time/DL Zeroed");
}
