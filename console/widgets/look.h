#pragma once

// What all dialogs look like.

#include "window/window.h"

namespace DialogColour {

constexpr TextAttribute Window = Colour::White | Colour::OnLightGrey;
constexpr TextAttribute Value = Colour::White | Colour::OnBlue;
constexpr TextAttribute Label = Colour::Black | Colour::OnGreen; // and the face of a button
constexpr TextAttribute Bar = Colour::White | Colour::OnGreen;
constexpr TextAttribute List = Colour::Black | Colour::OnCyan;
constexpr TextAttribute Shadow = Colour::DarkGrey;

} // namespace DialogColour

struct WindowLook {
    TextAttribute Window = DialogColour::Window, Title = DialogColour::Window;
    BoxType Box = BoxType::Double;
};

// A window with a title and a shadow, open for as long as this object lives.
class DialogWindow {
public:
    DialogWindow(std::string_view title, Rect frame, WindowLook look = {});
    ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    explicit operator bool() const { return Open; }

private:
    bool Open;
};

// Draws a push button, and its shadow in the window's own colours.
void DisplayButton(int row, int column, std::string_view label, TextAttribute shadow);

// Closes every window and gives the terminal back.
void ClearScreen();
