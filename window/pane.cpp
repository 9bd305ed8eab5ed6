/*
 * Adds and rewrites lines by tracking the newest row. The drawing goes through Draw, because Print
 * and the window functions work on the active window and must find the pane's there.
 */
#include "window/pane.h"

#include "records/support/text.h"
#include "window/output.h"

#include <algorithm>

namespace {

constexpr int NoRow = -1;

} // namespace

Pane::Pane(Rect area, TextAttribute attribute, int lineLength, Start start) :
    Window(wopen(area, BoxType::None, Colour::LightGrey, attribute)), LineLength(lineLength),
    NewestRow(start == Start::AtBottom ? area.Height() - 1 : NoRow)
{
    videoupdate();
}

Pane::~Pane()
{
    Draw(wclose);
}

void Pane::AddLine(std::string_view text)
{
    Draw([&] {
        // In a pane of 5 rows, NewestRow 4 makes row 5 fail the check, so the text moves up and
        // the new line takes row 4. A pane started AtBottom begins in that state.
        if (wchkrow(NewestRow + 1))
            wscroll(1, Scroll::Up);
        else
            ++NewestRow;
        Print(text);
    });
}

void Pane::RewriteLine(std::string_view text)
{
    Draw([&] { Print(text); });
}

void Pane::Clear()
{
    Draw(wclear);
    NewestRow = NoRow;
}

void Pane::Draw(const std::function<void()>& draw)
{
    if (const UncoveredWindow uncovered{Window})
        draw();
}

// Not at the window's cursor, which a line of the full width would push on to the next row.
void Pane::Print(std::string_view text) const
{
    wprints(std::max(NewestRow, 0), 0, ActiveWindow()->WindowAttribute,
            ReplaceControls(text.substr(0, LineLength), ' '));
}
