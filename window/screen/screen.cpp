/*
 * Holds the screen in memory, together with its cursor and a count of freezes. All drawing ends in
 * PutCell, which drops what lies off the screen, and nothing reaches the terminal until
 * videoupdate runs with no freeze in force.
 */
#include "window/screen/screen.h"

#include "window/screen/terminal.h"

namespace {

ScreenCells screenBuffer;
ScreenPoint Cursor;
// A count, not a flag, so that freezes can be nested and only the end of the outermost one sends
// the picture.
int Freezes = 0;

constexpr bool OnScreen(int row, int column)
{
    return row >= 0 && row < ScreenRows && column >= 0 && column < ScreenColumns;
}

constexpr BoxCharacters BoxOf(std::string_view c)
{
    // The characters must come in the order in which BoxCharacters declares its members.
    return {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12]};
}

} // namespace

// Indexed by the value of BoxType, so the rows must keep the order of that enumeration.
constinit const std::array<BoxCharacters, 6> _box_table{
    BoxOf("\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9\xC5\xC3\xB4\xC2\xC1"), // ┌─┐││└─┘┼├┤┬┴
    BoxOf("\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC\xCE\xCC\xB9\xCB\xCA"), // ╔═╗║║╚═╝╬╠╣╦╩
    BoxOf("\xD6\xC4\xB7\xBA\xBA\xD3\xC4\xBD\xD7\xC7\xB6\xD2\xD0"), // ╓─╖║║╙─╜╫╟╢╥╨
    BoxOf("\xD5\xCD\xB8\xB3\xB3\xD4\xCD\xBE\xD8\xC6\xB5\xD1\xCF"), // ╒═╕││╘═╛╪╞╡╤╧
    BoxOf("\xDC\xDC\xDC\xDD\xDE\xDF\xDF\xDF\xDD\xDD\xDD\xDD\xDD"), // ▄▄▄▌▐▀▀▀▌▌▌▌▌
    BoxOf("             "),
};

const BoxCharacters& CharactersOf(BoxType type)
{
    return _box_table[static_cast<size_t>(IsBoxType(type) ? type : BoxType::None)];
}

Cell CellAt(int row, int column)
{
    return OnScreen(row, column) ? screenBuffer[row][column] : Cell{};
}

void PutCell(int row, int column, Cell cell)
{
    if (OnScreen(row, column))
        screenBuffer[row][column] = cell;
}

void printc(int row, int column, TextAttribute attribute, char character)
{
    PutCell(row, column, {character, attribute});
}

void prints(int row, int column, TextAttribute attribute, std::string_view text)
{
    for (const char character : text)
        printc(row, column++, attribute, character);
}

void fill_(Rect area, char character, TextAttribute attribute)
{
    area.ForEach([&](int row, int column) { printc(row, column, attribute, character); });
}

void box_(Rect area, BoxType type, TextAttribute attribute)
{
    const BoxCharacters& box = CharactersOf(type);
    // The edges stop one short of the corners, which are drawn by themselves. In a box two rows
    // high the sides run from top + 1 to bottom - 1, an empty range, and draw nothing.
    const auto [top, left, bottom, right] = area;
    fill_({top, left + 1, top, right - 1}, box.Top, attribute);
    fill_({bottom, left + 1, bottom, right - 1}, box.Bottom, attribute);
    fill_({top + 1, left, bottom - 1, left}, box.Left, attribute);
    fill_({top + 1, right, bottom - 1, right}, box.Right, attribute);
    printc(top, left, attribute, box.UpperLeft);
    printc(top, right, attribute, box.UpperRight);
    printc(bottom, left, attribute, box.LowerLeft);
    printc(bottom, right, attribute, box.LowerRight);
}

void gotoxy_(int row, int column)
{
    Cursor = {row, column};
}

ScreenPoint ScreenCursor()
{
    return Cursor;
}

int videoinit()
{
    // Cleared before the terminal is tried, so that drawing in memory starts from a blank screen
    // even when this returns 0.
    screenBuffer = {};
    Cursor = {};
    if (!Terminal::Start())
        return 0;
    videoupdate();
    return vidtype();
}

void closevideo()
{
    Terminal::Stop();
}

void videoupdate()
{
    if (Freezes == 0)
        Terminal::Show(screenBuffer, Cursor);
}

FrozenScreen::FrozenScreen()
{
    ++Freezes;
}

FrozenScreen::~FrozenScreen()
{
    if (--Freezes == 0)
        videoupdate();
}

TerminalHandover::TerminalHandover()
{
    // The FrozenScreen base is constructed before this runs and destroyed after Reclaim, so no
    // update of the screen reaches the terminal while it is lent, and the one that redraws it
    // comes only once it is back.
    Terminal::Lend();
}

TerminalHandover::~TerminalHandover()
{
    Terminal::Reclaim();
}
