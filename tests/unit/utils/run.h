#pragma once

#include "records/support/clock.h"
#include "tests/support/fixtures.h"
#include "utils/programs.h"

// What a program printed after its banner, errors last, and how it ended.
struct Outcome {
    int Status = 0;
    std::string Text;

    bool Has(std::string_view part) const { return Text.find(part) != std::string::npos; }
};

// Runs a program in this process, and comes back to the working directory.
Outcome RunProgram(int (*program)(const Words&), std::string_view commandLine);

inline time_t DaysAgo(int days)
{
    return Now() - days * SecondsPerDay;
}
