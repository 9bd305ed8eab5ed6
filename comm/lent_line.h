#pragma once

#include "comm/com.h"
#include "records/support/command.h"

#include <termios.h>

// Lends a channel's descriptor to another program. While this exists the descriptor blocks, as programs
// expect; afterwards the line is as it was, whatever the program did to it.
//
//     RunExternal(command, LentLine(com).AsStandardStreams());
class LentLine {
public:
    explicit LentLine(TCom& com);
    ~LentLine();
    LentLine(const LentLine&) = delete;
    LentLine& operator=(const LentLine&) = delete;

    // -1 for a channel that has none. The options below then leave the program with this process's streams.
    int Descriptor() const { return Handle; }
    RunOptions AsStandardStreams() const { return {.Input = Handle, .Output = Handle}; }
    RunOptions UnderItsOwnNumber() const { return {.Inherit = Handle}; }

private:
    int Handle;
    int Flags;
    termios Settings{};
    bool IsTerminal;
};
