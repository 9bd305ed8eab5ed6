#include "window/window.h"

#include <algorithm>

WindowState _winfo;

namespace {

constexpr int ShadowWidth = 2;
constexpr size_t HelpStackDepth = 20;

void CastShadow(WindowRecord& window)
{
    if (!window.Shadow)
        return;
    const auto [top, left, bottom, right] = window.Frame;
    for (const Rect area : {Rect{top + 1, right + 1, bottom, right + ShadowWidth},
                            Rect{bottom + 1, left + ShadowWidth, bottom + 1, right + ShadowWidth}}) {
        window.BeneathShadow.push_back(wsave(area));
        area.ForEach([&](int row, int column) {
            const Cell cell = CellAt(row, column);
            printc(row, column, *window.Shadow | (cell.Attribute & Colour::Blink), cell.Character);
        });
    }
}

void LiftShadow(WindowRecord& window)
{
    std::ranges::for_each(window.BeneathShadow, wrestore);
    window.BeneathShadow.clear();
}

void SwapWithScreen(SavedBlock& block)
{
    SavedBlock shown = wsave(block.Area);
    wrestore(block);
    block = std::move(shown);
}

// Takes the active window off the screen and the stack, to the front of `lifted`.
void LiftOne(std::list<WindowRecord>& lifted)
{
    LiftShadow(_winfo.Windows.back());
    SwapWithScreen(_winfo.Windows.back().Beneath);
    lifted.splice(lifted.begin(), _winfo.Windows, std::prev(_winfo.Windows.end()));
}

std::list<WindowRecord> LiftAllAbove(WindowHandle handle)
{
    std::list<WindowRecord> lifted;
    while (_winfo.Windows.back().Handle != handle)
        LiftOne(lifted);
    return lifted;
}

void PutBack(std::list<WindowRecord>& lifted)
{
    for (WindowRecord& window : lifted) {
        SwapWithScreen(window.Beneath);
        CastShadow(window);
    }
    _winfo.Windows.splice(_winfo.Windows.end(), lifted);
}

void ShowActiveCursor()
{
    if (const WindowRecord* window = ActiveWindow())
        gotoxy_(window->Cursor.Row, window->Cursor.Column);
}

// How far from the upper left corner a title starts in a border that has `room` for it.
int TitleOffset(int room, int length, TitlePosition position)
{
    const int spare = std::max(room - length, 0);
    const int margin = spare > 2 ? 1 : 0;
    switch (position) {
    case TitlePosition::Left: return margin;
    case TitlePosition::Centre: return spare >= 2 ? room / 2 - length / 2 : 0;
    default: return spare - margin;
    }
}

} // namespace

WindowRecord* ActiveWindow()
{
    return _winfo.Windows.empty() ? nullptr : &_winfo.Windows.back();
}

WindowHandle wopen(Rect frame, BoxType type, TextAttribute boxAttribute, TextAttribute windowAttribute)
{
    if (!IsBoxType(type) || std::min(frame.Height(), frame.Width()) <= BorderWidth(type)) {
        Outcome(IsBoxType(type) ? WinError::Coordinates : WinError::BadBoxType);
        return NoWindow;
    }

    WindowRecord& window = _winfo.Windows.emplace_back(WindowRecord{.Handle = ++_winfo.LastHandle,
                                                                    .Frame = frame,
                                                                    .Box = type,
                                                                    .BoxAttribute = boxAttribute,
                                                                    .WindowAttribute = windowAttribute,
                                                                    .CursorAttribute = windowAttribute,
                                                                    .Beneath = wsave(frame)});
    box_(frame, type, boxAttribute);
    fill_(window.Interior(), ' ', windowAttribute);
    window.Cursor = window.OnScreen(0, 0);
    ShowActiveCursor();
    Outcome(WinError::None);
    return window.Handle;
}

WinError wclose()
{
    return OnActiveWindow([](WindowRecord&) {
        std::list<WindowRecord> closed;
        LiftOne(closed);
        ShowActiveCursor();
        videoupdate();
        return WinError::None;
    });
}

