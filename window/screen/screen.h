#pragma once

// An 80x25 PC text screen in memory. All drawing goes there, also when no terminal has been started, and
// only `videoupdate` sends it on. Positions here are absolute, and what falls off the screen is dropped.

#include "window/screen/colour.h"

#include <array>
#include <string_view>

constexpr int ScreenRows = 25, ScreenColumns = 80;

struct Cell {
    char Character = ' '; // CP437
    TextAttribute Attribute = Colour::LightGrey;

    bool operator==(const Cell&) const = default;
};

struct ScreenPoint {
    int Row = 0, Column = 0;

    bool operator==(const ScreenPoint&) const = default;
};

// A rectangle, its corners included.
struct Rect {
    int Top = 0, Left = 0, Bottom = 0, Right = 0;

    constexpr int Height() const { return Bottom - Top + 1; }
    constexpr int Width() const { return Right - Left + 1; }
    constexpr Rect Inset(int by) const { return {Top + by, Left + by, Bottom - by, Right - by}; }

    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (int row = Top; row <= Bottom; ++row) {
            for (int column = Left; column <= Right; ++column)
                visit(row, column);
        }
    }
};

constexpr Rect WholeScreen{0, 0, ScreenRows - 1, ScreenColumns - 1};

enum class BoxType { Single = 0, Double = 1, DoubleVertical = 2, DoubleHorizontal = 3, Blocks = 4, None = 5 };

struct BoxCharacters {
    char UpperLeft, Top, UpperRight, Left, Right, LowerLeft, Bottom, LowerRight;
    char Cross, LeftJunction, RightJunction, TopJunction, BottomJunction;
};

extern const std::array<BoxCharacters, 6> _box_table;

constexpr bool IsBoxType(BoxType type)
{
    return type >= BoxType::Single && type <= BoxType::None;
}

// Those of BoxType::None for what is not a box type.
const BoxCharacters& CharactersOf(BoxType type);

Cell CellAt(int row, int column);
void PutCell(int row, int column, Cell cell);

void printc(int row, int column, TextAttribute attribute, char character);
void prints(int row, int column, TextAttribute attribute, std::string_view text);
void fill_(Rect area, char character, TextAttribute attribute);
void box_(Rect area, BoxType type, TextAttribute attribute);

// Where the terminal shows its cursor.
void gotoxy_(int row, int column);
ScreenPoint ScreenCursor();

// Blanks the screen and starts the terminal. Returns the adapter type, or 0 when $TERM names no terminal
// that is known. Unless the program has made its own arrangements for SIGHUP, that signal from now on only
// sets TerminalLost().
int videoinit();
// Gives the terminal back as it was found. Harmless when it was never started.
void closevideo();
// Sends the cells that have changed, and places the cursor.
void videoupdate();

// While one exists, `videoupdate` sends nothing, so that a half-finished picture is never seen. The
// finished one is sent when the last of them goes.
class FrozenScreen {
public:
    FrozenScreen();
    ~FrozenScreen();
    FrozenScreen(const FrozenScreen&) = delete;
    FrozenScreen& operator=(const FrozenScreen&) = delete;
};

// While one exists, the terminal is in its ordinary state, for an external command to use, and Ctrl-C ends
// that command only. Afterwards the whole screen is drawn again. Without a terminal it does nothing.
class TerminalHandover : FrozenScreen {
public:
    TerminalHandover();
    ~TerminalHandover();
};

// The display always counts as a colour adapter.
constexpr int vidtype()
{
    return 11;
}

constexpr int vidmode()
{
    return vidtype();
}

// The cursor belongs to the terminal: it stays visible, in the shape that its user has chosen, and cells
// are not addressed through it.
// clang-format off
inline void hidecur() {}
inline void showcur() {}
inline void readcur() {}
inline void smcursor() {}
inline void lgcursor() {}
inline void getcursz(int& /*startLine*/, int& /*endLine*/) {}
inline void setcursz(int /*startLine*/, int /*endLine*/) {}
inline void putchat(char, TextAttribute) {}
// clang-format on
