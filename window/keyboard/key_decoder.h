#pragma once

// From the bytes that a terminal sends to key codes.

#include "window/keyboard/keys.h"

#include <optional>

struct DecodedKey {
    std::optional<KeyCode> Code; // nothing for a sequence that is not known
    size_t Length = 0;           // of the bytes that it took
    bool Unfinished = false;     // more may belong to it; the above holds if nothing follows
};

// The key at the start of `bytes`, which are not empty.
DecodedKey DecodeKey(std::string_view bytes);
