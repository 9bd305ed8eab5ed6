#pragma once

// The small windows that ask the operator one thing, or tell one.

#include "console/widgets/text_field.h"
#include "window/screen/screen.h"

// A window of one row: the prompt, and a field behind it.
struct InputWindow {
    Rect Frame;
    std::string_view Prompt;
    TextFieldShape Field;
};

constexpr InputWindow AddressWindow{{10, 20, 12, 59}, " Address ", {26}};
constexpr InputWindow SearchWindow{{10, 19, 12, 60}, " String ", {27}};

// Nothing after Esc, or when nothing was typed.
std::optional<std::string> AskForText(std::string_view title, const InputWindow& window);

bool AreYouSure(std::string_view title);
// Says what has been done.
void Tell(std::string_view title, std::string_view text);
// Says why something cannot be done, and returns false.
bool Refuse(std::string_view title, std::string_view reason);
// Passes the result of a write on, after telling the operator of a failure.
bool CheckWritten(std::string_view title, bool written);
