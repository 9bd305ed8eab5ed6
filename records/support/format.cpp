#include "records/support/format.h"

#include "records/support/text.h"

#include <charconv>
#include <optional>
#include <span>

namespace {

// Keeps a format such as "%999999999d" from taking all memory.
constexpr int64_t MaxWidth = 4096;

struct Conversion {
    std::string_view Flags;
    int64_t Width = 0;      // negative: left-aligned
    int64_t Precision = -1; // negative: none given
    bool Short = false;
    char Letter = 0;

    bool Has(char flag) const { return Flags.find(flag) != std::string_view::npos; }
    bool LeftAligned() const { return Has('-') || Width < 0; }
    size_t Padding(size_t length) const { return std::max<int64_t>(std::abs(Width) - static_cast<int64_t>(length), 0); }
};

class ArgumentQueue {
public:
    explicit ArgumentQueue(std::span<const FormatArgument> arguments) : All(arguments) {}
    FormatArgument Take() { return Taken < All.size() ? All[Taken++] : FormatArgument(""); }

private:
    std::span<const FormatArgument> All;
    size_t Taken = 0;
};

std::string_view TakeRun(std::string_view& rest, std::string_view characters)
{
    const std::string_view run = rest.substr(0, rest.find_first_not_of(characters));
    rest.remove_prefix(run.size());
    return run;
}

int64_t TakeCount(std::string_view& rest, ArgumentQueue& arguments)
{
    if (!rest.starts_with('*'))
        return LeadingNumber(TakeRun(rest, "0123456789"));
    rest.remove_prefix(1);
    return arguments.Take().Number;
}

// Reads what follows a '%'. `rest` moves on only when that is a known conversion.
std::optional<Conversion> TakeConversion(std::string_view& rest, ArgumentQueue& arguments)
{
    std::string_view text = rest;
    Conversion conversion;
    conversion.Flags = TakeRun(text, "-+ 0");
    conversion.Width = std::clamp(TakeCount(text, arguments), -MaxWidth, MaxWidth);
    if (text.starts_with('.')) {
        text.remove_prefix(1);
        conversion.Precision = TakeCount(text, arguments);
    }
    conversion.Short = TakeRun(text, "hlz") == "h";
    if (text.find_first_of("cdiosuxX") != 0)
        return std::nullopt;
    conversion.Letter = text.front();
    rest = text.substr(1);
    return conversion;
}

std::string NumberText(const Conversion& conversion, const FormatArgument& argument)
{
    const char letter = conversion.Letter;
    auto magnitude = static_cast<uint64_t>(argument.Number);
    std::string sign;
    if (letter != 'd' && letter != 'i')
        magnitude &= conversion.Short ? UINT16_MAX : argument.Wide ? UINT64_MAX : UINT32_MAX;
    else if (argument.Number < 0)
        sign = "-";
    else
        sign = conversion.Has('+') ? "+" : conversion.Has(' ') ? " " : "";
    if (sign == "-")
        magnitude = 0 - magnitude;

    char buffer[24];
    const int base = ToLower(letter) == 'x' ? 16 : letter == 'o' ? 8 : 10;
    const std::string digits(buffer, std::to_chars(buffer, std::end(buffer), magnitude, base).ptr);

    size_t zeros = std::max<int64_t>(std::min(conversion.Precision, MaxWidth), std::ssize(digits)) - digits.size();
    if (conversion.Has('0') && !conversion.LeftAligned() && conversion.Precision < 0)
        zeros = conversion.Padding(sign.size() + digits.size());
    return sign.append(zeros, '0').append(letter == 'X' ? strupr(digits) : digits);
}

FormatPiece Convert(Conversion conversion, const FormatArgument& argument)
{
    if (conversion.Letter == 's' || argument.Conversion == 's')
        conversion.Letter = argument.Conversion;

    std::string text;
    if (conversion.Letter == 's')
        text = argument.Text.substr(0, conversion.Precision < 0 ? std::string_view::npos : conversion.Precision);
    else if (conversion.Letter == 'c')
        text.push_back(static_cast<char>(argument.Number));
    else
        text = NumberText(conversion, argument);
    text.insert(conversion.LeftAligned() ? text.size() : 0, conversion.Padding(text.size()), ' ');
    return {std::move(text), conversion.Letter, argument.Marked};
}

// Hands each stretch of the result to `emit`, with its conversion letter and mark.
void Expand(std::string_view rest, ArgumentQueue arguments, const auto& emit)
{
    while (!rest.empty()) {
        const size_t percent = rest.find('%');
        emit(rest.substr(0, percent), '\0', false);
        if (percent == std::string_view::npos)
            return;
        rest.remove_prefix(percent + 1);
        if (const auto conversion = TakeConversion(rest, arguments)) {
            const FormatPiece piece = Convert(*conversion, arguments.Take());
            emit(piece.Text, piece.Conversion, piece.Marked);
        } else {
            emit("%", '\0', false);
            rest.remove_prefix(rest.starts_with('%') ? 1 : 0);
        }
    }
}

} // namespace

std::vector<FormatPiece> FormatPieces(std::string_view format, FormatArguments arguments)
{
    std::vector<FormatPiece> pieces;
    Expand(format, ArgumentQueue(arguments), [&](std::string_view text, char conversion, bool marked) {
        if (conversion == 0 && !pieces.empty() && pieces.back().Conversion == 0)
            pieces.back().Text += text;
        else if (conversion != 0 || !text.empty())
            pieces.push_back({std::string(text), conversion, marked});
    });
    return pieces;
}

std::string VFormat(std::string_view format, FormatArguments arguments)
{
    std::string result;
    Expand(format, ArgumentQueue(arguments), [&](std::string_view text, char, bool) { result += text; });
    return result;
}
