#pragma once

// Input forms in the active window: `winpbeg`, a `winpdef` for each field, and `winpread`.
//
// A field's format has one picture letter for each character that can be typed:
//
//     ?  anything      *  printable       #  digit           %  digit or blank     9  digit, + - .
//     A  letter        U L M  the same, turned into upper, lower or mixed case     Y  Y or N
//     X  letter or digit                  P  the same, shown as '*'                H  hexadecimal digit
//     D  date          T  telephone       F  file name       W  file name with wildcards
//     <abc>  one of these                 [abc]  none of these
//
// Text in quotes is shown as it stands, a full stop is the decimal point, and blanks are ignored.

#include "window/window.h"

enum class FieldType {
    Plain,
    Decimal,  // aligned on its decimal point
    Password, // '*' while typed, and blank when drawn again
    Upper,
    Lower,
    Mixed,
};

enum class FieldMode {
    Empty = 0,   // starts blank
    Edit = 1,    // starts with the buffer's text
    Replace = 2, // the same, but typing at once replaces that text
};

// Gets the field's text, padded with blanks. Returns 0 for a valid one, or the position of the error from 1.
using FieldValidator = std::function<int(std::string_view text)>;

// With a `viewWidth`, no more of a field is shown than that or than fits the window, and its text scrolls.
WinError winpbeg(TextAttribute fieldAttribute, TextAttribute editAttribute, int viewWidth = 0);
// Defines and draws a field. `buffer` is at once padded with blanks or cut to the field's length, and must
// live until `winpread` returns.
WinError winpdef(int row, int column, std::string& buffer, std::string_view format, FieldType type, FieldMode mode,
                 FieldValidator validate = {}, int helpCategory = 0);
// Runs the newest form and discards it. Enter on the last field stores every field in its buffer, padded
// with blanks, and gives WinError::None. Esc stores nothing and gives WinError::Escape.
WinError winpread();

// Whether a picture letter accepts a character; nothing when it is no picture letter.
std::optional<bool> cvaltype(char character, char letter);
