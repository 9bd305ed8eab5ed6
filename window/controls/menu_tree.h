#pragma once

// The menu trees that exist, as the code that defines them, runs them and reads keys for them sees them.

#include "window/controls/menu.h"

struct BarMenu {
    bool Is(unsigned type) const { return (Type & type) != 0; }

    bool OwnsWindow = true;
    Rect Frame;
    BoxType Box = BoxType::None;
    TextAttribute BoxAttribute = 0, WindowAttribute = 0;
    WindowHook Open;

    std::vector<BarItem> Items;
    unsigned Type = 0;
    int BarWidth = 0, TextPosition = 0;
    BarColours Colours;

    BarItem* Initial = nullptr;
    BarItem* Current = nullptr;
};

// Runs the selectable item of the newest tree that has this hot key. False when there is none.
bool RunHotKey(KeyCode key);

// Makes a menu the one that `wmenuicurr` looks at, for as long as it runs.
class RunningMenu {
public:
    explicit RunningMenu(BarMenu& menu);
    ~RunningMenu();
    RunningMenu(const RunningMenu&) = delete;
    RunningMenu& operator=(const RunningMenu&) = delete;

private:
    BarMenu* Outer;
};

// Calls an open or select function, and undoes what it did to the active window and the help category.
void CallHook(const WindowHook& hook);

// Shows a menu and obeys keys until it ends. The result is that of `wmenuget`.
int RunMenu(BarMenu& menu);
