#pragma once

// Weekly nodelists, named BASE.DDD after their day of the year, and the nodediffs that lead from one to the next.

#include "records/support/hooks.h"
#include "records/support/log.h"

// The list that a nodediff makes of `list`, with the end-of-file byte that closes a list. Nothing when the
// diff belongs to another list or is damaged.
std::optional<std::string> ApplyNodediff(std::string_view list, std::string_view diff, TStatus& status);

// A published list names at the end of its first line, behind a colon, the CRC-16 of all that follows that
// line up to the end-of-file byte.
struct ListCrc {
    uint16_t Stated, Computed;

    bool Holds() const { return Stated == Computed; }
};
// Nothing for a list whose first line names no CRC.
std::optional<ListCrc> CheckListCrc(std::string_view list);

// The day a week later. A list of a year's last week is taken to be last year's.
int NextNodelistDay(int day, int currentYear);

// The path of the file with this name, in whatever letter case it has there. Empty when there is none.
std::string FindListFile(std::string_view directory, std::string_view name);

// Applies all the diffs that follow the newest list, and returns the file name of the list that is the newest
// then. Empty when there is no list. A list and its diff are deleted only when the next list is on disk.
std::string UpdateNodelist(std::string_view directory, std::string_view listBase, std::string_view diffBase, TLog& log,
                           TStatus& status);
