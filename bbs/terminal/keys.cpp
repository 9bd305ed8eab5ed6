#include "bbs/terminal/keys.h"

#include "bbs/terminal/embedded.h"

#include <algorithm>
#include <utility>

namespace {

// The cursor keys by their last byte, as ANSI, VT and VT52 terminals send them.
constexpr std::pair<uint8_t, Key> KeysByFinal[] = {
    {'A', Key::Up},   {'B', Key::Down}, {'C', Key::Right}, {'D', Key::Left},
    {'H', Key::Home}, {'F', Key::End},  {'K', Key::End},
};

// The editing keys of a VT terminal, ESC [ number ~.
constexpr std::pair<std::string_view, Key> KeysByNumber[] = {
    {"1", Key::Home}, {"7", Key::Home}, {"4", Key::End}, {"8", Key::End}, {"3", Key::Delete},
};

template <typename Code, size_t Size>
std::optional<Key> Lookup(const std::pair<Code, Key> (&table)[Size], Code code)
{
    const auto found = std::ranges::find(table, code, &std::pair<Code, Key>::first);
    return found == std::end(table) ? std::nullopt : std::optional(found->second);
}

} // namespace

// A telnet client sends Enter as CR and 0, which must not swallow the first letter of the next line.
Key ReadKey(TEmbedded& terminal)
{
    std::optional<uint8_t> byte = terminal.GetByte();
    if (byte == 0 && terminal.FollowsReturn())
        byte = terminal.GetByte();
    return static_cast<Key>(byte == 0 ? terminal.Getch() << 8 : byte.value_or(0));
}

std::optional<Key> KeyOfSequence(const EscapedKey& sequence)
{
    if (sequence.Final == '~' && sequence.Introducer == '[')
        return Lookup(KeysByNumber, std::string_view(sequence.Parameters));
    return Lookup(KeysByFinal, sequence.Final);
}

Key ReadKeyOrSequence(TEmbedded& terminal)
{
    for (;;) {
        if (const Key key = ReadKey(terminal); key != Key::Escape)
            return key;
        const EscapedKey escaped = terminal.GetEscapedKey();
        if (escaped.IsSequence()) {
            if (const std::optional<Key> key = KeyOfSequence(escaped))
                return *key;
        } else if (escaped.Next && escaped.Next != Code::Escape) {
            // As a VT52 sends its cursor keys, and some terminals an Alt key: the key behind the ESC counts.
            const Key key = ReadKey(terminal);
            return IsCharacter(key) ? Lookup(KeysByFinal, static_cast<uint8_t>(key)).value_or(key) : key;
        }
    }
}