WinError wcloseall()
{
    const FrozenScreen frozen;
    do
        wclose();
    while (ActiveWindow());
    return _winfo.Error;
}

WinError wactiv(WindowHandle handle)
{
    return OnActiveWindow([&](const WindowRecord& active) {
        if (active.Handle == handle)
            return WinError::None;
        if (!wfindrec(handle))
            return WinError::NotFound;

        std::list<WindowRecord> others = LiftAllAbove(handle), chosen;
        LiftOne(chosen);
        PutBack(others);
        PutBack(chosen);
        ShowActiveCursor();
        return WinError::None;
    });
}

WindowHandle whandle()
{
    const WindowRecord* window = ActiveWindow();
    Outcome(window ? WinError::None : WinError::NoWindow);
    return window ? window->Handle : NoWindow;
}

WindowRecord* wfindrec(WindowHandle handle)
{
    const auto found = std::ranges::find(_winfo.Windows, handle, &WindowRecord::Handle);
    return found == _winfo.Windows.end() ? nullptr : &*found;
}

bool wchkrow(int row)
{
    return !ActiveWindow() || row < 0 || row >= ActiveWindow()->Interior().Height();
}

bool wchkcol(int column)
{
    return !ActiveWindow() || column < 0 || column >= ActiveWindow()->Interior().Width();
}

bool wchkcoord(int row, int column)
{
    return wchkrow(row) || wchkcol(column);
}

SavedBlock wsave(Rect area)
{
    SavedBlock block{area};
    area.ForEach([&](int row, int column) { block.Cells.push_back(CellAt(row, column)); });
    return block;
}

void wrestore(const SavedBlock& block)
{
    auto cell = block.Cells.begin();
    block.Area.ForEach([&](int row, int column) { PutCell(row, column, *cell++); });
}

WinError wshadow(TextAttribute attribute)
{
    return OnActiveWindow([&](WindowRecord& window) {
        if (!window.Shadow) {
            window.Shadow = attribute;
            CastShadow(window);
        }
        return WinError::None;
    });
}

WinError wshadoff()
{
    return OnActiveWindow([](WindowRecord& window) {
        LiftShadow(window);
        window.Shadow.reset();
        return WinError::None;
    });
}

WinError wtitle(std::optional<std::string_view> title, TitlePosition position, TextAttribute attribute)
{
    return OnActiveWindow([&](WindowRecord& window) {
        const bool bordered = BorderWidth(window.Box) > 0;
        if (bordered && (!title || window.Title))
            box_(window.Frame, window.Box, window.BoxAttribute);
        if (bordered && title) {
            const Rect inside = window.Interior();
            const int offset = TitleOffset(inside.Width(), static_cast<int>(title->size()), position);
            prints(window.Frame.Top, inside.Left + offset, attribute, title->substr(0, inside.Width()));
        }
        window.Title = title;
        return WinError::None;
    });
}

WinError whelpush()
{
    return whelpushc(_winfo.HelpCategory);
}

WinError whelpushc(int category)
{
    if (!_winfo.HelpStack)
        return Outcome(WinError::NoHelp);
    if (_winfo.HelpStack->size() == HelpStackDepth)
        return Outcome(WinError::HelpStackFull);
    _winfo.HelpStack->push_back(category);
    return Outcome(WinError::None);
}

WinError whelpop()
{
    if (!_winfo.HelpStack)
        return Outcome(WinError::NoHelp);
    if (_winfo.HelpStack->empty())
        return Outcome(WinError::HelpStackEmpty);
    _winfo.HelpCategory = _winfo.HelpStack->back();
    _winfo.HelpStack->pop_back();
    return Outcome(WinError::None);
}

UncoveredWindow::UncoveredWindow(WindowHandle handle) : Found(wfindrec(handle) != nullptr)
{
    if (Found)
        Lifted = LiftAllAbove(handle);
}

UncoveredWindow::~UncoveredWindow()
{
    PutBack(Lifted);
    gotoxy_(Cursor.Row, Cursor.Column);
}
