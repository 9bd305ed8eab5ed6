#pragma once

// Light-bar menus. A tree is defined by `wmenubeg`, its `wmenuitem`s and `wmenuend`; a menu that is begun
// right after an item is that item's submenu. `wmenuget` runs the tree once and discards it. A select
// function may define and run a tree of its own.

#include "window/keyboard/keys.h"
#include "window/window.h"

namespace MenuType {

constexpr unsigned Horizontal = 0x01;      // Left and Right move the bar
constexpr unsigned Vertical = 0x02;        // Up and Down move it
constexpr unsigned PullDown = 0x08;        // vertical, and Left and Right go to the neighbouring pull-down
constexpr unsigned LettersOnlyMove = 0x10; // a hot letter moves the bar without selecting
constexpr unsigned RememberBar = 0x20;     // the bar starts where it was when the menu last ran

} // namespace MenuType

namespace ItemFlag {

constexpr unsigned HasPullDown = 0x01;
constexpr unsigned Unselectable = 0x02;
constexpr unsigned EndsMenu = 0x04;    // although it has a submenu or a select function
constexpr unsigned EndsAll = 0x08;     // ends the whole tree, with MenuResult::EndedAll
constexpr unsigned ClosesFirst = 0x10; // the window closes before the select function runs, and the menu ends

} // namespace ItemFlag

// What `wmenuget` returns when it has no tag to return.
namespace MenuResult {

constexpr int Cancelled = -1; // Esc or a failure; `_winfo.Error` tells which
constexpr int EndedAll = 0x7FFD;
constexpr int Left = 0x7FFE, Right = 0x7FFF; // from a pull-down

} // namespace MenuResult

struct BarColours {
    TextAttribute Text = 0, HotLetter = 0, Unselectable = 0, Bar = 0;
};

struct BarMenu;

struct BarItem {
    bool Has(unsigned flag) const { return (Flags & flag) != 0; }

    int Row = 0, Column = 0;
    std::string Text;
    char HotLetter = 0;
    int Tag = 0;
    unsigned Flags = 0;
    WindowHook Select;
    KeyCode HotKey = 0; // runs Select when it is typed while `getxch` waits
    int HelpCategory = 0;
    std::shared_ptr<BarMenu> Submenu;
};

// Begins a menu with a window of its own; `open` runs when that has been opened. Items below its last row are
// reached by scrolling.
WinError wmenubeg(Rect frame, BoxType type, TextAttribute boxAttribute, TextAttribute windowAttribute,
                  WindowHook open = {});
// Begins a menu inside the active window, such as a dialog's buttons.
WinError wmenubegc();
WinError wmenuitem(int row, int column, std::string_view text, char hotLetter, int tag, unsigned flags = 0,
                   WindowHook select = {}, KeyCode hotKey = 0, int helpCategory = 0);
// With a bar width of 0, each item's bar is as wide as its text.
WinError wmenuend(int initialTag, unsigned type, int barWidth, int textPosition, BarColours colours);

// Returns the tag of the item that ended the menu, or a MenuResult. A pull-down with nothing to select stays
// open until Left, Right or Esc; any other such menu fails.
int wmenuget();

// The item under the bar of the running menu, or null.
BarItem* wmenuicurr();
// The item with this tag anywhere in the newest tree, or null.
BarItem* wmenuifind(int tag);
