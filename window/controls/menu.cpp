#include "window/controls/menu_layout.h"
#include "window/controls/menu_tree.h"
#include "window/keyboard/keyboard.h"
#include "window/output.h"
#include "window/string_helpers.h"

#include <algorithm>
#include <utility>

namespace {

// How a menu ends.
struct Ending {
    int Result;
    WinError Error = WinError::None;
};

// One run of one menu, from opening its window to closing it. Steps that may end the menu return an Ending.
class MenuRun {
public:
    explicit MenuRun(BarMenu& menu) : Menu(menu), Running(menu) {}

    Ending Run();

private:
    Ending ObeyKeys();
    BarItem* StartingItem() const;
    std::optional<Ending> Leave(KeyCode key) const;
    std::optional<Ending> Obey(KeyCode key);
    std::optional<Ending> MoveSideways(BarMove move);
    std::optional<Ending> ObeyHotLetter(char letter);
    std::optional<Ending> Select();
    void Move(BarMove move) { PutBarOn(NeighbourOf(Menu.Items, *Menu.Current, move)); }
    void PutBarOn(BarItem* item);
    void ScrollTo(int row);
    void DrawItems() const;
    void Draw(const BarItem& item, bool withBar) const;
    void CloseWindow();

    BarMenu& Menu;
    RunningMenu Running;
    WindowHandle Outer = whandle();
    WindowHandle Window = NoWindow; // the menu's own
    int TopRow = 0;                 // the first one shown, where the items do not all fit
    bool PullDownOpen = false;      // moving sideways then opens the neighbour's too
    bool SelectAgain = false;       // the bar has moved to such a neighbour
};

Ending MenuRun::Run()
{
    if (Menu.OwnsWindow) {
        Window = wopen(Menu.Frame, Menu.Box, Menu.BoxAttribute, Menu.WindowAttribute);
        if (Window == NoWindow)
            return {MenuResult::Cancelled, _winfo.Error};
        CallHook(Menu.Open);
    }
    DrawItems();

    const Ending ending = ObeyKeys();
    CloseWindow();
    return ending;
}

Ending MenuRun::ObeyKeys()
{
    Menu.Current = StartingItem();
    if (!Menu.Current && !Menu.Is(MenuType::PullDown))
        return {MenuResult::Cancelled, WinError::NothingSelectable};

    for (;;) {
        PutBarOn(Menu.Current);
        const KeyCode key = std::exchange(SelectAgain, false) ? Key::Enter : NextKey();
        if (const auto ending = Leave(key)) {
            if (Menu.Current)
                Draw(*Menu.Current, false);
            return *ending;
        }
        if (const auto ending = Menu.Current ? Obey(key) : std::nullopt)
            return *ending;
    }
}

BarItem* MenuRun::StartingItem() const
{
    for (BarItem* item : {Menu.Is(MenuType::RememberBar) ? Menu.Current : nullptr, Menu.Initial}) {
        if (item && !item->Has(ItemFlag::Unselectable))
            return item;
    }
    return FirstItem(Menu.Items);
}

std::optional<Ending> MenuRun::Leave(KeyCode key) const
{
    if (key == Key::Esc || key == Key::ScanEsc)
        return Ending{MenuResult::Cancelled, WinError::Escape};
    if (Menu.Is(MenuType::PullDown) && (key == Key::Left || key == Key::Right))
        return Ending{key == Key::Left ? MenuResult::Left : MenuResult::Right};
    return std::nullopt;
}

std::optional<Ending> MenuRun::Obey(KeyCode key)
{
    switch (key) {
    case Key::Home: PutBarOn(FirstItem(Menu.Items)); break;
    case Key::End: PutBarOn(LastItem(Menu.Items)); break;
    case Key::Left: return MoveSideways(BarMove::Left);
    case Key::Right: return MoveSideways(BarMove::Right);
    case Key::Down:
        if (Menu.Current->Has(ItemFlag::HasPullDown))
            return Select();
        [[fallthrough]];
    case Key::Up:
        if (Menu.Is(MenuType::Vertical | MenuType::PullDown))
            Move(key == Key::Up ? BarMove::Up : BarMove::Down);
        break;
    case Key::Enter:
    case Key::ScanEnter: return Select();
    default: return ObeyHotLetter(CharacterOf(key));
    }
    return std::nullopt;
}

std::optional<Ending> MenuRun::MoveSideways(BarMove move)
{
    if (!Menu.Is(MenuType::Horizontal))
        return std::nullopt;
    Move(move);
    return PullDownOpen && Menu.Current->Submenu ? Select() : std::nullopt;
}

std::optional<Ending> MenuRun::ObeyHotLetter(char letter)
{
    BarItem* item = NextWithLetter(Menu.Items, *Menu.Current, letter);
    PutBarOn(item);
    return item && !Menu.Is(MenuType::LettersOnlyMove) ? Select() : std::nullopt;
}

std::optional<Ending> MenuRun::Select()
{
    const BarItem& item = *Menu.Current;
    const Ending below = item.Submenu ? MenuRun(*item.Submenu).Run() : Ending{item.Tag};
    if (below.Error != WinError::None && below.Error != WinError::Escape)
        return below;

    if (item.Has(ItemFlag::ClosesFirst))
        CloseWindow();
    Menu.Initial = nullptr;
    CallHook(item.Select);
    if (item.Has(ItemFlag::ClosesFirst))
        return Ending{item.Tag};

    PullDownOpen =
        item.Has(ItemFlag::HasPullDown) && (below.Result == MenuResult::Left || below.Result == MenuResult::Right);
    if (PullDownOpen) {
        Move(below.Result == MenuResult::Left ? BarMove::Left : BarMove::Right);
        SelectAgain = Menu.Current->Has(ItemFlag::HasPullDown);
        return std::nullopt;
    }
    if (below.Result == MenuResult::EndedAll || item.Has(ItemFlag::EndsAll))
        return Ending{MenuResult::EndedAll};
    if ((!item.Submenu && !item.Select) || item.Has(ItemFlag::EndsMenu))
        return Ending{item.Tag};
    return std::nullopt;
}

void MenuRun::PutBarOn(BarItem* item)
{
    if (!item)
        return;
    Draw(*Menu.Current, false);
    Menu.Current = item;
    _winfo.HelpCategory = item->HelpCategory;
    ScrollTo(item->Row);
    Draw(*item, true);
}

void MenuRun::ScrollTo(int row)
{
    const int rows = std::max(Menu.Frame.Inset(BorderWidth(Menu.Box)).Height(), 1);
    const int top = std::clamp(TopRow, row - rows + 1, row);
    if (!Menu.OwnsWindow || std::exchange(TopRow, top) == top)
        return;
    wcclear(Menu.WindowAttribute);
    DrawItems();
}

void MenuRun::DrawItems() const
{
    for (const BarItem& item : Menu.Items)
        Draw(item, false);
}

void MenuRun::Draw(const BarItem& item, bool withBar) const
{
    std::string text = Format("%*s%s", Menu.TextPosition, "", item.Text);
    if (Menu.BarWidth > 0)
        strsetsz(text, Menu.BarWidth);

    const BarColours& colours = Menu.Colours;
    const bool selectable = !item.Has(ItemFlag::Unselectable);
    const int row = item.Row - TopRow;
    wgotoxy(row, item.Column);
    wprints(row, item.Column, withBar ? colours.Bar : selectable ? colours.Text : colours.Unselectable, text);

    const size_t letter = item.Text.find(item.HotLetter);
    if (!withBar && selectable && letter != std::string::npos && Menu.TextPosition + letter < text.size())
        wprintc(row, item.Column + Menu.TextPosition + static_cast<int>(letter), colours.HotLetter, item.HotLetter);
}

void MenuRun::CloseWindow()
{
    if (wactiv(std::exchange(Window, NoWindow)) != WinError::None)
        return;
    wclose();
    wactiv(Outer);
}

} // namespace

int RunMenu(BarMenu& menu)
{
    const Ending ending = MenuRun(menu).Run();
    Outcome(ending.Error);
    return ending.Result;
}
