#pragma once

#include "msgbase/open_base.h"

#include <optional>

// The area that the operator is in: one of the four special bases, or an area of msg.dat.
struct ReaderArea {
    // The name of a special base goes before an area of that key.
    ReaderArea(const TConfig& config, std::string_view key);

    std::string Key, Title;
    std::string EchoTag;
    std::string Address; // this system's in the area: the area's own, else the first
    std::optional<SpecialArea> Special;
    std::unique_ptr<TMsgBase> Msg; // null when there is none to read or write
};

// How many messages are numbered above `number`, which need not exist.
uint32_t CountAbove(TMsgBase& base, uint32_t number);
