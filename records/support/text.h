#pragma once

// Text helpers. Text is CP437 bytes, and only the ASCII letters have a case.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr char ToUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char ToLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool IsLetter(char c)
{
    return ToUpper(c) >= 'A' && ToUpper(c) <= 'Z';
}

constexpr bool IsControl(char c)
{
    return static_cast<uint8_t>(c) < ' ' || c == '\x7f';
}

std::string strupr(std::string_view text);
std::string strlwr(std::string_view text);
// Each Word Like This, as the login stores a name.
std::string CapitalizeWords(std::string_view text);

// Order without regard to case. Bytes above 127 count as negative, so they sort first.
int stricmp(std::string_view a, std::string_view b);
int strnicmp(std::string_view a, std::string_view b, size_t length);

bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
bool ContainsNoCase(std::string_view text, std::string_view part);

// Where `text` first occurs in `string`, or npos. Nothing occurs in an empty string.
size_t strinc(std::string_view text, std::string_view string);
// Removes the first occurrence of `text`; false when there is none.
bool strdel(std::string_view text, std::string& string);
// Inserts `text` before the character at `position`; a position at or past the end appends.
void strins(std::string_view text, std::string& string, size_t position);
// Replaces the first occurrence of `search`; false when there is none.
bool strsrep(std::string& string, std::string_view search, std::string_view replace);

constexpr std::string_view WhiteSpace = " \t\r\n";

std::string_view TrimLeft(std::string_view text, std::string_view strip = WhiteSpace);
std::string_view TrimRight(std::string_view text, std::string_view strip = WhiteSpace);
std::string_view Trim(std::string_view text, std::string_view strip = WhiteSpace);

// Takes the next word off the front of `rest`, with the one separator behind it. Empty when none is left.
std::string_view NextWord(std::string_view& rest, std::string_view separators = WhiteSpace);
// The words between runs of separators; never an empty one.
std::vector<std::string_view> SplitWords(std::string_view text, std::string_view separators = WhiteSpace);
// The fields between single separators, the empty ones included.
std::vector<std::string_view> SplitFields(std::string_view text, char separator);
// The lines of a text file, without their LF or CR LF.
std::vector<std::string_view> SplitLines(std::string_view text);

// The number at the start of `text`, read leniently: leading blanks and a sign are accepted, reading stops
// at the first other character, and no digits give 0.
int64_t LeadingNumber(std::string_view text, int base = 10);

// `text` with every control character replaced, so that it cannot break a line or drive a terminal.
std::string ReplaceControls(std::string_view text, char replacement);
// `text` less its control characters, other than those in `kept`.
std::string WithoutControls(std::string_view text, std::string_view kept = {});

// Whether all of `name` matches a pattern with '*' and '?', without regard to case.
bool MatchesWildcard(std::string_view name, std::string_view pattern);
