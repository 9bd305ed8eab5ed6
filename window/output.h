#pragma once

// Text in the active window: a stream at its cursor that wraps and scrolls, and text at a given position,
// which leaves the cursor alone and gives no character a special meaning.

#include "records/support/format.h"
#include "window/window.h"

// Obeys backspace, tab, LF and CR, and ignores the bell.
WinError wputc(char character);
WinError wdupc(char character, int count);

// Like `wputc`, and also obeys these codes after an Esc, so it is not for a stranger's text as it stands:
//
//     A a  attribute      F a  foreground    B a  background    + -  next, previous attribute
//     I    brightness     L    blinking      X    reverse       D c n  repeat a character
//     R r  go to row      C c  go to column  EL ES EW  clear to the end of the line, of the window, or all
WinError wputs(std::string_view text);

template <typename... Arguments>
WinError wprintf(std::string_view format, const Arguments&... arguments)
{
    return wputs(Format(format, arguments...));
}

// Writes as much as fits.
WinError wprints(int row, int column, TextAttribute attribute, std::string_view text);
WinError wprintc(int row, int column, TextAttribute attribute, char character);
// Writes nothing unless it all fits.
WinError wcenters(int row, TextAttribute attribute, std::string_view text);

WinError wgotoxy(int row, int column);
WinError wreadcur(int& row, int& column);
WinError wtextattr(TextAttribute attribute);

WinError wcclear(TextAttribute attribute);
WinError wclear();
WinError wclreol();
WinError wclreos();

enum class Scroll { Down, Up }; // the way the text moves
WinError wscroll(int count, Scroll direction);
