#pragma once

#include "records/config/config.h"
#include "records/schedule/events.h"

// The event that the line is in right now, as its event file has it.
inline std::optional<EVENT> RunningEvent(const TConfig& cfg)
{
    TEvents events(cfg.EventsFile);
    events.Load();
    return events.SetCurrent() ? std::optional<EVENT>(events) : std::nullopt;
}
