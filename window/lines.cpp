// Lines inside a window. A vertical line is a horizontal one mirrored in the diagonal, so the rules are
// written for the horizontal one only.

#include "window/window.h"

#include <algorithm>

namespace {

enum class Direction { Across, Down };

// A box style and the screen as they look when the line runs from left to right.
struct LineView {
    BoxCharacters Characters(BoxType type) const
    {
        BoxCharacters box = CharactersOf(type);
        // The mirror swaps top with left and upper right with lower left. The other two corners
        // and the cross lie on the diagonal and stay as they are.
        if (Way == Direction::Down) {
            std::swap(box.Top, box.Left);
            std::swap(box.UpperRight, box.LowerLeft);
            std::swap(box.LeftJunction, box.TopJunction);
            std::swap(box.RightJunction, box.BottomJunction);
        }
        return box;
    }

    // From the line's view to the window's, and back.
    ScreenPoint Turn(int row, int column) const
    {
        return Way == Direction::Across ? ScreenPoint{row, column} : ScreenPoint{column, row};
    }

    ScreenPoint OnScreen(int row, int column) const
    {
        const ScreenPoint inWindow = Turn(row, column);
        return Window.OnScreen(inWindow.Row, inWindow.Column);
    }

    bool Holds(int row, int column, std::initializer_list<char> characters) const
    {
        const ScreenPoint at = OnScreen(row, column);
        return std::ranges::count(characters, CellAt(at.Row, at.Column).Character) > 0;
    }

    void Put(int row, int column, TextAttribute attribute, char character) const
    {
        const ScreenPoint at = OnScreen(row, column);
        printc(at.Row, at.Column, attribute, character);
    }

    bool Outside(int row, int column) const
    {
        const ScreenPoint inWindow = Turn(row, column);
        // wchkcoord takes no window, so the view has to be of the active one, as OnActiveWindow
        // provides.
        return wchkcoord(inWindow.Row, inWindow.Column);
    }

    const WindowRecord& Window;
    Direction Way;
};

// The order matters, since Joint uses these values as array indexes.
enum Place { First, Middle, Last };

// The character that joins up with whatever reaches this cell from above and below.
char Joint(const LineView& view, const BoxCharacters& box, int row, int column, Place place)
{
    // Looks above for characters with a stroke that goes down, and below for those with one that
    // goes up, all in the line's own style. With strokes on both sides a middle cell becomes the
    // cross; with one only below, the first cell becomes the upper left corner.
    const bool up = view.Holds(
        row - 1, column,
        {box.Left, box.TopJunction, box.UpperLeft, box.UpperRight, box.LeftJunction, box.RightJunction, box.Cross});
    const bool down = view.Holds(
        row + 1, column,
        {box.Left, box.BottomJunction, box.LowerLeft, box.LowerRight, box.LeftJunction, box.RightJunction, box.Cross});

    if (up && down)
        return std::array{box.LeftJunction, box.Cross, box.RightJunction}[place];
    if (up)
        return std::array{box.LowerLeft, box.BottomJunction, box.LowerRight}[place];
    if (down)
        return std::array{box.UpperLeft, box.TopJunction, box.UpperRight}[place];
    return box.Top;
}

WinError DrawLine(const LineView& view, ScreenPoint start, int length, BoxType type, TextAttribute attribute)
{
    if (!IsBoxType(type))
        return WinError::BadBoxType;

    const BoxCharacters box = view.Characters(type);
    // The border is joined if the stroke that the line runs into is the same character in both
    // styles. Its other edges may differ.
    const bool joinsBorder = BorderWidth(view.Window.Box) > 0 && view.Characters(view.Window.Box).Left == box.Left;
    const auto [row, first] = view.Turn(start.Row, start.Column);
    // A length of 0 or less draws nothing and still succeeds.
    const int last = first + length - 1;

    for (int column = first; column <= last; ++column) {
        // The cells drawn before this one stay on the screen.
        if (view.Outside(row, column))
            return WinError::Coordinates;

        char character = Joint(view, box, row, column, column == first ? First : column == last ? Last : Middle);
        for (const auto& [beside, junction] :
             {std::pair(column - 1, box.LeftJunction), {column + 1, box.RightJunction}}) {
            // The row is known to be inside, so a cell outside is the border next to this one. The
            // border gets the junction, and this cell a plain stroke instead of a corner, because
            // the line now runs on into the border.
            if (joinsBorder && view.Outside(row, beside)) {
                view.Put(row, beside, attribute, junction);
                character = box.Top;
            }
        }
        view.Put(row, column, attribute, character);
    }
    return WinError::None;
}

} // namespace

WinError whline(int row, int column, int length, BoxType type, TextAttribute attribute)
{
    return OnActiveWindow([&](const WindowRecord& window) {
        return DrawLine({window, Direction::Across}, {row, column}, length, type, attribute);
    });
}

WinError wvline(int row, int column, int length, BoxType type, TextAttribute attribute)
{
    // For row 2, column 5 and length 3, Turn makes 5 the fixed coordinate and 2 to 4 the running
    // one, and each cell is turned back before it is drawn.
    return OnActiveWindow([&](const WindowRecord& window) {
        return DrawLine({window, Direction::Down}, {row, column}, length, type, attribute);
    });
}
