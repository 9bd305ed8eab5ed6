#include "bbs/internet/server_text.h"

#include <string_view>

namespace {

constexpr uint8_t Escape = 0x1B, Bell = 0x07, Delete = 0x7F;
// The sequences that draw a screen: cursor moves, erasing, colours, saving and restoring the cursor.
constexpr std::string_view ScreenFinals = "ABCDEFGHJKfmsu";
constexpr std::string_view ScreenParameters = "0123456789;";
// Longer than any that draws a screen.
constexpr size_t LongestParameters = 32;

// The introducers of strings: operating system command, device control, start of string, privacy message and
// application program command.
bool IntroducesString(uint8_t byte)
{
    return byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_';
}

bool IsParameter(uint8_t byte)
{
    return byte >= 0x20 && byte <= 0x3F;
}

bool IsFinal(uint8_t byte)
{
    return byte >= 0x40 && byte <= 0x7E;
}

} // namespace

std::string ServerText::Pass(std::string_view bytes)
{
    std::string shown;
    shown.reserve(bytes.size());
    for (const char byte : bytes)
        Take(static_cast<uint8_t>(byte), shown);
    return shown;
}

std::string ServerText::Line(std::string_view line, std::string_view kept)
{
    return ServerText(Screen::Plain, kept).Pass(line);
}

void ServerText::Take(uint8_t byte, std::string& shown)
{
    switch (Expecting) {
    case State::Escape:
        if (byte == '[') {
            Parameters.clear();
            Expecting = State::Sequence;
        } else if (IntroducesString(byte)) {
            Expecting = State::String;
        } else if (byte >= 0x20 && byte <= 0x2F) {
            Expecting = State::Intermediate;
        } else if (byte >= 0x30 && byte <= 0x7E) {
            Expecting = State::Text;
        } else {
            // A broken sequence: the byte that broke it is text again.
            Expecting = State::Text;
            Take(byte, shown);
        }
        return;
    case State::Intermediate:
        if (byte < 0x20 || byte > 0x2F) {
            Expecting = State::Text;
            if (byte < 0x30 || byte > 0x7E)
                Take(byte, shown);
        }
        return;
    case State::Sequence:
        if (IsFinal(byte)) {
            EndSequence(byte, shown);
        } else if (IsParameter(byte)) {
            if (Parameters.size() <= LongestParameters)
                Parameters += static_cast<char>(byte);
        } else {
            Expecting = State::Text;
            Take(byte, shown);
        }
        return;
    case State::String:
        if (byte == Bell)
            Expecting = State::Text;
        else if (byte == Escape)
            Expecting = State::StringEscape;
        return;
    case State::StringEscape:
        // ESC \ ends a string. Any other ESC ends it too, and begins a sequence of its own.
        Expecting = byte == '\\' ? State::Text : State::Escape;
        if (byte != '\\')
            Take(byte, shown);
        return;
    case State::Text:
        if (byte == Escape)
            Expecting = State::Escape;
        else if ((byte >= ' ' && byte != Delete) || Kept.find(static_cast<char>(byte)) != std::string::npos)
            shown += static_cast<char>(byte);
        return;
    }
}

void ServerText::EndSequence(uint8_t final, std::string& shown)
{
    Expecting = State::Text;
    const bool drawsScreen =
        Keeps == Screen::Remote && ScreenFinals.find(static_cast<char>(final)) != std::string::npos &&
        Parameters.size() <= LongestParameters && Parameters.find_first_not_of(ScreenParameters) == std::string::npos;
    if (drawsScreen)
        shown.append("\x1b[").append(Parameters).push_back(static_cast<char>(final));
}
