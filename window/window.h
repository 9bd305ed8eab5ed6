#pragma once

// Overlapping windows on the screen. Each keeps the cells it covers and puts them back when it closes. The
// top one is the active window, on which all operations work, in coordinates that count from the upper left
// cell inside its border. Operations leave their outcome in `_winfo.Error`, and most also return it.

#include "window/screen/screen.h"

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class WinError {
    None = 0,
    Escape = 1, // the user backed out
    NotFound = 3,
    NoWindow = 4,
    Coordinates = 5,
    BadFormat = 6,
    NoFields = 7,
    TooLong = 8,
    BadBoxType = 9,
    NothingSelectable = 13,
    MenuOutOfOrder = 14,
    MenuUnfinished = 15,
    NoMenu = 16,
    NoMenuBegun = 17,
    NoFormBegun = 19,
    NoHelp = 20,
    HelpStackFull = 21,
    HelpStackEmpty = 22,
    BadDirectory = 23,
    BadInitialTag = 25,
};

// Positive, and never used twice.
using WindowHandle = int;
constexpr WindowHandle NoWindow = 0;

// What a menu or a list calls once its window is open, or when an item is chosen. May be empty.
using WindowHook = std::function<void()>;

enum class TitlePosition { Left = 1, Centre = 2, Right = 3 };

// A copy of a rectangle of the screen.
struct SavedBlock {
    Rect Area;
    std::vector<Cell> Cells;
};

struct InputForm;

constexpr int BorderWidth(BoxType type)
{
    return type == BoxType::None ? 0 : 1;
}

struct WindowRecord {
    Rect Interior() const { return Frame.Inset(BorderWidth(Box)); }
    ScreenPoint OnScreen(int row, int column) const { return {Interior().Top + row, Interior().Left + column}; }

    WindowHandle Handle = NoWindow;
    Rect Frame;
    BoxType Box = BoxType::None;
    TextAttribute BoxAttribute = 0, WindowAttribute = 0;
    TextAttribute CursorAttribute = 0; // of text written at the cursor
    ScreenPoint Cursor;                // absolute
    std::optional<std::string> Title;
    std::optional<TextAttribute> Shadow;
    SavedBlock Beneath; // while the window is lifted off the screen, this holds the window itself
    std::vector<SavedBlock> BeneathShadow;
    std::vector<std::shared_ptr<InputForm>> Forms; // the newest last
};

// There is one screen, so there is one of these.
struct WindowState {
    std::list<WindowRecord> Windows; // the active one last
    WindowHandle LastHandle = NoWindow;
    WinError Error = WinError::None;
    int HelpCategory = 0;                      // of the current field or menu item
    std::optional<std::vector<int>> HelpStack; // only in a program that has help
};

extern WindowState _winfo;

// Records the outcome of an operation, and passes it on.
inline WinError Outcome(WinError error)
{
    return _winfo.Error = error;
}

// Null when no window is open.
WindowRecord* ActiveWindow();

// Runs an operation that needs a window, and records its outcome.
template <typename Operation>
WinError OnActiveWindow(Operation operation)
{
    WindowRecord* window = ActiveWindow();
    return Outcome(window ? operation(*window) : WinError::NoWindow);
}

// Opens a window on top of the others. Returns NoWindow on failure.
WindowHandle wopen(Rect frame, BoxType type, TextAttribute boxAttribute, TextAttribute windowAttribute);
WinError wclose();
WinError wcloseall();
// Brings a window to the top.
WinError wactiv(WindowHandle handle);
WindowHandle whandle();
WindowRecord* wfindrec(WindowHandle handle);

// These are true for a position outside the active window.
bool wchkrow(int row);
bool wchkcol(int column);
bool wchkcoord(int row, int column);

SavedBlock wsave(Rect area);
void wrestore(const SavedBlock& block);

WinError wshadow(TextAttribute attribute);
WinError wshadoff();
// Without a title, the old one is removed.
WinError wtitle(std::optional<std::string_view> title, TitlePosition position, TextAttribute attribute);

// Lines join the border and the other lines of their own style.
WinError whline(int row, int column, int length, BoxType type, TextAttribute attribute);
WinError wvline(int row, int column, int length, BoxType type, TextAttribute attribute);

WinError whelpush();
WinError whelpushc(int category);
WinError whelpop();

// While one exists, the given window is the active one, because those above it are lifted off. They are put
// back afterwards, so a pane can be written to, or closed, without coming up through an open dialog.
class UncoveredWindow {
public:
    explicit UncoveredWindow(WindowHandle handle);
    ~UncoveredWindow();

    // False when there is no such window.
    explicit operator bool() const { return Found; }

private:
    FrozenScreen Frozen;
    ScreenPoint Cursor = ScreenCursor();
    bool Found;
    std::list<WindowRecord> Lifted;
};
