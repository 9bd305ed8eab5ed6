/*
 * Runs a full-screen pick list: it draws a page, reads a key, moves the bar and repeats until a
 * handler sets EndList or the session is aborted. The page is never stored but worked out from
 * Current and the page size, so changing Current is what turns pages. The derived class supplies
 * the items and the drawing through its overrides, and asks for a fresh screen by setting Redraw.
 */
#include "bbs/terminal/listings.h"

#include "bbs/terminal/codes.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "bbs/terminal/keys.h"
#include "records/users/user_base.h"

#include <utility>

namespace {

constexpr unsigned FooterRows = 3;

// The cursor keys come as the control keys that mean the same. 0 for a key that means nothing here.
char ReadListKey(TEmbedded& terminal)
{
    switch (const Key key = ReadKeyOrSequence(terminal)) {
    case Key::Up: return Ctrl('E');
    case Key::Down: return Ctrl('X');
    // Extended keys other than Up and Down become 0 and end up in OtherKey.
    default: return key <= KeyOf('\xff') ? ToUpper(static_cast<char>(key)) : '\0';
    }
}

} // namespace

bool TListings::Run()
{
    // Reset before Begin, which may then set Current to the item to open on.
    Current = 0;
    Selected = EndList = false;
    Count = Begin();
    if (Count == 0)
        return false;

    Current = std::min(Current, Count - 1);
    Redraw = true;
    while (!EndList && !Embedded.AbortSession()) {
        // The flag is cleared before drawing, so a handler that sets it later gets its redraw on
        // the next round.
        if (std::exchange(Redraw, false))
            DrawScreen();
        HandleKey();
    }
    Embedded.Printf("\f");
    return Selected;
}

void TListings::HandleKey()
{
    switch (const char key = ReadListKey(Embedded)) {
    case Ctrl('E'): Up(); break;
    case Ctrl('X'): Down(); break;
    case Ctrl('V'): PageDown(); break;
    case Ctrl('Y'): PageUp(); break;
    case '\r': Select(); break;
    case ' ': Tag(); break;
    case 'X': Exit(); break;
    default: OtherKey(key);
    }
}

void TListings::Select()
{
    Selected = EndList = true;
}

void TListings::Down()
{
    if (Current + 1 < Count)
        MoveTo(Current + 1);
}

void TListings::Up()
{
    if (Current > 0)
        MoveTo(Current - 1);
}

// PageEnd is the first item of the next page. On the last page it equals Count, and the bar goes
// to the last item instead.
void TListings::PageDown()
{
    MoveTo(std::min(PageEnd(), Count - 1));
}

// Goes to the last item of the page before: with 18 rows, from item 20 to item 17.
void TListings::PageUp()
{
    MoveTo(PageStart() == 0 ? 0 : PageStart() - 1);
}

// With FirstRow 4 and a height of 24, six rows belong to the titles and 18 remain for items.
unsigned TListings::PageSize() const
{
    const unsigned titleRows = FirstRow - 1 + FooterRows;
    // A record made outside the questionnaire may hold no height at all.
    return (User.ScreenHeight > titleRows ? User.ScreenHeight.Value() : TEmbedded::PageLength) - titleRows;
}

size_t TListings::PageEnd() const
{
    return std::min(PageStart() + PageSize(), Count);
}

void TListings::MoveTo(size_t index)
{
    // This must be worked out, and the old bar or page removed, before Current changes, because
    // PageStart, PageEnd and CursorRow all follow from it.
    const bool turnsPage = index < PageStart() || index >= PageEnd();
    if (turnsPage)
        ClearPage();
    else
        RemoveCursor(CursorRow());
    Current = index;
    if (turnsPage)
        DrawPage();
    PrintCursor(CursorRow());
}

void TListings::DrawScreen()
{
    PrintTitles();
    DrawPage();
    PrintCursor(CursorRow());
}

void TListings::ClearPage()
{
    Embedded.MoveCursor(FirstRow, 1);
    for (unsigned row = 0; row < PageSize(); ++row)
        Embedded.BufferedPrintf("\x16\x07\n");
}

void TListings::DrawPage()
{
    Embedded.MoveCursor(FirstRow, 1);
    for (size_t index = PageStart(); index < PageEnd(); ++index)
        PrintLine(index);
    // Line ends fill up a short last page, so the cursor finishes on the footer row as it does
    // after a full one.
    for (size_t index = PageEnd(); index < PageStart() + PageSize(); ++index)
        Embedded.BufferedPrintf("\n");
}

bool UsesFullScreenLists(const BbsContext& context)
{
    return context.User.FullScreenLists == 1 && context.Embedded.HasCursor();
}

CodedText PickListKeysText()
{
    return IN_LIGHT_GREEN "Hit " IN_LIGHT_CYAN "CTRL-V " IN_LIGHT_GREEN "for next page, " IN_LIGHT_CYAN
                          "CTRL-Y " IN_LIGHT_GREEN "for previous page, " IN_LIGHT_CYAN "? " IN_LIGHT_GREEN
                          "for help, or " IN_LIGHT_CYAN "X " IN_LIGHT_GREEN "to exit.\n";
}
