/*
 * Shows strings as a grid in a window of its own and returns the index the user settles on.
 * wpickstr sizes and opens the window and builds a PickList on it; Choose then draws and obeys one
 * key at a time until Enter or Esc. Moves change only Top and Current, and Draw paints the whole
 * view from those two. The list measures the active window when it is built, so the window must be
 * open by then.
 */
#include "window/controls/pick_list.h"

#include "records/support/text.h"
#include "window/keyboard/keyboard.h"
#include "window/output.h"

#include <algorithm>

namespace {

constexpr char UpArrow = 24, DownArrow = 25;

// Strings laid out row by row in the active window, and the bar on one of them.
class PickList {
public:
    PickList(std::span<const std::string> strings, int width, TextAttribute barAttribute) :
        Strings(strings), Width(width), BarAttribute(barAttribute)
    {
    }

    void GoTo(int index);
    void Obey(KeyCode key);
    void Draw() const;
    int Chosen() const { return Strings.empty() ? NothingPicked : Current; }

private:
    int Last() const { return static_cast<int>(Strings.size()) - 1; }
    int RowStart(int index) const { return index / Columns * Columns; }
    // The last index shown when the view begins at `top`, and the top of the view that ends with `bottom`.
    int BottomFor(int top) const { return std::min(Last(), top + PerWindow - 1); }
    // With 3 columns and 4 rows, 20 as the bottom gives 18 + 3 - 12 = 9. Every way of scrolling
    // keeps Top a multiple of Columns, so that RowStart agrees with the rows on the screen.
    int TopFor(int bottom) const { return std::max(0, RowStart(bottom) + Columns - PerWindow); }

    void Step(int by);
    void Down();
    void TurnPage(int top);
    void GoToLetter(char letter);

