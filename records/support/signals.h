#pragma once

#include <csignal>

// A closed connection or a file-size limit then fails the write instead of ending the program halfway
// through its work. Every program calls this first.
inline void IgnoreWriteSignals()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}
