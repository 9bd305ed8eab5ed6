#pragma once

// printf formats with typed arguments, and widths counted in bytes. Any format is safe, also one from a
// configuration or language file: an argument of the wrong kind is shown in its own way, a missing one as
// nothing, and a conversion that is not known stays as it was written.

#include "records/support/fields.h"

#include <initializer_list>
#include <vector>

struct FormatArgument {
    template <typename T>
    requires std::integral<T> || std::is_enum_v<T> FormatArgument(T number) :
        Number(static_cast<int64_t>(number)), Conversion(std::same_as<T, char> ? 'c' : 'd'), Wide(sizeof(T) > 4)
    {
    }
    template <typename T>
    FormatArgument(LittleEndian<T> field) : FormatArgument(field.Value())
    {
    }
    template <std::convertible_to<std::string_view> T>
    FormatArgument(const T& text) : Text(text)
    {
    }

    std::string_view Text;
    int64_t Number = 0;
    char Conversion = 's'; // the one that suits the argument
    bool Wide = false;
    bool Marked = false; // for the caller of FormatPieces to know this argument's piece again
};

using FormatArguments = std::initializer_list<FormatArgument>;

// A stretch of formatted text: either the format's own (Conversion 0), or one filled-in argument.
struct FormatPiece {
    std::string Text;
    char Conversion = 0;
    bool Marked = false;
};

// For those who must treat the format's own text and its arguments differently.
std::vector<FormatPiece> FormatPieces(std::string_view format, FormatArguments arguments);

std::string VFormat(std::string_view format, FormatArguments arguments);

template <typename... Arguments>
std::string Format(std::string_view format, const Arguments&... arguments)
{
    return VFormat(format, {arguments...});
}
