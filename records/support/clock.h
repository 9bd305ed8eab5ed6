#pragma once

// All of the system's time comes from here: deadlines from the monotonic clock, dates from the calendar.

#include <poll.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <span>
#include <string_view>

// A moment on the monotonic clock, in hundredths of a second. Never 0, so 0 can stand for "not set".
using Deadline = int64_t;

constexpr int64_t OneSecond = 100;
constexpr int64_t SecondsPerDay = 24 * 60 * 60;
constexpr Deadline Never = INT64_MAX;

Deadline TimerSet(int64_t hundredths);
bool TimeUp(Deadline deadline);
void Pause(int64_t hundredths);

// Sleeps until one of the descriptors is ready, a signal is caught or the deadline passes.
// Returns whether a descriptor is ready.
bool PollUntil(std::span<pollfd> descriptors, Deadline deadline);

time_t Now();
std::tm LocalTime(time_t time = Now());
std::tm UniversalTime(time_t time = Now());
// The inverse of LocalTime. Whether daylight saving applies is worked out from the date.
time_t FromLocalTime(std::tm local);

constexpr std::array<std::string_view, 12> MonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// While one exists, time stands still unless it is advanced, and a wait with nothing to wake it jumps
// straight to its deadline. That lets a test run through a long time-out at once.
class TestClock {
public:
    explicit TestClock(time_t calendar = Now());
    ~TestClock();
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    void Advance(int64_t hundredths) { Passed += hundredths; }
    int64_t Elapsed() const { return Passed; }
    time_t Calendar() const { return CalendarStart + Passed / OneSecond; }
    Deadline Monotonic() const { return MonotonicStart + Passed; }

private:
    time_t CalendarStart;
    Deadline MonotonicStart;
    int64_t Passed = 0;
};
