#pragma once
// The system 2:999/5 in the working directory: JAM bases under msg/, the echo area ECHO1 linked to 2:999/20 and
// 2:999/30, the file echo UTIL, and the node 2:999/20 with every password set.

#include "records/config/config.h"
#include "tests/fuzz/fuzz_support.h"

void MakeMailBoard(TConfig& config);
