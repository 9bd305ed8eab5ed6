/*
 * Shared helpers for the protocol tests: dated files, counting in what was sent, and a transfer
 * whose line, log and clock are under the test's control.
 */
#pragma once

#include "mailer/transfer/transfer.h"
#include "tests/support/fixtures.h"
#include "tests/support/memory_channel.h"
#include "tests/support/test_data.h"

// Written in octal because the protocols send it so: it appears on the line as 1234567012.
constexpr time_t FileTime = 01234567012;

inline void PutDatedFile(std::string_view path, std::string_view contents, time_t modified = FileTime)
{
    PutFile(path, contents);
    // The time is set last, since writing the contents would change it.
    File(path, OpenMode::Update).SetModified(modified);
}

inline size_t Occurrences(std::string_view text, std::string_view part)
{
    size_t count = 0;
    // Matches do not overlap, and `part` must not be empty or the search would stay in place.
    for (size_t at = 0; (at = text.find(part, at)) != std::string_view::npos; at += part.size())
        ++count;
    return count;
}

// A TTransfer whose far end is a script, and a directory "In" to receive into.
class ScriptedTransfer : public testing::Test {
protected:
    ScriptedTransfer()
    {
        Transfer.Com = &Line;
        Transfer.Logger = &Log;
        BuildPath("In");
    }

    TestClock Clock;
    MemoryChannel Line;
    MemoryLog Log;
    TTransfer Transfer;
};
