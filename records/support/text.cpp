/*
 * Compares, searches, edits, trims and splits byte strings. Case is folded one byte at a time
 * through ToUpper, in SameLetter for equality, search and wildcards and in SortValue for order.
 * Trimmed and split results are views into the caller's text, which must outlive them, while the
 * case and control-character functions return new strings.
 */
#include "records/support/text.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr size_t npos = std::string_view::npos;

bool SameLetter(char a, char b)
{
    return ToUpper(a) == ToUpper(b);
}

// The end of a text counts as 0, between the negative high bytes and the printable ones, so "ab"
// sorts before "abc" but after "ab" followed by byte 0x80.
int SortValue(std::string_view text, size_t index)
{
    return index < text.size() ? static_cast<int8_t>(ToUpper(text[index])) : 0;
}

} // namespace

std::string strupr(std::string_view text)
{
    std::string result(text);
    std::ranges::transform(result, result.begin(), ToUpper);
    return result;
}

std::string strlwr(std::string_view text)
{
    std::string result(text);
    std::ranges::transform(result, result.begin(), ToLower);
    return result;
}

std::string CapitalizeWords(std::string_view text)
{
    std::string result;
    // Only a space starts a new word: "RED-hot o'CLOCK" becomes "Red-hot O'clock".
    for (const char c : text)
        result += result.empty() || result.back() == ' ' ? ToUpper(c) : ToLower(c);
    return result;
}

int stricmp(std::string_view a, std::string_view b)
{
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (const int difference = SortValue(a, i) - SortValue(b, i))
            return difference;
    }
    return 0;
}

int strnicmp(std::string_view a, std::string_view b, size_t length)
{
    return stricmp(a.substr(0, length), b.substr(0, length));
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, SameLetter);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // For a text shorter than the prefix, substr stops at its end, and the unequal lengths make
    // the comparison fail.
    return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    // The sizes are compared first because the unsigned subtraction would wrap around and substr
    // would throw.
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

bool ContainsNoCase(std::string_view text, std::string_view part)
{
    return part.empty() || !std::ranges::search(text, part, SameLetter).empty();
}

size_t strinc(std::string_view text, std::string_view string)
{
    // The text to look for comes first here, and second in strsrep. An empty `text` is found at 0
    // in a string that is not empty.
    return string.empty() ? npos : string.find(text);
}

bool strdel(std::string_view text, std::string& string)
{
    return strsrep(string, text, "");
}

void strins(std::string_view text, std::string& string, size_t position)
{
    string.insert(std::min(position, string.size()), text);
}

bool strsrep(std::string& string, std::string_view search, std::string_view replace)
{
    const size_t position = strinc(search, string);
    if (position == npos)
        return false;
    string.replace(position, search.size(), replace);
    return true;
}

std::string_view TrimLeft(std::string_view text, std::string_view strip)
{
    // When every character is to be stripped the search gives npos, which the cap turns into the
    // size, a start that substr accepts.
    return text.substr(std::min(text.find_first_not_of(strip), text.size()));
}

std::string_view TrimRight(std::string_view text, std::string_view strip)
{
    // When every character is to be stripped, npos + 1 wraps to 0 and the result is empty.
    return text.substr(0, text.find_last_not_of(strip) + 1);
}

std::string_view Trim(std::string_view text, std::string_view strip)
{
    return TrimLeft(TrimRight(text, strip), strip);
}

std::string_view NextWord(std::string_view& rest, std::string_view separators)
{
    rest = TrimLeft(rest, separators);
    const std::string_view word = rest.substr(0, rest.find_first_of(separators));
    // The cap matters for a word that ends the text, with no separator behind it. From "a  b" the
    // first call takes "a" and leaves " b", whose blank the next call trims.
    rest.remove_prefix(std::min(word.size() + 1, rest.size()));
    return word;
}

std::vector<std::string_view> SplitWords(std::string_view text, std::string_view separators)
{
    std::vector<std::string_view> words;
    for (auto word = NextWord(text, separators); !word.empty(); word = NextWord(text, separators))
        words.push_back(word);
    return words;
}

std::vector<std::string_view> SplitFields(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    for (size_t end = text.find(separator); end != npos; end = text.find(separator)) {
        fields.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    // What follows the last separator is a field even when empty, so there is at least one entry,
    // on which SplitLines relies for back().
    fields.push_back(text);
    return fields;
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines = SplitFields(text, '\n');
    // A closing LF ends the last line and starts no other, so "a" with LF is one line and an empty
    // text has none.
    if (lines.back().empty())
        lines.pop_back();
    for (std::string_view& line : lines)
        line = TrimRight(line, "\r");
    return lines;
}

int64_t LeadingNumber(std::string_view text, int base)
{
    text = TrimLeft(text);
    // from_chars understands a minus sign but neither leading blanks nor a plus.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    int64_t number = 0;
    // A failed from_chars leaves `number` at 0, which is right for missing digits; a value out of
    // range becomes the limit on its side instead.
    if (std::from_chars(text.data(), text.data() + text.size(), number, base).ec == std::errc::result_out_of_range)
        return text.starts_with('-') ? INT64_MIN : INT64_MAX;
    return number;
}

std::string ReplaceControls(std::string_view text, char replacement)
{
    std::string result(text);
    std::ranges::replace_if(result, IsControl, replacement);
    return result;
}

std::string WithoutControls(std::string_view text, std::string_view kept)
{
    std::string result(text);
    std::erase_if(result, [&](char c) { return IsControl(c) && kept.find(c) == std::string_view::npos; });
    return result;
}

bool MatchesWildcard(std::string_view name, std::string_view pattern)
{
    // Only the last '*' ever has to give back what it took, so no pattern takes more than quadratic time.
    size_t n = 0, p = 0, afterStar = npos, starEnd = 0;
    while (n < name.size()) {
        // The star is tested before the literal match, so that a '*' in the name cannot use it up
        // as an ordinary character.
        if (p < pattern.size() && pattern[p] == '*') {
            afterStar = ++p;
            starEnd = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (afterStar != npos) {
            // Let the last star take one more character and retry behind it. With "aXbYb" and
            // "a*b" the star first takes "X", the pattern ends at "Y", and the star grows to "XbY"
            // before the final "b" fits.
            p = afterStar;
            n = ++starEnd;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which match nothing.
    return pattern.find_first_not_of('*', p) == npos;
}
