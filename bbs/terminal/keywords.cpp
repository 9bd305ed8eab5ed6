/*
 * Turns a list of keywords into the byte codes that the terminal's output understands.
 * TranslateKeyword cuts the list into words and tries each first as a colour, then as a number or
 * a display keyword. A colour also takes the modifiers behind it off the list, so that they end up
 * in the same attribute byte and are not looked up as words of their own. Words that match nothing
 * add nothing to the result.
 */
#include "bbs/terminal/keywords.h"

#include "bbs/terminal/codes.h"
#include "records/support/text.h"

#include <algorithm>
#include <optional>

namespace {

// In the order of their attribute numbers.
constexpr std::string_view ColorNames[] = {
    "black",    "blue",      "green",      "cyan",      "red",      "magenta",      "brown",  "gray",
    "darkgray", "lightblue", "lightgreen", "lightcyan", "lightred", "lightmagenta", "yellow", "white",
};

// Codes is made from a literal and ends at its first zero byte, so a code that contains 0 can't be
// written in the table this way.
struct Keyword {
    std::string_view Name, Codes;
};

// The codes are in octal, where an escape ends after three digits whatever follows.
constexpr Keyword DisplayKeywords[] = {
    // The screen
    {"bell", "\a"},
    {"bs", "\b"},
    {"clreol", "\026\007"},
    {"cls", "\f"},
    {"cr", "\r"},
    {"down", "\026\004"},
    {"left", "\026\005"},
    {"locate", "\026\010"},
    {"lf", "\n"},
    {"tab", "\t"},
    {"right", "\026\006"},
    {"up", "\026\003"},
    {"repeat", "\031"},
    {"repeatseq", "\026\031"},

    // Data
    {"age", "\0062"},
    {"city", "\006\003"},
    {"date", "\006\004"},
    {"dl", "\006\030"},
    {"fname", "\006\006"},
    {"first", "\006\006"},
    {"file_carea", "\027\006A"},
    {"file_cname", "\027\006N"},
    {"length", "\006\014"},
    {"minutes", "\006\013"},
    {"msg_carea", "\027\015A"},
    {"msg_cmsg", "\027\015L"},
    {"msg_cname", "\027\015N"},
    {"msg_hmsg", "\027\015H"},
    {"msg_nummsg", "\027\015#"},
    {"node_num", "\027jN"},
    {"phone", "\027P"},
    {"quote", "\006\001"},
    {"ratio", "\006\031"},
    {"realname", "\027R"},
    {"remain", "\006\017"},
    {"syscall", "\006\021"},
    {"sys_name", "\022\003"},
    {"sysop_name", "\022\004"},
    {"time", "\006\024"},
    {"timeoff", "\006\020"},
    {"ul", "\006R"},
    {"user", "\006\002"},
    {"usercall", "\006\005"},

    // Questionnaires and flow
    {"choice", "\017U"},
    {"menu", "\017R"},
    {"open", "\017O"},
    {"color", "\017E"},
    {"colour", "\017E"},
    {"endcolor", "\017e"},
    {"endcolour", "\017e"},
    {"rip", "\017G"},
    {"endrip", "\017I"},
    {"iftask", "\027b"},
    {"enter", "\001"},
    {"pause", "\006\007"},
    {"quit", "\017Q"},
};

constexpr uint8_t Blink = 0x80;
// Background numbers 0 to 7 land in bits 4 to 6, between the foreground and Blink.
constexpr int BackgroundShift = 4;

// The number is the name's position in the table, so the order of ColorNames must not change:
// "yellow" gives 14. Case doesn't matter.
std::optional<uint8_t> ColorNumber(std::string_view token)
{
    const auto name = std::ranges::find_if(ColorNames, [&](auto color) { return EqualsNoCase(color, token); });
    return name == std::end(ColorNames) ? std::nullopt : std::optional<uint8_t>(name - ColorNames);
}

// The token must not be empty, since its first character is read; the loop in TranslateKeyword
// sees to that. A number becomes the byte of that value, which is how "locate 10 5" passes its
// arguments: the code of locate, then the bytes 10 and 5.
std::string CodesOf(std::string_view token)
{
    if (IsDigit(token.front()))
        return {static_cast<char>(LeadingNumber(token))};
    const auto keyword =
        std::ranges::find_if(DisplayKeywords, [&](const Keyword& entry) { return EqualsNoCase(entry.Name, token); });
    return std::string(keyword == std::end(DisplayKeywords) ? "" : keyword->Codes);
}

std::string ColorCode(uint8_t attribute)
{
    std::string code{Code::Avatar, Code::Color, static_cast<char>(attribute)};
    // Black on blue happens to be the quoting byte, so it has to be quoted itself.
    if (attribute == Code::QuotedColor)
        code += static_cast<char>(attribute);
    return code;
}

// Takes the "on blue" and "blink" that follow a colour off `rest`.
uint8_t TakeColorModifiers(std::string_view& rest)
{
    uint8_t bits = 0;
    // `ahead` reads on trial, and `rest` catches up only after a modifier was recognised, so the
    // first word that is none stays on the list. For "yellow on blue blink cls" the bits are 0x10
    // and 0x80, the attribute becomes 0x9E, and "cls" is left for the caller.
    for (std::string_view ahead = rest;; rest = ahead) {
        const std::string_view token = NextWord(ahead);
        if (EqualsNoCase(token, "blink"))
            bits |= Blink;
        else if (const auto background = ColorNumber(NextWord(ahead)); background && EqualsNoCase(token, "on"))
            bits |= *background << BackgroundShift;
        else
            return bits;
    }
}

} // namespace

std::string TranslateKeyword(std::string_view list)
{
    // `rest` and the tokens are views into this string, so it has to live as long as the loop.
    const std::string blankSeparated = ReplaceControls(list, ' ');
    std::string_view rest = blankSeparated;
    std::string codes;
    for (std::string_view token; !(token = NextWord(rest)).empty();) {
        const auto color = ColorNumber(token);
        codes += color ? ColorCode(*color | TakeColorModifiers(rest)) : CodesOf(token);
    }
    return codes;
}
