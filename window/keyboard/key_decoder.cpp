#include "window/keyboard/key_decoder.h"

#include <utility>

namespace {

constexpr char Escape = Key::Esc;
constexpr size_t LongestSequence = 32;

// What follows the Esc. Terminals differ, most of all over Home, End and F1.
constexpr std::pair<std::string_view, KeyCode> Sequences[]{
    {"[A", Key::Up},    {"[B", Key::Down},    {"[C", Key::Right},   {"[D", Key::Left},        {"OA", Key::Up},
    {"OB", Key::Down},  {"OC", Key::Right},   {"OD", Key::Left},    {"[H", Key::Home},        {"OH", Key::Home},
    {"[1~", Key::Home}, {"[7~", Key::Home},   {"[F", Key::End},     {"OF", Key::End},         {"[4~", Key::End},
    {"[8~", Key::End},  {"[2~", Key::Insert}, {"[3~", Key::Delete}, {"[5~", Key::PageUp},     {"[6~", Key::PageDown},
    {"OP", Key::F1},    {"[11~", Key::F1},    {"[[A", Key::F1},     {"[1;5H", Key::CtrlHome}, {"[1;5F", Key::CtrlEnd},
};

std::optional<KeyCode> KeyOfSequence(std::string_view sequence)
{
    for (const auto& [known, key] : Sequences) {
        if (sequence == known)
            return key;
    }
    return std::nullopt;
}

constexpr bool IsParameterByte(char byte)
{
    return byte >= ' ' && byte < '@';
}

constexpr bool IsFinalByte(char byte)
{
    return byte >= '@' && byte <= '~';
}

DecodedKey DecodeSequence(std::string_view bytes)
{
    // The Linux console opens its function keys with a second bracket, which would count as a final byte.
    size_t end = bytes.substr(1).starts_with("[[") ? 3 : 2;
    while (end < bytes.size() && IsParameterByte(bytes[end]))
        ++end;

    if (end == bytes.size())
        return {std::nullopt, end, end < LongestSequence};
    if (!IsFinalByte(bytes[end]))
        return {std::nullopt, end};
    return {KeyOfSequence(bytes.substr(1, end)), end + 1};
}

} // namespace

DecodedKey DecodeKey(std::string_view bytes)
{
    if (bytes[0] != Escape)
        return {static_cast<uint8_t>(bytes[0]), 1};
    if (bytes.size() == 1)
        return {Key::Esc, 1, true};

    const char second = bytes[1];
    if (second == '[' || second == 'O')
        return DecodeSequence(bytes);
    if (second >= 'a' && second <= 'z')
        return {Key::Alt(second), 2};
    // A second Esc begins the next key. Anything else was typed with Alt, and means nothing by itself.
    return {Key::Esc, second == Escape ? 1u : 2u};
}
