#include "bbs/terminal/keys.h"

#include "bbs/terminal/embedded.h"

// A telnet client sends Enter as CR and 0, which must not swallow the first letter of the next line.
Key ReadKey(TEmbedded& terminal)
{
    std::optional<uint8_t> byte = terminal.GetByte();
    if (byte == 0 && terminal.FollowsReturn())
        byte = terminal.GetByte();
    return static_cast<Key>(byte == 0 ? terminal.Getch() << 8 : byte.value_or(0));
}

Key ReadKeyOrSequence(TEmbedded& terminal)
{
    if (const Key key = ReadKey(terminal); key != Key::Escape)
        return key;

    switch (const uint8_t last = terminal.GetEscapedKey().Byte) {
    case 'A': return Key::Up;
    case 'B': return Key::Down;
    case 'C': return Key::Right;
    case 'D': return Key::Left;
    case 'H': return Key::Home;
    case 'K': return Key::End;
    default: return static_cast<Key>(last);
    }
}
