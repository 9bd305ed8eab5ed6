#pragma once

#include <string_view>

// Serves the line and its events until the operator leaves, the terminal is lost or a signal asks for the end.
void ServeLine();

// Places one call, with no scheduler, and is back when the line is idle again; it needs no terminal. False
// unless the call became a mail session. With nothing to dial it does not open the line at all.
bool PollOnce(std::string_view target);
