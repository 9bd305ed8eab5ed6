/*
 * Turns a text into a stream of bytes that are read one at a time, while filled-in data comes out
 * only as whole stretches. Index and Offset mark the place in the list of stretches. Decode
 * translates what stands there into Decoded, which serves the byte readers. At a data stretch they
 * get nothing until TakeData hands it over or a skipping method passes it. Whatever moves the
 * place must empty Decoded too.
 */
#include "bbs/terminal/display_text.h"

#include "bbs/terminal/codes.h"
#include "bbs/terminal/keywords.h"
#include "records/support/text.h"

namespace {

std::string_view Take(std::string_view& rest, size_t count)
{
    const std::string_view taken = rest.substr(0, count);
    rest.remove_prefix(taken.size());
    return taken;
}

// `rest` begins behind a backslash. One that begins no escape stands for itself.
char TakeEscape(std::string_view& rest)
{
    if (!rest.empty() && IsDigit(rest.front())) {
        unsigned value = 0;
        // At most three octal digits count: \1012 gives 'A' (octal 101) and leaves the 2 as text.
        // When only digits are left, the search gives npos, which std::min turns into 3.
        for (const char digit : Take(rest, std::min<size_t>(3, rest.find_first_not_of("0123456789"))))
            value = value * 8 + (digit - '0');
        return static_cast<char>(value);
    }
    if (rest.starts_with('x')) {
        rest.remove_prefix(1);
        return static_cast<char>(LeadingNumber(Take(rest, 2), 16));
    }
    constexpr std::string_view Letters = "\\anrt", Meanings = "\\\a\n\r\t";
    const size_t letter = rest.empty() ? std::string_view::npos : Letters.find(rest.front());
    // Nothing has been taken yet, so \q comes out as a backslash and then the q.
    if (letter == std::string_view::npos)
        return '\\';
    rest.remove_prefix(1);
    return Meanings[letter];
}

// `rest` begins behind an opening bracket.
std::string TakeKeywords(std::string_view& rest)
{
    if (rest.starts_with('['))
        return std::string(Take(rest, 1));
    const std::string_view list = Take(rest, rest.find(']'));
    Take(rest, 1);
    return TranslateKeyword(list);
}

} // namespace

DisplayArgument::DisplayArgument(const CodedText& text) : Text(text.Bytes())
{
    Value.Marked = true;
}

DisplayArgument::DisplayArgument(AnsiText text) : Text(WithoutControls(text.Text, "\x1b")) {}

FormatArgument DisplayArgument::ForFormat() const
{
    FormatArgument argument = Value;
    argument.Text = Text;
    return argument;
}

TDisplayText::TDisplayText(std::string_view code, Keywords keywords) :
    Stretches{{std::string(code), Kind::Code}}, MecFile(keywords == Keywords::Yes)
{
}

TDisplayText::TDisplayText(std::vector<FormatPiece> pieces)
{
    for (FormatPiece& piece : pieces) {
        const bool code = piece.Conversion == 0 || piece.Marked;
        // An operand is read byte by byte like code, but Decode sees no escape in it. A %c
        // argument of 92 is the backslash character and has to arrive as that one byte.
        const Kind kind = code ? Kind::Code : piece.Conversion == 'c' ? Kind::Operand : Kind::Data;
        Stretches.push_back({std::move(piece.Text), kind});
    }
}

const TDisplayText::Stretch* TDisplayText::CurrentStretch()
{
    while (Index < Stretches.size() && Offset >= Stretches[Index].Text.size()) {
        ++Index;
        Offset = 0;
    }
    return Index < Stretches.size() ? &Stretches[Index] : nullptr;
}

// Makes sure that Decoded holds a byte, unless data or the end comes first.
bool TDisplayText::Decode()
{
    // A keyword list may translate to an empty string; the loop then goes on behind it.
    while (Decoded.empty()) {
        const Stretch* stretch = CurrentStretch();
        if (!stretch || stretch->Is == Kind::Data)
            return false;

        std::string_view rest = std::string_view(stretch->Text).substr(Offset);
        const char byte = Take(rest, 1).front();
        if (byte == '\\' && stretch->Is == Kind::Code)
            Decoded = TakeEscape(rest);
        else if (byte == '[' && MecFile)
            Decoded = TakeKeywords(rest);
        else
            Decoded = byte;
        // An escape ends with its stretch at the latest, so it cannot draw in bytes of the data
        // that follows.
        Offset = stretch->Text.size() - rest.size();
    }
    return true;
}

std::optional<uint8_t> TDisplayText::PeekNextChar()
{
    return Decode() ? std::optional<uint8_t>(Decoded.front()) : std::nullopt;
}

std::optional<uint8_t> TDisplayText::GetNextChar()
{
    const auto byte = PeekNextChar();
    Decoded.erase(0, 1);
    return byte;
}

bool TDisplayText::Accept(uint8_t byte)
{
    return PeekNextChar() == byte && GetNextChar();
}

std::optional<std::string_view> TDisplayText::TakeData()
{
    // Decode fails at data and at the end alike; CurrentStretch tells the two apart.
    if (Decode() || !CurrentStretch())
        return std::nullopt;
    return Stretches[Index++].Text;
}

std::string TDisplayText::ReadWord()
{
    std::string word;
    auto byte = GetNextChar();
    // An empty optional compares as less than any byte, so the end of the text or the start of
    // data ends the word too.
    for (; byte > ' '; byte = GetNextChar())
        word += static_cast<char>(*byte);
    if (byte == Code::Return)
        Accept(Code::LineFeed);
    return word;
}

std::optional<uint8_t> TDisplayText::NextSkippingData()
{
    while (TakeData()) {
    }
    return GetNextChar();
}

void TDisplayText::SkipLine()
{
    auto byte = NextSkippingData();
    while (byte && byte != Code::Return)
        byte = NextSkippingData();
    Accept(Code::LineFeed);
}

void TDisplayText::SkipPast(uint8_t first, uint8_t second)
{
    while (const auto byte = NextSkippingData()) {
        // Accept leaves a byte that does not fit unread. Looking for A and B in A A B therefore
        // works: the second A is tried as a first byte again.
        if (byte == first && Accept(second))
            return;
    }
}

void TDisplayText::Seek(size_t offset)
{
    Index = 0;
    Offset = offset;
    Decoded.clear();
}

void TDisplayText::End()
{
    Index = Stretches.size();
    Offset = 0;
    Decoded.clear();
}

std::string TDisplayText::Bytes() const
{
    std::string bytes;
    for (const Stretch& stretch : Stretches)
        bytes += stretch.Text;
    return bytes;
}
