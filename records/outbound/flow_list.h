#pragma once

// Flow lists: text files whose lines name the files to be sent to a node. A list that names nothing which
// can be sent asks for a call all the same. Every change is made under the list's lock, to the list as it
// then stands, so lines that others add meanwhile are kept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What becomes of a file once it is sent.
enum class AfterSending { Keep, Delete, Truncate };

struct FlowEntry {
    std::string Path;
    AfterSending After = AfterSending::Keep;
};

// A line that names a file which can be sent.
struct FlowLine : FlowEntry {
    std::string Name; // under which it is sent
    uint64_t Size = 0;
    std::string Text; // the line itself
};

// A line's path, and what its mark asks for.
FlowEntry ParseFlowEntry(std::string_view line);
// False for a path that would not stay one line.
bool FitsFlowList(std::string_view path);
// The line that lists an entry, without its end.
std::string FlowLineOf(const FlowEntry& entry);

// The text behind the last '/', '\' or ':'.
std::string_view SendNameOf(std::string_view path);

// The lines whose files can be sent. Nothing when the list cannot be read.
std::optional<std::vector<FlowLine>> ReadFlowList(std::string_view list);

// Adds the entries that the list does not hold yet: all of them, safely on disk, or none. The list and its
// directory are created, so adding nothing asks for a poll.
[[nodiscard]] bool AddToFlowList(std::string_view list, const std::vector<FlowEntry>& entries);

// Moves the lines of one list to the head of another, where a line that both hold stays once. The first list
// goes only when the second is on disk.
[[nodiscard]] bool MergeFlowLists(std::string_view from, std::string_view to);

// Takes out the first line that reads `text`, and deletes a list that has nothing left to send.
// Returns whether the list is gone.
bool DropFromFlowList(std::string_view list, std::string_view text);
