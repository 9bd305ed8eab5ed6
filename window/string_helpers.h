#pragma once

// What fixed-width fields and the output cursor need. `strins` is in records/support/text.h.

#include <span>
#include <string>
#include <string_view>

// Removes trailing white space.
std::string& strtrim(std::string& text);
// Whether there is nothing but white space.
bool strblank(std::string_view text);
// Pads with blanks, or cuts.
std::string& strsetsz(std::string& text, size_t size);

// These move the characters left or right within the same length, and let blanks in.
void strshl(std::span<char> text, size_t count);
void strshr(std::span<char> text, size_t count);

constexpr int tabstop(int column, int tabWidth)
{
    return column + tabWidth - column % tabWidth;
}

// `character` in the case it takes at `position` of a text whose words begin with a capital.
char touplow(std::string_view text, size_t position, char character);
