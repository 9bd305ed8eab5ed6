/*
 * Turns characters into cells of the active window along two routes. wputc, wdupc and wputs feed
 * WriteAtCursor, which moves the window's cursor, wraps and scrolls; wputs also hands what follows
 * an Esc to ObeyCode, which carries it out with the public functions further down. wprints, with
 * wprintc and wcenters on top of it, goes straight to given cells. Callers count rows and columns
 * from the window's interior, but the cursor is stored in screen coordinates, so wgotoxy and
 * wreadcur convert between the two.
 */
#include "window/output.h"

#include "window/string_helpers.h"

#include <algorithm>

namespace {

constexpr int TabWidth = 8;
constexpr char Escape = 27;

// The window must be the active one, since wscroll looks that up for itself. A character in the
// last column wraps at once: with an interior of columns 1 to 78, writing at 78 makes the column
// 79, and the cursor goes to column 1 of the next row. In the bottom right cell that scrolls the
// text as well.
void WriteAtCursor(WindowRecord& window, char character)
{
    const Rect inside = window.Interior();
    auto& [row, column] = window.Cursor;
    switch (character) {
    case '\a': break;
    case '\b':
        if (--column < inside.Left)
            window.Cursor = {std::max(row - 1, inside.Top), inside.Right};
        break;
    case '\t': column = inside.Left + tabstop(column - inside.Left, TabWidth); break;
    case '\n': window.Cursor = {row + 1, inside.Left}; break;
    case '\r': column = inside.Left; break;
    default: printc(row, column++, window.CursorAttribute, character);
    }

    if (column > inside.Right)
        window.Cursor = {row + 1, inside.Left};
    if (row > inside.Bottom) {
        row = inside.Bottom;
        wscroll(1, Scroll::Up);
    }
    gotoxy_(row, column);
}

// 0 at the end of the text.
uint8_t TakeByte(std::string_view& rest)
{
    // A code cut off by the end of the text thus gets 0 for what it lacks: Esc D x without a count
    // writes nothing.
    if (rest.empty())
        return 0;
    const char byte = rest.front();
    rest.remove_prefix(1);
    return static_cast<uint8_t>(byte);
}

void Erase(char what)
{
    switch (what) {
    case 'L': wclreol(); break;
    case 'S': wclreos(); break;
    case 'W': wclear(); break;
    }
}

// Obeys the code whose Esc has just been taken. Codes that follow each other directly all work from the
// same `running` attribute. False for a letter that is no code, which is written as text.
bool ObeyCode(WindowRecord& window, std::string_view& rest, TextAttribute& running)
{
    // The new bits are taken from where they stand, unshifted: with running at 0x1F, Esc B and the
    // byte 0x40 give 0x4F.
    const auto replaceBits = [&](TextAttribute bits) { wtextattr((TakeByte(rest) & bits) | (running & ~bits)); };
    int row = 0, column = 0;
    wreadcur(row, column);

    switch (const char code = static_cast<char>(TakeByte(rest))) {
    // This code and the next change running itself, so two of them in a row move two steps.
    case '+': wtextattr(++running); break;
    case '-': wtextattr(--running); break;
    case 'A': wtextattr(TakeByte(rest)); break;
    case 'B': replaceBits(Colour::BackgroundBits); break;
    case 'F': replaceBits(Colour::ForegroundBits); break;
    case 'I': wtextattr(running ^ Colour::Bright); break;
    case 'L': wtextattr(running ^ Colour::Blink); break;
    case 'X': wtextattr(revsattr(running)); break;
    case 'R': wgotoxy(TakeByte(rest), column); break;
    case 'C': wgotoxy(row, TakeByte(rest)); break;
    case 'D': {
        const auto character = static_cast<char>(TakeByte(rest));
        wdupc(character, TakeByte(rest));
        break;
    }
    case 'E': Erase(static_cast<char>(TakeByte(rest))); break;
    case '\0': break;
    default: WriteAtCursor(window, code); return false;
    }
    return true;
}

} // namespace

WinError wputc(char character)
{
    return wdupc(character, 1);
}

WinError wdupc(char character, int count)
{
    return OnActiveWindow([&](WindowRecord& window) {
        for (int done = 0; done < count; ++done)
            WriteAtCursor(window, character);
        return WinError::None;
    });
}

