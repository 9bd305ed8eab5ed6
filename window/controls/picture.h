#pragma once

// A field's format, taken apart. The letters are listed in form.h.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One place of a field at which a character can be typed.
struct InputPosition {
    bool Accepts(char character) const;

    int Offset = 0;  // in columns from the field's start
    char Letter = 0; // a picture letter, or the bracket that opens Set
    std::string Set;
};

struct Picture {
    // Nothing for a format that is malformed or has no input position.
    static std::optional<Picture> Parse(std::string_view format);

    std::string Blank; // the field as it looks when empty
    std::vector<InputPosition> Positions;
    size_t IntegerLength = 0; // the positions before the decimal point, which are all when there is none
};
