/*
 * Supplies deadlines from the monotonic clock and dates from the calendar, and takes both from a
 * TestClock while one exists. TimerSet makes a deadline in hundredths of a second, TimeUp and
 * PollUntil hold it against the same Monotonic reading, and Pause is a PollUntil without
 * descriptors.
 */
#include "records/support/clock.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int64_t NanosecondsPerHundredth = 10'000'000;
constexpr int64_t MillisecondsPerHundredth = 10;

TestClock* ActiveTestClock = nullptr;

Deadline Monotonic()
{
    if (ActiveTestClock)
        return ActiveTestClock->Monotonic();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The 1 keeps a deadline from being 0: 12 s and 345,000,000 ns give 1 + 1200 + 34 = 1235.
    return 1 + now.tv_sec * OneSecond + now.tv_nsec / NanosecondsPerHundredth;
}

} // namespace

Deadline TimerSet(int64_t hundredths)
{
    return Monotonic() + std::max<int64_t>(hundredths, 0);
}

bool TimeUp(Deadline deadline)
{
    return Monotonic() >= deadline;
}

void Pause(int64_t hundredths)
{
    // Loops because a caught signal ends the poll early.
    for (const Deadline end = TimerSet(hundredths); !TimeUp(end);)
        PollUntil({}, end);
}

bool PollUntil(std::span<pollfd> descriptors, Deadline deadline)
{
    // Keeps the milliseconds within an int, even for Never.
    const int64_t left = std::clamp<int64_t>(deadline - Monotonic(), 0, INT_MAX / MillisecondsPerHundredth);
    const int timeout = ActiveTestClock ? 0 : static_cast<int>(left * MillisecondsPerHundredth);
    const bool ready = poll(descriptors.data(), descriptors.size(), timeout) > 0;
    if (ActiveTestClock && !ready)
        ActiveTestClock->Advance(left);
    return ready;
}

time_t Now()
{
    return ActiveTestClock ? ActiveTestClock->Calendar() : std::time(nullptr);
}

std::tm LocalTime(time_t time)
{
    std::tm fields{};
    localtime_r(&time, &fields);
    return fields;
}

std::tm UniversalTime(time_t time)
{
    std::tm fields{};
    gmtime_r(&time, &fields);
    return fields;
}

// Not mktime, which looks at the time-zone file on every call and so would slow the toss by a quarter.
time_t FromLocalTime(std::tm local)
{
    const time_t asIfUniversal = timegm(&local);
    // The offset at the first guess may lie across a clock change, so it is read again closer to
    // the true moment.
    const time_t nearly = asIfUniversal - LocalTime(asIfUniversal).tm_gmtoff;
    return asIfUniversal - LocalTime(nearly).tm_gmtoff;
}

TestClock::TestClock(time_t calendar) : CalendarStart(calendar), MonotonicStart(::Monotonic())
{
    ActiveTestClock = this;
}

TestClock::~TestClock()
{
    ActiveTestClock = nullptr;
}
