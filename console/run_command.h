#pragma once

#include "records/support/command.h"
#include "window/screen/screen.h"

// Runs one of the operator's command lines, which has the terminal meanwhile. An empty one runs nothing, and
// what comes of a command is its own affair.
inline void RunCommand(std::string_view line, const RunOptions& options = {})
{
    if (line.empty())
        return;
    const TerminalHandover handover;
    RunExternal(line, options);
}
