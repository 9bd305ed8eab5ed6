/*
 * Trims, pads and shifts text in place with blanks, and picks the case of a letter from the
 * character before it.
 */
#include "window/string_helpers.h"

#include "records/support/text.h"

#include <algorithm>

namespace {

constexpr std::string_view AllWhiteSpace = " \t\n\v\f\r";
constexpr std::string_view WordSeparators = " ,-./_";

} // namespace

std::string& strtrim(std::string& text)
{
    return strsetsz(text, TrimRight(text, AllWhiteSpace).size());
}

bool strblank(std::string_view text)
{
    return TrimRight(text, AllWhiteSpace).empty();
}

std::string& strsetsz(std::string& text, size_t size)
{
    text.resize(size, ' ');
    return text;
}

void strshl(std::span<char> text, size_t count)
{
    // More than the whole length would be out of range for last. Shifting "ABCDE" by 2 gives "CDE"
    // and two blanks; by 5 or more, all blanks.
    count = std::min(count, text.size());
    std::shift_left(text.begin(), text.end(), static_cast<ptrdiff_t>(count));
    std::ranges::fill(text.last(count), ' ');
}

void strshr(std::span<char> text, size_t count)
{
    count = std::min(count, text.size());
    std::shift_right(text.begin(), text.end(), static_cast<ptrdiff_t>(count));
    std::ranges::fill(text.first(count), ' ');
}

char touplow(std::string_view text, size_t position, char character)
{
    // Position 0 is tested first, since it has no character before it to read.
    const bool beginsWord = position == 0 || WordSeparators.find(text[position - 1]) != std::string_view::npos;
    return beginsWord ? ToUpper(character) : ToLower(character);
}
