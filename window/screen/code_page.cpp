/*
 * Looks characters up by their code, in glyph tables for Unicode and in a string of letters for
 * line drawing, where only a few arrows and a dot are matched by their glyph instead.
 */
#include "window/screen/code_page.h"

#include <cstdint>
#include <string_view>

namespace {

constexpr uint8_t House = 127, FirstHigh = 128, FirstShade = 0xB0;

constexpr std::u16string_view LowGlyphs = u" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::u16string_view HighGlyphs = u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
                                           u"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
                                           u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
                                           u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// The codes index both tables directly, so a glyph too few or too many would shift the rest.
static_assert(LowGlyphs.size() == ' ' && HighGlyphs.size() == 128);

// For the shades, lines and blocks from FirstShade on.
constexpr std::string_view LineLetters = "aaaxuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl00000";

} // namespace

char16_t UnicodeOf(char character)
{
    const auto code = static_cast<uint8_t>(character);
    if (code < LowGlyphs.size())
        return LowGlyphs[code];
    if (code >= FirstHigh)
        return HighGlyphs[code - FirstHigh];
    return code == House ? u'⌂' : code;
}

std::optional<char> LineDrawingLetterOf(char character)
{
    // Codes below FirstShade wrap round to 80 or more, past the 48 letters, so one comparison
    // rejects both sides. 0xC4 gives 20, the letter q.
    const size_t index = static_cast<uint8_t>(character - FirstShade);
    if (index < LineLetters.size())
        return LineLetters[index];

    switch (UnicodeOf(character)) {
    case u'↑': return '-';
    case u'↓': return '.';
    case u'→': return '+';
    case u'←': return ',';
    case u'·': return '~';
    default: return std::nullopt;
    }
}
