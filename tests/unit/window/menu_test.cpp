/*
 * Runs menus against queued key presses and checks the tag that comes back, the error code and the
 * screen left behind. RunMenuBar and RunButtons define their menu anew on each call, from wmenubeg
 * or wmenubegc through the items to wmenuend, and then wmenuget consumes the keys. Keys must
 * therefore be queued with Press before either is called. A select function may itself run another
 * menu.
 */
#include "tests/support/screen.h"
#include "window/controls/menu.h"

namespace {

using namespace Key;
using Menus = ScreenTest;

constexpr BarColours Colours{0x70, 0x74, 0x78, 0x1F};

// File (Open, a dead item, More (Deep), Quit), Help (nothing to select), Mail (Toss).
int RunMenuBar(int& chosen)
{
    // wmenuget returns EndedAll whichever of these items was picked, so the select function stores
    // the current item's tag in chosen.
    const auto action = [&](int row, std::string_view text, int tag) {
        wmenuitem(row, 0, text, text[0], tag, ItemFlag::EndsAll, [&] { chosen = wmenuicurr()->Tag; });
    };
    const auto pullDown = [](int column, std::string_view text, int tag) {
        wmenuitem(0, column, text, text[0], tag, ItemFlag::HasPullDown);
        wmenubeg({1, column, 6, column + 9}, BoxType::Single, 0x70, 0x70, [] { wshadow(Colour::DarkGrey); });
    };
    const auto end = [](int tag) { wmenuend(tag, MenuType::PullDown | MenuType::RememberBar, 99, 1, Colours); };

    wmenubeg({0, 0, 0, 79}, BoxType::None, 0x70, 0x70);
    pullDown(0, "File", 100);
    action(0, "Open", 101);
    wmenuitem(1, 0, "Dead", 'D', 102, ItemFlag::Unselectable);
    wmenuitem(2, 0, "More", 'M', 103);
    wmenubeg({4, 8, 6, 18}, BoxType::Single, 0x70, 0x70);
    action(0, "Deep", 111);
    end(111);
    action(3, "Quit", 104);
    end(101);
    pullDown(10, "Help", 200);
    wmenuitem(0, 0, "About", 'A', 201, ItemFlag::Unselectable);
    end(201);
    pullDown(20, "Mail", 300);
    action(0, "Toss", 301);
    end(301);
    wmenuend(100, MenuType::Horizontal, 0, 0, Colours);
    return wmenuget();
}

// 1 2 3
// 4 - 6, where 5 cannot be selected.
int RunButtons(unsigned type)
{
    wmenubegc();
    // Tags fill the grid by rows, so tag 5 lands in row 1 at column 8. Tags 1 and 3 share the
    // letter A, which shows where a repeated letter goes.
    for (int tag = 1; tag <= 6; ++tag)
        wmenuitem((tag - 1) / 3, (tag - 1) % 3 * 8, "Button", "ABACDE"[tag - 1], tag,
                  tag == 5 ? ItemFlag::Unselectable : 0);
    wmenuend(1, MenuType::Horizontal | MenuType::Vertical | type, 0, 0, Colours);
    return wmenuget();
}

} // namespace

TEST_F(Menus, WalkingAMenuBar)
{
    // Enter, End, Right, Left, Enter gives 104: End moves to Quit, Right and Left go to Help and
    // back, and File still has Quit highlighted. In "fdq" the d does nothing, as Dead cannot be
    // selected.
    const std::pair<Keys, int> cases[]{
        {{Enter, Enter}, 101},
        {{Down, Up, Enter}, 104},
        {{Down, Down, Enter, Enter}, 111},
        {{"fmd"}, 111},
        {{"fdq"}, 104},
        {{Enter, Left, Enter}, 301},
        {{Enter, Right, Enter, Down, Right, Enter}, 301},
        {{Enter, End, Right, Left, Enter}, 104},
        {{Enter, Esc, Right, Right, Right, Enter, Enter}, 101},
        {{"h", Esc, Esc}, 0},
    };
    for (const auto& [keys, expected] : cases) {
        int chosen = 0;
        Press(keys);
        EXPECT_EQ(RunMenuBar(chosen), expected ? MenuResult::EndedAll : MenuResult::Cancelled);
        EXPECT_EQ(_winfo.Error, expected ? WinError::None : WinError::Escape);
        EXPECT_EQ(chosen, expected);
        EXPECT_FALSE(kbmhit());
        EXPECT_EQ(ScreenText(), Strings(ScreenRows));
    }
}

