#pragma once

// The state of the one line that this process serves. StartUp builds it and ShutDown takes it apart; the
// folders below are handed what they need of it.

#include "console/line/line_lock.h"
#include "panes/log_pane.h"
#include "records/config/config.h"
#include "records/config/events.h"
#include "records/outbound/outbound.h"

#include <memory>
#include <optional>

inline bool Daemon = false; // no console is drawn, and no operator key is read
inline std::unique_ptr<TConfig> Cfg;
inline std::unique_ptr<TPMLog> Log;
inline std::unique_ptr<TEvents> Events;
inline std::unique_ptr<TOutbound> Outbound;
inline std::optional<LineLock> LineClaim; // for a run that serves or polls the line
