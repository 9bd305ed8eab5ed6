#pragma once

// One line of text in the active window. A field ends at the window's edge at the latest, and scrolls while
// a text that is longer than that is edited.

#include <optional>
#include <string>
#include <string_view>

enum class Echo { Plain, Masked };

struct TextFieldShape {
    size_t Length;         // how much can be typed
    size_t Width = Length; // on the screen
    Echo Shown = Echo::Plain;
    size_t Capacity = 0; // a text that is longer than Length already is never cut, and may grow to this
};

void DisplayTextField(int row, int column, std::string_view text, TextFieldShape shape);

// Lets the operator edit the text. Nothing after Esc, else what the field holds, less trailing blanks.
std::optional<std::string> ReadTextField(int row, int column, std::string_view text, TextFieldShape shape);
// The same in place. True when the text was changed; else it stays exactly as it was.
bool GetTextField(int row, int column, std::string& text, TextFieldShape shape);