TEST_F(Menus, WalkingButtons)
{
    // Each run starts on tag 1. Down and Right give 6, as the step from 4 passes over 5, and "da"
    // gives 3, the next A after 1, without Enter. With LettersOnlyMove "aAa" goes to 3, 1 and 3
    // and waits for Enter.
    const std::tuple<Keys, unsigned, int> cases[]{
        {{Left, Enter}, 0, 6},
        {{Down, Right, Enter}, 0, 6},
        {{End, Up, Enter}, 0, 3},
        {{Up, Enter}, 0, 4},
        {{Right, Down, Enter}, 0, 2},
        {{"da"}, 0, 3},
        {{"aAa", Enter}, MenuType::LettersOnlyMove, 3},
        {{"aa", Enter}, MenuType::LettersOnlyMove, 1},
    };
    const WindowHandle dialog = wopen({0, 0, 5, 30}, BoxType::Single, 0x70, 0x70);
    for (const auto& [keys, type, tag] : cases) {
        Press(keys);
        EXPECT_EQ(RunButtons(type), tag);
        EXPECT_EQ(whandle(), dialog);
    }
}

TEST_F(Menus, ASelectFunctionRunsAMenuOfItsOwn)
{
    std::vector<int> seen;
    const auto ask = [&] {
        wopen({10, 0, 15, 30}, BoxType::Single, 0x70, 0x70);
        seen.push_back(RunButtons(0));
        wclose();
        seen.insert(seen.end(), {wmenuicurr()->Tag, ActiveWindow() != nullptr, wmenuget()});
    };
    wmenubeg({0, 0, 3, 10}, BoxType::Single, 0x70, 0x70);
    wmenuitem(0, 0, "Stay", 'S', 10, 0, ask);
    wmenuitem(1, 0, "Leave", 'L', 20, ItemFlag::ClosesFirst, ask);
    wmenuend(10, MenuType::Vertical, 0, 0, Colours);
    // s runs ask while the menu's window is open, and b picks 2; l closes that window first, and c
    // picks 4. Hence the 1 and later the 0 for an active window.
    Press("sblc");
    EXPECT_EQ(wmenuget(), 20);
    EXPECT_EQ(seen, (std::vector{2, 10, 1, -1, 4, 20, 0, -1}));
}

TEST_F(Menus, ABadDefinitionFailsAndSpoilsNoLaterMenu)
{
    EXPECT_EQ(wmenuitem(0, 0, "x", 'x', 1), WinError::NoMenuBegun);
    wopen({0, 0, 5, 30}, BoxType::Single, 0x70, 0x70);
    wmenubegc();
    EXPECT_EQ(wmenubegc(), WinError::MenuOutOfOrder);
    wmenuitem(0, 0, "x", 'x', 1);
    EXPECT_EQ(wmenuend(2, 0, 0, 0, Colours), WinError::BadInitialTag);
    EXPECT_EQ(wmenuget(), MenuResult::Cancelled);
    EXPECT_EQ(_winfo.Error, WinError::MenuUnfinished);

    // The unfinished menu no longer stands in the way, so a new definition may begin here.
    wmenubegc();
    wmenuitem(0, 0, "x", 'x', 1, ItemFlag::Unselectable);
    wmenuend(1, MenuType::Vertical, 0, 0, Colours);
    EXPECT_EQ(wmenuget(), MenuResult::Cancelled);
    EXPECT_EQ(_winfo.Error, WinError::NothingSelectable);

    Press(Enter);
    EXPECT_EQ(RunButtons(0), 1);
}
