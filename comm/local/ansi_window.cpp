/*
 * Draws a stream of bytes into the active window and obeys the ANSI sequences in it. Draw gets one
 * byte at a time, so the state lives between calls: non-empty `Params` means that a sequence is
 * open, and `Attribute` carries the colours on. Digits and semicolons build the numbers; another
 * byte is taken as the command and closes the sequence. A question about the cursor goes back to
 * the caller as a Request.
 */
#include "comm/local/ansi_window.h"

#include "records/support/text.h"
#include "window/output.h"

#include <algorithm>
#include <utility>

namespace {

using namespace Colour;

constexpr char Escape = 27;
constexpr size_t MaxParams = 10;
constexpr uint16_t EraseAll = 2, ReportCursor = 6;
constexpr uint16_t PlainStyle = 0, BrightStyle = 1, BlinkStyle = 5, FirstForeground = 30, FirstBackground = 40;

// These differ from the standard: 33 is bright yellow and 43 black, and brown is 39 and 49.
constexpr std::array<TextAttribute, 10> Foregrounds{Black,   Red,  Green,     Yellow, Blue,
                                                    Magenta, Cyan, LightGrey, Black,  Brown};
constexpr std::array<TextAttribute, 10> Backgrounds{OnBlack,   OnRed,  OnGreen,     OnBlack, OnBlue,
                                                    OnMagenta, OnCyan, OnLightGrey, OnBlack, OnBrown};

TextAttribute Restyled(TextAttribute attribute, uint16_t style)
{
    // A style below 30 wraps to a huge index and fails the test, so one comparison covers 30 to
    // 39. Style 35 gives index 5, Magenta.
    if (const size_t colour = style - FirstForeground; colour < Foregrounds.size())
        return (attribute & ~ForegroundBits) | Foregrounds[colour];
    if (const size_t colour = style - FirstBackground; colour < Backgrounds.size())
        return (attribute & ~BackgroundBits) | Backgrounds[colour];

    switch (style) {
    // Replaces the whole attribute, so the background, brightness and blinking set before go too.
    case PlainStyle: return LightGrey;
    case BrightStyle: return attribute | Bright;
    case BlinkStyle: return attribute | Blink;
    default: return attribute;
    }
}

// As on a terminal, the cursor stops at the edge.
void MoveTo(int row, int column)
{
    if (const WindowRecord* window = ActiveWindow())
        wgotoxy(std::clamp(row, 0, window->Interior().Height() - 1),
                std::clamp(column, 0, window->Interior().Width() - 1));
}

} // namespace

AnsiWindow::Request AnsiWindow::Draw(char byte)
{
    if (std::exchange(PreviousByte, byte) == Escape && byte == '[') {
        // The first zero marks the sequence as open and gives the digits a place to go; an 'm'
        // without numbers thus means PlainStyle.
        Params = {0};
    } else if (!Params.empty()) {
        return ContinueSequence(byte);
    } else if (byte == '\f') {
        wclear();
        videoupdate();
    } else if (byte != Escape) {
        wputc(byte);
    }
    return Request::None;
}

AnsiWindow::Request AnsiWindow::ContinueSequence(char byte)
{
    Request request = Request::None;
    if (IsDigit(byte)) {
        Params.back() = static_cast<uint16_t>(Params.back() * 10 + (byte - '0'));
    } else if (byte == ';') {
        if (Params.size() < MaxParams)
            Params.push_back(0);
    } else {
        request = Obey(byte);
        Params.clear();
    }
    return request;
}

AnsiWindow::Request AnsiWindow::Obey(char letter)
{
    switch (letter) {
    case 'A': MoveBy(-Number(0), 0); break;
    case 'B': MoveBy(Number(0), 0); break;
    case 'C': MoveBy(0, Number(0)); break;
    case 'D': MoveBy(0, -Number(0)); break;
    case 'H':
    // The sequence counts from 1 and the window from 0: "5;10" goes to row 4, column 9.
    case 'f': MoveTo(Number(0) - 1, Number(1) - 1); break;
    case 'J':
        if (Params.front() == EraseAll)
            wclear();
        break;
    case 'K': wclreol(); break;
    case 'm': SetColours(); break;
    case 'n': return Params.front() == ReportCursor ? Request::CursorPosition : Request::None;
    }
    return Request::None;
}

void AnsiWindow::MoveBy(int rows, int columns) const
{
    int row = 0, column = 0;
    wreadcur(row, column);
    MoveTo(row + rows, column + columns);
}

void AnsiWindow::SetColours()
{
    // The order matters: "0;1" resets and then brightens, while "1;0" ends plain.
    for (const uint16_t style : Params)
        Attribute = Restyled(Attribute, style);
    wtextattr(Attribute);
}

int AnsiWindow::Number(size_t index) const
{
    // A number that is absent or 0 counts as 1: ";5" gives 1 and 5.
    return index < Params.size() ? std::max<int>(Params[index], 1) : 1;
}
