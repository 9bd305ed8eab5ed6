/*
 * Turns the menu tables into menus of the window library and runs the one entry that is picked.
 * ChooseEntry defines the bar and, through DefinePullDown, what hangs below it; callbacks note the
 * picked entry, whose action runs only after wmenuget has returned. last_sel carries the choice
 * over to the next time.
 */
#include "console/menu/operator_menu.h"

#include "console/globals.h"
#include "console/menu/menu_tree.h"
#include "console/setup/common/pull_down.h"
#include "window/keyboard/keyboard.h"

namespace {

constexpr Rect MenuBar{0, 0, 0, ScreenColumns - 1};
constexpr TextAttribute MenuBarColour = Colour::Black | Colour::OnLightGrey;
constexpr int NumbersPerHeading = 100;

int last_sel = NumbersPerHeading; // the number of the item that was chosen last

void DrawRules(const PullDown& menu)
{
    for (int row = 0; const MenuEntry& entry : menu.Rows) {
        if (entry.Text.empty())
            whline(row, 0, menu.Frame.Inset(1).Width(), PullDownBox, PullDownBorder);
        ++row;
    }
    AddShadow();
}

// Calls itself for submenus. The callbacks keep a reference to chosen, so the caller's variable
// must live until wmenuget has returned.
void DefinePullDown(const PullDown& menu, const MenuEntry*& chosen)
{
    BeginPullDown(menu.Frame, [&menu] { DrawRules(menu); });
    for (int row = 0; const MenuEntry& entry : menu.Rows) {
        if (entry.Submenu) {
            wmenuitem(row, 0, entry.Text, 0, entry.Number);
            DefinePullDown(*entry.Submenu, chosen);
        } else if (!entry.Text.empty()) {
            const unsigned flags = ItemFlag::EndsAll | (entry.Action ? 0 : ItemFlag::Unselectable);
            wmenuitem(row, 0, entry.Text, 0, entry.Number, flags, [&] { chosen = &entry; });
        }
        ++row;
    }
    // The first row's number is passed on, so a table has to start with an item; a rule would give
    // 0.
    wmenuend(menu.Rows.front().Number, MenuType::PullDown | MenuType::RememberBar, 0, 0, PullDownColours);
}

// Null after Esc.
const MenuEntry* ChooseEntry()
{
    const MenuEntry* chosen = nullptr;
    wmenubeg(MenuBar, BoxType::None, MenuBarColour, MenuBarColour);
    for (const MenuHeading& heading : MenuHeadings) {
        wmenuitem(0, heading.Column, heading.Text, 0, heading.Number, ItemFlag::HasPullDown);
        DefinePullDown(heading.Menu, chosen);
    }
    // Rounds down to a heading's number: 506 - 6 = 500, which is BBS. The initial 100 gives File.
    wmenuend(last_sel - last_sel % NumbersPerHeading, MenuType::Horizontal | MenuType::Vertical, 0, 0, PullDownColours);
    kbput(Key::ScanEnter); // opens the heading's pull-down at once
    wmenuget();
    return chosen;
}

} // namespace

void ProcessMenu(TLine& line)
{
    if (const MenuEntry* entry = ChooseEntry()) {
        last_sel = entry->Number;
        // Needs no null test: an entry without an action is unselectable, and one with a submenu
        // never sets chosen.
        entry->Action(line);
    }
    // This also takes in what another line has saved.
    Cfg->Reload();
}