    std::span<const std::string> Strings;
    int Width;
    TextAttribute BarAttribute;
    Rect Inside = ActiveWindow()->Interior();
    // Initialised in order of declaration, so Width and Inside must stay above Columns, and
    // Columns above PerWindow. An inside width of 40 and strings of 10 give 38 / 12 = 3 columns.
    int Columns = std::max((Inside.Width() - 2) / (Width + 2), 1);
    int PerWindow = Columns * std::max(Inside.Height(), 1);
    int Top = 0, Current = 0;
};

void PickList::GoTo(int index)
{
    if (index < 0 || index > Last())
        return;
    Current = index;
    // The item's row becomes the first one shown, unless that would leave empty rows at the end.
    // With 30 strings in 3 columns and 4 rows, index 16 gives Top 15, but 25 gives 18 rather than
    // 24.
    if (index < Top || index > BottomFor(Top))
        Top = TopFor(BottomFor(RowStart(index)));
}

void PickList::Obey(KeyCode key)
{
    switch (key) {
    case Key::Home: return GoTo(0);
    case Key::End: return GoTo(Last());
    case Key::Left: return Step(-1);
    case Key::Right: return Step(+1);
    case Key::Up: return Step(-Columns);
    case Key::Down: return Down();
    case Key::PageUp: return TurnPage(TopFor(Top - 1));
    case Key::PageDown: return TurnPage(TopFor(BottomFor(BottomFor(Top) + 1)));
    default: return GoToLetter(CharacterOf(key));
    }
}

// Scrolls no further than it must.
void PickList::Step(int by)
{
    if (Current + by < 0 || Current + by > Last())
        return;
    Current += by;
    // The limits are the views with the bar's row at the bottom and at the top, so Top stays put
    // while the bar is in view.
    Top = std::clamp(Top, TopFor(Current), RowStart(Current));
}

void PickList::Down()
{
    if (Current + Columns <= Last()) {
        Step(Columns);
    } else if (BottomFor(Top) < Last()) {
        // The last row is too short to lie below the bar. It is shown all the same.
        Top += Columns;
        // Only a window of one row scrolls the bar out of view here.
        if (Current < Top)
            Current = Last();
    }
}

void PickList::TurnPage(int top)
{
    // The bar keeps its place in the window. Where a short last row has no string at that place,
    // the bar goes up a row, or to the last string if the view has just one row.
    Current += top - Top;
    Top = top;
    if (Current > Last())
        Current = Current - Columns >= Top ? Current - Columns : Last();
}

void PickList::GoToLetter(char letter)
{
    for (size_t step = 1; letter != 0 && step <= Strings.size(); ++step) {
        const size_t index = (Current + step) % Strings.size();
        if (StartsWithNoCase(Strings[index], {&letter, 1}))
            return GoTo(static_cast<int>(index));
    }
}

void PickList::Draw() const
{
    const int spare = Inside.Width() - Columns * Width;
    // An inside width of 40 with 3 columns of 10 leaves 10 spare, a gap of 2 and a margin of 1, so
    // the columns begin at 3, 15 and 27.
    const int gap = spare / (Columns + 1), margin = spare % (Columns + 1) / 2;
    for (int place = 0; place < PerWindow; ++place) {
        const int index = Top + place;
        const int row = place / Columns, column = margin + gap + place % Columns * (Width + gap);
        const bool filled = index <= Last(), bar = filled && index == Current;
        wprints(row, column, bar ? BarAttribute : ActiveWindow()->WindowAttribute,
                Format("%-*s", Width, filled ? Strings[index] : ""));
        if (bar)
            wgotoxy(row, column);
    }
}

void DrawScrollArrows(const WindowRecord& window)
{
    const Rect inside = window.Interior();
    if (BorderWidth(window.Box) > 0 && inside.Height() >= 2) {
        printc(inside.Top, window.Frame.Right, window.BoxAttribute, UpArrow);
        printc(inside.Bottom, window.Frame.Right, window.BoxAttribute, DownArrow);
    }
}

int Choose(PickList& list)
{
    for (;;) {
        list.Draw();
        // NextKey gives Esc once the terminal is lost, so the loop ends then too.
        const KeyCode key = NextKey();
        if (key == Key::Enter || key == Key::ScanEnter)
            return list.Chosen();
        if (key == Key::Esc || key == Key::ScanEsc)
            return NothingPicked;
        list.Obey(key);
    }
}

} // namespace

int wpickstr(Rect frame, BoxType type, TextAttribute boxAttribute, TextAttribute windowAttribute,
             TextAttribute barAttribute, std::span<const std::string> strings, int initial, const WindowHook& open)
{
    int width = 0;
    for (const std::string& text : strings)
        width = std::max(width, static_cast<int>(text.size()));

    if (frame.Right == FitToList)
        frame.Right = frame.Left + width + 2 * BorderWidth(type) - 1;
    if (frame.Inset(BorderWidth(type)).Width() < width) {
        Outcome(WinError::TooLong);
        return NothingPicked;
    }
    const WindowHandle window = wopen(frame, type, boxAttribute, windowAttribute);
    if (window == NoWindow)
        return NothingPicked;

    PickList list(strings, width, barAttribute);
    DrawScrollArrows(*ActiveWindow());
    if (open)
        open();
    // Draw writes to the active window, and `open` may have switched to another. The list was
    // measured before that.
    wactiv(window);
    list.GoTo(initial);
    const int chosen = Choose(list);
    wclose();
    Outcome(chosen == NothingPicked ? WinError::Escape : WinError::None);
    return chosen;
}

std::optional<size_t> PickPaddedLine(Rect frame, TextAttribute colour, TextAttribute bar,
                                     std::vector<std::string> lines, size_t initial)
{
    if (lines.empty()) {
        getxch();
        return std::nullopt;
    }
    // Strings as wide as the frame leave room for one column only.
    for (std::string& line : lines)
        line.resize(frame.Width(), ' ');
    const int picked = wpickstr(frame, BoxType::None, colour, colour, bar, lines, static_cast<int>(initial));
    return picked == NothingPicked ? std::nullopt : std::optional<size_t>(picked);
}
