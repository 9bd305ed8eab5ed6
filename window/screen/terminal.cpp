#include "window/screen/terminal.h"

#include "window/screen/code_page.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <utility>

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <ncurses.h>

namespace {

using SignalAction = struct sigaction;

// In the order of the PC's colours.
constexpr std::array<short, 8> TerminalColours{COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool Started = false;
bool SpeaksUnicode = false;
ScreenCells terminalBuffer;
volatile std::sig_atomic_t Gone = 0;

// The signals that keys raise on a terminal in its ordinary state, with their handling before it was lent.
std::pair<int, SignalAction> KeySignals[]{{SIGINT, {}}, {SIGQUIT, {}}};
int Loans = 0;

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

// Returns how the signal was handled before.
SignalAction Catch(int signal, void (*handler)(int))
{
    SignalAction action{}, before{};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, &before);
    return before;
}

// A hang-up must not end the program in the middle of writing a file.
void CatchHangUp()
{
    const auto before = Catch(SIGHUP, [](int) { Terminal::Abandon(); });
    if (before.sa_handler != SIG_DFL)
        sigaction(SIGHUP, &before, nullptr);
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
    if (std::exchange(Started, false) && !isendwin())
        endwin();
}

void Terminal::Lend()
{
    if (!Started || Loans++ > 0)
        return;
    // Caught rather than ignored, which the other program would inherit.
    for (auto& [signal, before] : KeySignals)
        before = Catch(signal, [](int) {});
    endwin();
}

void Terminal::Reclaim()
{
    if (Loans == 0 || --Loans > 0)
        return;
    for (const auto& [signal, before] : KeySignals)
        sigaction(signal, &before, nullptr);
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
    if (Input() < 0 || Loans > 0)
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
