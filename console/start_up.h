#pragma once

#include "console/command_line.h"

// Loads the configuration, moves into the system directory, draws the console and opens the log.
void StartUp(const CommandLine& command);
void ShutDown();
