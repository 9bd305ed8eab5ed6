#pragma once

// For tests of dialogs: the keys are queued first, and Esc closes whatever is still open when they run out.

#include "tests/support/screen.h"

// Chooses the label that has this number in reading order.
inline void Choose(int field)
{
    Press(Key::Home);
    for (; field > 0; --field)
        Press(Key::Right);
    Press(Key::Enter);
}

inline void Fill(int field, std::string_view text)
{
    Choose(field);
    Press(text, Key::Enter);
}
