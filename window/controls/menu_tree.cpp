/*
 * Builds menus from a run of definition calls, then runs and discards them. Begin hangs a new menu
 * under the latest item of the innermost open one, or starts a tree when none is open; wmenuitem
 * and wmenuend act on that innermost menu, and wmenuget runs the newest tree. Trees own the menus,
 * while BeingDefined and Running only point at them. Trees stack up, so a hook can define and run
 * another one while an outer tree is running.
 */
#include "window/controls/menu_tree.h"

#include <algorithm>
#include <utility>

namespace {

struct Tree {
    std::shared_ptr<BarMenu> Top;
    // Set once wmenuget takes the tree, so that a hook that calls wmenuget without defining a new
    // tree is refused instead of starting the same menu again.
    bool Started = false;
};

std::vector<Tree> Trees;            // the newest last
std::vector<BarMenu*> BeingDefined; // begun and not yet ended, the innermost last
BarMenu* Running = nullptr;

WinError Begin(BarMenu menu)
{
    // A submenu belongs to the item defined last, so the menu around it needs an item first.
    if (!BeingDefined.empty() && BeingDefined.back()->Items.empty())
        return Outcome(WinError::MenuOutOfOrder);

    const auto begun = std::make_shared<BarMenu>(std::move(menu));
    if (BeingDefined.empty())
        Trees.push_back({begun});
    else
        BeingDefined.back()->Items.back().Submenu = begun;
    BeingDefined.push_back(begun.get());
    return Outcome(WinError::None);
}

// Depth first, from the item defined last.
BarItem* FindItem(BarMenu& menu, const std::function<bool(const BarItem&)>& wanted)
{
    for (auto item = menu.Items.rbegin(); item != menu.Items.rend(); ++item) {
        if (wanted(*item))
            return &*item;
        if (BarItem* below = item->Submenu ? FindItem(*item->Submenu, wanted) : nullptr)
            return below;
    }
    return nullptr;
}

} // namespace

WinError wmenubeg(Rect frame, BoxType type, TextAttribute boxAttribute, TextAttribute windowAttribute, WindowHook open)
{
    return Begin({.Frame = frame,
                  .Box = type,
                  .BoxAttribute = boxAttribute,
                  .WindowAttribute = windowAttribute,
                  .Open = std::move(open)});
}

WinError wmenubegc()
{
    return OnActiveWindow([](const WindowRecord& window) {
        return Begin({.OwnsWindow = false, .Frame = window.Frame, .Box = window.Box});
    });
}

WinError wmenuitem(int row, int column, std::string_view text, char hotLetter, int tag, unsigned flags,
                   WindowHook select, KeyCode hotKey, int helpCategory)
{
    if (BeingDefined.empty())
        return Outcome(WinError::NoMenuBegun);
    BeingDefined.back()->Items.push_back(
        {row, column, std::string(text), hotLetter, tag, flags, std::move(select), hotKey, helpCategory});
    return Outcome(WinError::None);
}

WinError wmenuend(int initialTag, unsigned type, int barWidth, int textPosition, BarColours colours)
{
    if (BeingDefined.empty() || BeingDefined.back()->Items.empty())
        return Outcome(WinError::MenuOutOfOrder);

    BarMenu& menu = *BeingDefined.back();
    const auto initial = std::ranges::find(menu.Items.rbegin(), menu.Items.rend(), initialTag, &BarItem::Tag);
    if (initial == menu.Items.rend())
        return Outcome(WinError::BadInitialTag);

    // The pointer into Items holds because the menu leaves BeingDefined below, and wmenuitem
    // appends only to a menu in there.
    menu.Initial = &*initial;
    menu.Type = type;
    // A bar of 30 in a box with 20 columns inside becomes 20.
    menu.BarWidth = std::min(barWidth, menu.Frame.Inset(BorderWidth(menu.Box)).Width());
    menu.TextPosition = barWidth > 0 ? textPosition : 0;
    menu.Colours = colours;
    BeingDefined.pop_back();
    return Outcome(WinError::None);
}

int wmenuget()
{
    if (Trees.empty() || Trees.back().Started) {
        Outcome(WinError::NoMenu);
        return MenuResult::Cancelled;
    }

    // An unfinished tree is discarded too, or it would swallow every menu that is defined later.
    const size_t older = Trees.size() - 1;
    int result = MenuResult::Cancelled;
    Trees.back().Started = true;
    if (BeingDefined.empty())
        result = RunMenu(*Trees.back().Top);
    else
        Outcome(WinError::MenuUnfinished);
    // The raw pointers go before the menus they point to. Cutting back to the older trees also
    // drops those that a hook defined and never ran.
    BeingDefined.clear();
    Trees.resize(older);
    return result;
}

BarItem* wmenuicurr()
{
    return Running ? Running->Current : nullptr;
}

BarItem* wmenuifind(int tag)
{
    if (Trees.empty()) {
        Outcome(WinError::NoMenu);
        return nullptr;
    }
    BarItem* found = FindItem(*Trees.back().Top, [&](const BarItem& item) { return item.Tag == tag; });
    Outcome(found ? WinError::None : WinError::NotFound);
    return found;
}

bool RunHotKey(KeyCode key)
{
    if (Trees.empty() || key == 0)
        return false;
    const BarItem* found = FindItem(*Trees.back().Top, [&](const BarItem& item) {
        return item.HotKey == key && item.Select && !item.Has(ItemFlag::Unselectable);
    });
    if (!found)
        return false;

    const ScreenPoint cursor = ScreenCursor();
    CallHook(found->Select);
    gotoxy_(cursor.Row, cursor.Column);
    return true;
}

// Nested menus form a chain through Outer: a submenu takes over Running and hands it back to its
// parent when destroyed, so these objects must end in the reverse order of their creation.
RunningMenu::RunningMenu(BarMenu& menu) : Outer(std::exchange(Running, &menu)) {}

RunningMenu::~RunningMenu()
{
    Running = Outer;
}

void CallHook(const WindowHook& hook)
{
    if (!hook)
        return;
    const WindowHandle window = whandle();
    // Remembered because a pop without a successful push would take away an entry that belongs to
    // someone else.
    const bool pushed = whelpush() == WinError::None;
    hook();
    wactiv(window);
    if (pushed)
        whelpop();
}
