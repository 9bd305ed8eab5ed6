/*
 * Draws the windows and push buttons that dialogs are made of, and closes the display at the end.
 */
#include "console/widgets/look.h"

#include "window/output.h"

namespace {

constexpr size_t ButtonWidth = 8;
constexpr char LowerHalfBlock = '\xDC', UpperHalfBlock = '\xDF';

} // namespace

DialogWindow::DialogWindow(std::string_view title, Rect frame, WindowLook look) :
    Open(wopen(frame, look.Box, look.Window, look.Window) != NoWindow)
{
    // The calls below name no window, so without one of its own they must not run.
    if (!Open)
        return;
    wshadow(DialogColour::Shadow);
    wtitle(title, TitlePosition::Centre, look.Title);
}

DialogWindow::~DialogWindow()
{
    if (Open)
        wclose();
}

void DisplayButton(int row, int column, std::string_view label, TextAttribute shadow)
{
    // A label of up to 8 characters gets a face of 8; the 18 of `Security` get 19.
    std::string face(label.size() > ButtonWidth ? label.size() + 1 : ButtonWidth, ' ');
    wprints(row, column, shadow, face + LowerHalfBlock);
    wprints(row + 1, column, shadow, ' ' + std::string(face.size(), UpperHalfBlock));
    face.replace((face.size() - label.size()) / 2, label.size(), label);
    // Comes last, over the blanks just written in the shadow's colour.
    wprints(row, column, DialogColour::Label, face);
}

void ClearScreen()
{
    wcloseall();
    showcur();
    videoupdate();
    closevideo();
}
