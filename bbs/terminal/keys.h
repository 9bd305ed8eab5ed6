#pragma once

#include "bbs/terminal/codes.h"

#include <optional>

class TEmbedded;
struct EscapedKey;

// A key as the editors and full-screen lists see it: a byte, or the scan code of a PC's extended key in the high half.
enum class Key : uint16_t {
    CallOver = 0,
    Backspace = Code::Backspace,
    Enter = Code::Return,
    Escape = Code::Escape,
    RubOut = Code::Delete,
    Home = 0x4700,
    Up = 0x4800,
    Left = 0x4B00,
    Right = 0x4D00,
    End = 0x4F00,
    Down = 0x5000,
    Delete = 0x5300,
};

constexpr Key KeyOf(char byte)
{
    return static_cast<Key>(static_cast<uint8_t>(byte));
}

// Whether it is one that can stand in a text.
constexpr bool IsCharacter(Key key)
{
    return key >= KeyOf(' ') && key <= KeyOf('\xff') && key != Key::RubOut;
}

Key ReadKey(TEmbedded& terminal);
// The same, and also knows the sequences of the cursor and editing keys of ANSI and VT terminals. Any other
// sequence, and an ESC that stands alone, it skips whole.
Key ReadKeyOrSequence(TEmbedded& terminal);
// The key that a sequence stands for, if it is one of those.
std::optional<Key> KeyOfSequence(const EscapedKey& sequence);
