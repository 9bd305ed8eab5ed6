#pragma once

// How the characters of code page 437 look on a terminal.

#include <optional>

// Never a control character: the codes below 32 give the symbols that a PC shows for them, and 0 a blank.
char16_t UnicodeOf(char character);

// The nearest character of the VT100 line-drawing set, for terminals without Unicode.
std::optional<char> LineDrawingLetterOf(char character);
