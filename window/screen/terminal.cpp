#include "window/screen/terminal.h"

#include "window/screen/code_page.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <clocale>
#include <csignal>

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <ncurses.h>

namespace {

// In the order of the PC's colours.
constexpr std::array<short, 8> TerminalColours{COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool Started = false;
bool SpeaksUnicode = false;
ScreenCells terminalBuffer;
volatile std::sig_atomic_t Gone = 0;

constexpr int ForegroundOf(TextAttribute attribute)
{
    return attribute & Colour::ForegroundBits;
}

constexpr int BackgroundOf(TextAttribute attribute)
{
    return (attribute & Colour::BackgroundBits) >> Colour::BackgroundShift;
}

// A terminal may have only 64 pairs, of which 0 is fixed as light grey on black. The number which that
// leaves free goes to the combination that would be the 65th.
constexpr short PairOf(TextAttribute attribute)
{
    constexpr int GreyOnBlack = 8, GreyOnGrey = 64;
    const int pair = BackgroundOf(attribute) * 8 + ForegroundOf(attribute) + 1;
    return static_cast<short>(pair == GreyOnBlack ? 0 : pair == GreyOnGrey ? GreyOnBlack : pair);
}

void DefineColourPairs()
{
    for (TextAttribute attribute = 0; attribute < Colour::Blink; ++attribute) {
        if (PairOf(attribute) != 0)
            init_pair(PairOf(attribute), TerminalColours[ForegroundOf(attribute)],
                      TerminalColours[BackgroundOf(attribute)]);
    }
}

void SetAttribute(TextAttribute attribute)
{
    attr_t style = (attribute & Colour::Bright ? A_BOLD : A_NORMAL) | (attribute & Colour::Blink ? A_BLINK : A_NORMAL);
    // Without this, a terminal that has no colours would show no light bar.
    if (!has_colors() && BackgroundOf(attribute) == Colour::LightGrey)
        style |= A_REVERSE;
    wattr_set(stdscr, style, has_colors() ? PairOf(attribute) : 0, nullptr);
}

void AddCharacter(char character)
{
    const wchar_t glyph = UnicodeOf(character);
    if (SpeaksUnicode)
        waddnwstr(stdscr, &glyph, 1);
    else if (const auto letter = LineDrawingLetterOf(character))
        waddch(stdscr, NCURSES_ACS(*letter));
    else
        waddch(stdscr, glyph <= '~' ? glyph : '?');
}

// Every cell is placed by itself, since the terminal may be wider or smaller than the screen. What
// actually travels is worked out by ncurses.
void UpdateTerminal(int row, int column)
{
    if (wmove(stdscr, row, column) == ERR)
        return;
    SetAttribute(terminalBuffer[row][column].Attribute);
    AddCharacter(terminalBuffer[row][column].Character);
}

// A terminal that has shrunk and grown again has forgotten what lay outside it.
void Repaint()
{
    const int row = getcury(stdscr), column = getcurx(stdscr);
    WholeScreen.ForEach(UpdateTerminal);
    wmove(stdscr, row, column);
    wrefresh(stdscr);
}

// A hang-up must not end the program in the middle of writing a file.
void CatchHangUp()
{
    struct sigaction action {};
    if (sigaction(SIGHUP, nullptr, &action) != 0 || action.sa_handler != SIG_DFL)
        return;
    action.sa_handler = [](int) { Terminal::Abandon(); };
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

} // namespace

bool Terminal::Start()
{
    if (Started)
        return true;

    // No other category: numbers, dates and the order of names stay those of the C locale.
    std::setlocale(LC_CTYPE, "");
    SpeaksUnicode = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
    Started = newterm(nullptr, stdout, stdin) != nullptr;
    if (!Started)
        return false;

    CatchHangUp();
    start_color();
    DefineColourPairs();
    raw();
    noecho();
    nonl();
    nodelay(stdscr, true);
    terminalBuffer = {};
    return true;
}

void Terminal::Stop()
{
    Suspend();
    Started = false;
}

void Terminal::Suspend()
{
    if (Started && !isendwin())
        endwin();
}

void Terminal::Show(const ScreenCells& cells, ScreenPoint cursor)
{
    if (!Started)
        return;
    WholeScreen.ForEach([&](int row, int column) {
        if (terminalBuffer[row][column] != cells[row][column]) {
            terminalBuffer[row][column] = cells[row][column];
            UpdateTerminal(row, column);
        }
    });
    wmove(stdscr, cursor.Row, cursor.Column);
    wrefresh(stdscr);
}

std::optional<char> Terminal::ReadByte()
{
    if (Input() < 0 || isendwin())
        return std::nullopt;

    pollfd input{Input(), POLLIN, 0};
    const bool readable = poll(&input, 1, 0) > 0;
    int byte = 0;
    while ((byte = wgetch(stdscr)) == KEY_RESIZE)
        Repaint();
    if (byte != ERR)
        return static_cast<char>(byte);

    // ncurses reports the end of the input just as it does "nothing yet".
    if (readable && ((input.revents & ~POLLIN) != 0 || !isatty(Input())))
        Abandon();
    return std::nullopt;
}

int Terminal::Input()
{
    return Started && !Lost() ? STDIN_FILENO : -1;
}

bool Terminal::Lost()
{
    return Gone != 0;
}

void Terminal::Abandon()
{
    Gone = 1;
}
