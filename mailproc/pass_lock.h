#pragma once

#include "records/support/log.h"

class TConfig;

// Waits until no other process is tossing, scanning or packing, and keeps them out. Whoever touches an
// inbound directory, an export packet or the duplicate rings holds this. Never hold it around one of the
// operator's processing commands, which may well run a pass of its own. A failure is logged.
FileLock LockMailPass(const TConfig& config, TLog& log);
// The same for the gateways, which have a lock of their own so that a slow server holds up no tossing.
FileLock LockGateways(const TConfig& config, TLog& log);
