/*
 * Starts the terminal and draws the fixed parts of the console: the top line, the frame, the lines
 * between the panes and their labels. DisplayScreen returns for a daemon before it touches the
 * terminal, and a single update at the end follows all the drawing.
 */
#include "console/screen.h"

#include "console/globals.h"
#include "records/support/product.h"
#include "window/output.h"

#include <cstdio>

namespace {

constexpr Rect Frame{1, 0, 24, 79};
constexpr int OutboundRow = 12, StatusRow = 21, ModemColumn = 48;
constexpr int VersionEnd = 78;

constexpr std::pair<ScreenPoint, std::string_view> Labels[] = {
    {{Frame.Top, 2}, "LOG"},
    {{Frame.Top, ModemColumn + 2}, "MODEM"},
    {{OutboundRow, 2}, "OUTBOUND / REMOTE"},
    {{StatusRow, 2}, "STATUS"},
};

} // namespace

bool StartTerminal()
{
    const bool started = videoinit() != 0;
    if (!started)
        std::fputs("vandrel: TERM names no known terminal, so nothing can be shown\n", stderr);
    return started;
}

void DisplayScreen()
{
    if (Daemon)
        return;
    StartTerminal();
    hidecur();
    wopen(WholeScreen, BoxType::None, Colour::LightGrey, Colour::LightGrey);

    if (Cfg->Addresses.First())
        prints(0, 1, Colour::LightGreen, Cfg->Addresses.String);
    const std::string version = Format("%s v%s", ProductName, ProductVersion);
    // The text ends at column 77: with 14 characters it starts at 78 - 14 = 64.
    prints(0, VersionEnd - static_cast<int>(version.size()), Colour::LightGreen, version);

    box_(Frame, BoxType::Single, Colour::LightGrey);
    for (const int row : {OutboundRow, StatusRow})
        whline(row, Frame.Left, Frame.Width(), BoxType::Single, Colour::LightGrey);
    // The length is 12 - 1 + 1 = 12 rows, so both ends lie on horizontal lines.
    wvline(Frame.Top, ModemColumn, OutboundRow - Frame.Top + 1, BoxType::Single, Colour::LightGrey);
    // The labels come last because they are written over the lines.
    for (const auto& [place, label] : Labels)
        prints(place.Row, place.Column, Colour::LightCyan, label);
    videoupdate();
}
