#pragma once

// The operator's menu as tables.

#include "window/screen/screen.h"

#include <span>

class TLine;
struct PullDown;

using MenuAction = void (*)(TLine&);

// An entry without action and submenu is shown, but cannot be chosen.
struct MenuEntry {
    std::string_view Text; // empty: a line across the pull-down
    int Number = 0;        // its hundreds name the heading on which the menu opens the next time
    MenuAction Action = nullptr;
    const PullDown* Submenu = nullptr;
};

struct PullDown {
    Rect Frame;
    std::span<const MenuEntry> Rows;
};

struct MenuHeading {
    int Column;
    std::string_view Text;
    int Number;
    PullDown Menu;
};

extern const std::span<const MenuHeading> MenuHeadings;
