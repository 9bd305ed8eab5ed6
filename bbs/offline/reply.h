#pragma once

#include "msgbase/message_header.h"
#include "msgbase/message_text.h"

#include <optional>

// A message that a caller has written offline, just as the packet has it: nothing in it is checked yet.
struct OfflineReply {
    std::string Forum; // what the packet calls the area
    MessageHeader Header = {};
    std::optional<TextLines> Text = {}; // nothing when the packet lacks it, or a part of it
};
