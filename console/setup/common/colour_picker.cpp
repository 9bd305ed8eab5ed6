/*
 * Lets the operator choose a text attribute from a grid of 8 backgrounds by 16 foregrounds. The
 * attribute is split into a row and a column, the arrow keys move these, and Enter joins them
 * again. ColourSample ties the picker to a dialog field.
 */
#include "console/setup/common/colour_picker.h"

#include "console/widgets/look.h"
#include "window/keyboard/keyboard.h"
#include "window/output.h"

namespace {

constexpr Rect Grid{0, 0, 7, 15}; // a row for each background, and a column for each foreground
constexpr char Bullet = 0x07, InverseBullet = 0x08;

TextAttribute ColourAt(int row, int column)
{
    return static_cast<TextAttribute>(row << Colour::BackgroundShift | column);
}

} // namespace

std::optional<TextAttribute> CSelectColorDlg(TextAttribute colour)
{
    const DialogWindow window(" Colors ", {7, 30, 16, 47});
    // The reverse of ColourAt: background bits give the row, and brightness with the foreground
    // gives the column.
    int row = (colour & Colour::BackgroundBits) >> Colour::BackgroundShift;
    int column = colour & (Colour::Bright | Colour::ForegroundBits);
    while (window) {
        // Redrawing the whole grid also wipes the marker from the cell it has left.
        Grid.ForEach([](int r, int c) { wprintc(r, c, ColourAt(r, c), Bullet); });
        wprintc(row, column, Colour::LightGrey, InverseBullet);
        wgotoxy(row, column);
        switch (getxch()) {
        case Key::Up: row = std::max(row - 1, Grid.Top); break;
        case Key::Down: row = std::min(row + 1, Grid.Bottom); break;
        case Key::Left: column = std::max(column - 1, Grid.Left); break;
        case Key::Right: column = std::min(column + 1, Grid.Right); break;
        case Key::Enter:
        case Key::ScanEnter: return ColourAt(row, column);
        case Key::Esc:
        case Key::ScanEsc: return std::nullopt;
        }
    }
    // Reached when the window could not be opened; the caller sees the same as after Esc.
    return std::nullopt;
}

FieldValue ColourSample(TextAttribute& colour)
{
    // Without a choice, value_or puts the old colour back.
    return {[&colour](int row, int column) { wprints(row, column, colour, "Sample color text"); },
            [&colour](int, int) { colour = CSelectColorDlg(colour).value_or(colour); }};
}
