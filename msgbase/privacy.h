#pragma once

#include "msgbase/message_header.h"

// The names under which somebody writes and gets messages: for a caller, the name and the real name.
// They are compared without regard to case, and an empty one matches nothing.
//
// Ask about the header as it is stored, before any address kludge has replaced a name for display.
struct MessageReader {
    std::string_view Name, RealName;

    bool IsReceiverOf(const MessageHeader& message) const;
    bool IsSenderOf(const MessageHeader& message) const;
    bool IsPartyTo(const MessageHeader& message) const;

    // The one test of who may see, quote, list, find or download a message of a message area.
    bool MayRead(const MessageHeader& message) const;
};
