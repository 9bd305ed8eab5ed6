#pragma once

#include "console/widgets/look.h"

constexpr TextAttribute MessageBoxColour = Colour::White | Colour::OnRed;

// The mail reader's box differs from the console's in these.
struct MessageBoxLook {
    TextAttribute Title = DialogColour::Window;
    int OkColumn = 2;
};

// Shows one line of text, for which the box grows if it must. True for Ok, and false for Cancel or Esc.
bool MessageBox(std::string_view title, std::string_view text, MessageBoxLook look = {});
