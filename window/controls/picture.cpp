/*
 * Turns a field's format into the look of the empty field and a list of the places where a
 * character can be typed, and judges what each place accepts. Parse eats the format from the
 * front, one mark at a time. cvaltype serves twice: Parse asks it whether a mark is a picture
 * letter at all, and Accepts asks it about typed characters, so a letter added there is known to
 * both.
 */
#include "window/controls/picture.h"

#include "records/support/text.h"
#include "window/controls/form.h"

namespace {

constexpr std::string_view bad_filechars = "*?;,=+<>|/[]\"";
// Relies on the two wildcards standing first in the list above.
constexpr std::string_view BadWildcardChars = bad_filechars.substr(2);

constexpr bool IsAmong(char character, std::string_view set)
{
    return set.find(character) != std::string_view::npos;
}

// Takes the text up to the mark that closes `opening`, and that mark.
std::optional<std::string_view> TakeEnclosed(std::string_view& rest, char opening)
{
    const size_t end = rest.find(opening == '<' ? '>' : opening == '[' ? ']' : opening);
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view enclosed = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return enclosed;
}

} // namespace

std::optional<bool> cvaltype(char character, char letter)
{
    switch (letter) {
    case '%': return IsDigit(character) || character == ' ';
    case '#': return IsDigit(character);
    case '9': return IsDigit(character) || IsAmong(character, "+-.");
    case '*': return character >= ' ' && character <= '~';
    case '?': return true;
    case 'A':
    case 'L':
    case 'U':
    case 'M': return IsLetter(character) || character == ' ';
    case 'P':
    case 'X': return IsLetter(character) || IsDigit(character) || character == ' ';
    case 'D': return IsDigit(character) || IsAmong(character, "-/");
    case 'H': return IsDigit(character) || IsAmong(ToUpper(character), "ABCDEF");
    case 'T': return IsDigit(character) || IsAmong(character, " ()-");
    case 'F': return !IsAmong(character, bad_filechars);
    case 'W': return !IsAmong(character, BadWildcardChars);
    case 'Y': return IsAmong(character, "YNyn");
    default: return std::nullopt;
    }
}

bool InputPosition::Accepts(char character) const
{
    // cvaltype has no answer for the brackets, so the set decides: <abc> accepts a and refuses x,
    // while [abc] does the reverse.
    return cvaltype(character, Letter).value_or(IsAmong(character, Set) == (Letter == '<'));
}

std::optional<Picture> Picture::Parse(std::string_view format)
{
    Picture picture;
    std::optional<size_t> decimalPoint;
    // Spaces between marks mean nothing. Those inside quotes survive, because TakeEnclosed takes
    // the quoted text whole.
    while (!(format = TrimLeft(format, " ")).empty()) {
        const char mark = format.front();
        format.remove_prefix(1);
        const auto enclosed = IsAmong(mark, "'\"<[") ? TakeEnclosed(format, mark) : std::nullopt;

        if (enclosed && IsAmong(mark, "'\"")) {
            picture.Blank += *enclosed;
        } else if (enclosed || cvaltype(' ', mark).has_value()) {
            // The offset is the length of Blank before this place is added to it. The format 99.99
            // gives offsets 0, 1, 3 and 4, and an IntegerLength of 2.
            picture.Positions.push_back(
                {static_cast<int>(picture.Blank.size()), mark, std::string(enclosed.value_or(""))});
            picture.Blank += ' ';
        } else if (mark == '.' && !decimalPoint) {
            decimalPoint = picture.Positions.size();
            picture.Blank += '.';
        } else {
            // Also reached by a second decimal point and by an opening mark that is never closed.
            return std::nullopt;
        }
    }
    if (picture.Positions.empty())
        return std::nullopt;
    picture.IntegerLength = decimalPoint.value_or(picture.Positions.size());
    return picture;
}