WinError wputs(std::string_view text)
{
    return OnActiveWindow([&](WindowRecord& window) {
        TextAttribute running = window.CursorAttribute;
        while (!text.empty()) {
            const auto character = static_cast<char>(TakeByte(text));
            if (character != Escape)
                WriteAtCursor(window, character);
            else if (ObeyCode(window, text, running))
                continue;
            // Only a written character lets later codes build on earlier ones: from 0x07, Esc I
            // Esc L gives 0x87, but with a letter in between 0x8F.
            running = window.CursorAttribute;
        }
        gotoxy_(window.Cursor.Row, window.Cursor.Column);
        return WinError::None;
    });
}

WinError wprints(int row, int column, TextAttribute attribute, std::string_view text)
{
    return OnActiveWindow([&](const WindowRecord& window) {
        if (wchkcoord(row, column))
            return WinError::Coordinates;
        // The check comes first, as a column beyond the width would wrap this unsigned number
        // round to a huge one. With a width of 20 and column 15, room is 5: of eight characters
        // five are written, and the result is TooLong.
        const size_t room = window.Interior().Width() - column;
        const ScreenPoint start = window.OnScreen(row, column);
        prints(start.Row, start.Column, attribute, text.substr(0, room));
        return text.size() > room ? WinError::TooLong : WinError::None;
    });
}

WinError wprintc(int row, int column, TextAttribute attribute, char character)
{
    return wprints(row, column, attribute, {&character, 1});
}

WinError wcenters(int row, TextAttribute attribute, std::string_view text)
{
    return OnActiveWindow([&](const WindowRecord& window) {
        const int width = window.Interior().Width(), length = static_cast<int>(text.size());
        // Tested before the length, so a bad row is reported even when the text is too long as
        // well.
        if (wchkrow(row))
            return WinError::Coordinates;
        return length > width ? WinError::TooLong : wprints(row, width / 2 - length / 2, attribute, text);
    });
}

WinError wgotoxy(int row, int column)
{
    return OnActiveWindow([&](WindowRecord& window) {
        if (wchkcoord(row, column))
            return WinError::Coordinates;
        window.Cursor = window.OnScreen(row, column);
        gotoxy_(window.Cursor.Row, window.Cursor.Column);
        return WinError::None;
    });
}

WinError wreadcur(int& row, int& column)
{
    return OnActiveWindow([&](const WindowRecord& window) {
        row = window.Cursor.Row - window.Interior().Top;
        column = window.Cursor.Column - window.Interior().Left;
        return WinError::None;
    });
}

WinError wtextattr(TextAttribute attribute)
{
    return OnActiveWindow([&](WindowRecord& window) {
        window.CursorAttribute = mapattr(attribute);
        return WinError::None;
    });
}

WinError wcclear(TextAttribute attribute)
{
    return OnActiveWindow([&](const WindowRecord& window) {
        fill_(window.Interior(), ' ', attribute);
        wgotoxy(0, 0);
        return WinError::None;
    });
}

WinError wclear()
{
    return OnActiveWindow([](const WindowRecord& window) { return wcclear(window.WindowAttribute); });
}

WinError wclreol()
{
    return OnActiveWindow([](const WindowRecord& window) {
        const auto [row, column] = window.Cursor;
        fill_({row, column, row, window.Interior().Right}, ' ', window.CursorAttribute);
        return WinError::None;
    });
}

WinError wclreos()
{
    return OnActiveWindow([](const WindowRecord& window) {
        Rect below = window.Interior();
        // With the cursor on the last row this rectangle is empty and fill_ draws nothing; the
        // cursor's own row is left to wclreol.
        below.Top = window.Cursor.Row + 1;
        fill_(below, ' ', window.CursorAttribute);
        return wclreol();
    });
}

WinError wscroll(int count, Scroll direction)
{
    return OnActiveWindow([&](const WindowRecord& window) {
        count = std::clamp(count, 0, window.Interior().Height());
        Rect upper = window.Interior(), lower = upper;
        upper.Bottom -= count;
        lower.Top += count;

        // What stays is saved before the blanking and put back moved. In an interior of 10 rows, 3
        // up saves rows 3 to 9 and restores them at 0 to 6, which leaves 7 to 9 blank in the
        // window's attribute. The cursor does not move.
        SavedBlock kept = wsave(direction == Scroll::Up ? lower : upper);
        kept.Area = direction == Scroll::Up ? upper : lower;
        fill_(window.Interior(), ' ', window.WindowAttribute);
        wrestore(kept);
        videoupdate();
        return WinError::None;
    });
}
