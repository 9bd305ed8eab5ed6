#pragma once

#include <string_view>

// Serves the line and its events until the operator leaves, the terminal is lost or a signal asks for the end.
void ServeLine();

// Places one call, with no scheduler, and is back when the line is idle again; it needs no terminal. False
// when it never got as far as dialling, because the port or the modem did not come up.
bool PollOnce(std::string_view target);
