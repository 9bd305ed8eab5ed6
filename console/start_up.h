#pragma once

#include "console/command_line.h"

// Loads the configuration, moves into the system directory, claims the line's device for a run that serves
// or polls the line, draws the console and opens the log. False when another process holds the device: then
// it has said so, and nothing is drawn or logged.
[[nodiscard]] bool StartUp(const CommandLine& command);
void ShutDown();
