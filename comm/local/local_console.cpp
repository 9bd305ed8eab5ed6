#include "comm/local/local_console.h"

#include "records/support/format.h"
#include "window/keyboard/keyboard.h"

namespace {

constexpr int StatusRow = ScreenRows - 1;
constexpr TextAttribute StatusColour = Colour::White | Colour::OnBlue;
constexpr int NameColumn = 1, CityColumn = 24, LevelColumn = 45, TimeLeftColumn = 60, ClockColumn = 71;

constexpr unsigned BytesPerRefresh = 64;
constexpr KeyCode HangUpKey = Key::Alt('h');

// The board asks only in order to learn that ANSI is understood, and any answer tells it so.
constexpr std::string_view CursorReport = "\x1b[0;0h";

std::string BytesOf(KeyCode key)
{
    switch (key) {
    case Key::Up: return "\x1b[A";
    case Key::Down: return "\x1b[B";
    case Key::Right: return "\x1b[C";
    case Key::Left: return "\x1b[D";
    case Key::Home: return "\x1b[H";
    case Key::End: return "\x1b[K";
    case Key::Delete: return BytesOf(Key::Rubout); // as most terminals send it
    case HangUpKey: return "";
    default: break;
    }
    // A key that a terminal would send as no byte, such as PgUp or F1, must not arrive as a zero byte: the
    // editors take a zero for the first half of a PC key code and would swallow the key typed after it.
    const char character = CharacterOf(key);
    return character ? std::string(1, character) : std::string();
}

void ShowStatus(int column, std::string_view text)
{
    prints(StatusRow, column, StatusColour, text);
    videoupdate();
}

} // namespace

TScreen::~TScreen()
{
    CloseWindows();
}

bool TScreen::Initialize()
{
    CloseWindows();
    ClearInbound();
    CarrierUp = true;

    StatusLine = wopen({StatusRow, 0, StatusRow, WholeScreen.Right}, BoxType::None, StatusColour, StatusColour);
    for (const int field : {CityColumn, LevelColumn, TimeLeftColumn, ClockColumn})
        printc(StatusRow, field - 2, StatusColour, CharactersOf(BoxType::Single).Left);
    Window = wopen({0, 0, StatusRow - 1, WholeScreen.Right}, BoxType::None, Colour::LightGrey, Colour::LightGrey);
    videoupdate();
    return Window != NoWindow;
}

void TScreen::CloseWindows()
{
    for (const WindowHandle window : {Window, StatusLine}) {
        if (wactiv(window) == WinError::None)
            wclose();
    }
}

bool TScreen::Carrier()
{
    return CarrierUp && !TerminalLost();
}

// Keys are taken also while bytes wait, so that Alt-H works on a board that is not reading.
bool TScreen::BytesReady()
{
    Receive();
    return RxBytes() > 0;
}

uint8_t TScreen::ReadByte()
{
    if (RxBytes() > 0)
        return TCom::ReadByte();
    const KeyCode key = Carrier() ? TakeKey() : 0;
    return Carrier() ? static_cast<uint8_t>(CharacterOf(key)) : 0;
}

size_t TScreen::ReadBytes(std::span<char> destination)
{
    while (RxBytes() < destination.size() && RxBytes() < RxCapacity && kbmhit())
        QueueInput(BytesOf(TakeKey()));
    const size_t count = PeekBytes().copy(destination.data(), destination.size());
    SkipBytes(count);
    return count;
}

void TScreen::Receive()
{
    while (kbmhit()) {
        const KeyCode key = TakeKey();
        QueueInput(BytesOf(key));
    }
}

KeyCode TScreen::TakeKey()
{
    const KeyCode key = NextKey();
    CarrierUp &= key != HangUpKey;
    return key;
}

TCom::Wakeup TScreen::PrepareToSleep(Deadline deadline)
{
    // Never for long: a terminal that was lost a moment ago cannot wake anyone.
    const Deadline latest = std::min(deadline, TimerSet(kbmhit() ? 0 : OneSecond));
    return {KeyboardDescriptor(), latest};
}

void TScreen::BufferByte(uint8_t byte)
{
    if (Display.Draw(static_cast<char>(byte)) == AnsiWindow::Request::CursorPosition) {
        ClearInbound();
        QueueInput(CursorReport);
    }
    if (++OutputCount % BytesPerRefresh == 0)
        videoupdate();
}

void TScreen::BufferBytes(std::string_view bytes)
{
    for (const char byte : bytes)
        BufferByte(static_cast<uint8_t>(byte));
}

void TScreen::UnbufferBytes()
{
    videoupdate();
}

void TScreen::Transmit(std::string_view bytes)
{
    BufferBytes(bytes);
    videoupdate();
}

void TScreen::SetName(std::string_view name)
{
    ShowStatus(NameColumn, Format("%-20.20s", name));
}

void TScreen::SetCity(std::string_view city)
{
    ShowStatus(CityColumn, Format("%-18.18s", city));
}

void TScreen::SetLevel(std::string_view level)
{
    ShowStatus(LevelColumn, Format("%-12.12s", level));
}

void TScreen::SetTimeLeft(uint32_t seconds)
{
    const uint32_t minutes = seconds / 60, hours = minutes / 60;
    // The forms differ in length, so each is padded to wipe the other.
    ShowStatus(TimeLeftColumn, Format("%-9s", hours == 0 ? Format("  %2d:%02d", minutes, seconds % 60)
                                                         : Format("%2d:%02d:%02d", hours, minutes % 60, seconds % 60)));
}

void TScreen::SetTime(time_t now)
{
    const std::tm local = LocalTime(now);
    ShowStatus(ClockColumn, Format("%2d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec));
}
