/*
 * Saves the descriptor's status flags and terminal settings, flushes the channel and makes the
 * descriptor block, then restores both.
 */
#include "comm/lent_line.h"

#include <fcntl.h>

LentLine::LentLine(TCom& com) :
    Handle(com.Descriptor()), Flags(fcntl(Handle, F_GETFL)), IsTerminal(tcgetattr(Handle, &Settings) == 0)
{
    com.UnbufferBytes();
    fcntl(Handle, F_SETFL, Flags & ~O_NONBLOCK);
}

LentLine::~LentLine()
{
    fcntl(Handle, F_SETFL, Flags);
    if (IsTerminal)
        tcsetattr(Handle, TCSANOW, &Settings);
}
