#pragma once

#include "records/support/hooks.h"
#include "records/support/log.h"

class TConfig;

enum class Compile { IfOutdated, Always };

// Applies the waiting nodediffs to the lists that nodelist.dat names, and writes their index, nodes.idx.
// A daemon has no `status`.
void CompileNodelist(const TConfig& config, TLog& log, TStatus* status, Compile when = Compile::Always);
