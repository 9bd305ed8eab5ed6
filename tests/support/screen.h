#pragma once

// For tests that draw. No terminal is started: they read the screen in memory and queue the keys. When the
// keys run out, every wait for one gives Esc.

#include "tests/support/fixtures.h"
#include "window/keyboard/keyboard.h"
#include "window/screen/code_page.h"
#include "window/window.h"

// Starts with a blank screen, no window and no key.
class ScreenTest : public testing::Test {
protected:
    ScreenTest()
    {
        wcloseall();
        fill_(WholeScreen, ' ', Colour::LightGrey);
        while (kbmhit())
            NextKey();
    }
};

// Keys, and texts that stand for their characters: Press(Key::Home, "abc", Key::Enter).
struct Keys : std::vector<KeyCode> {
    template <typename... Parts>
    Keys(const Parts&... parts)
    {
        (Add(parts), ...);
    }

private:
    void Add(KeyCode key) { push_back(key); }
    void Add(std::string_view text) { insert(end(), text.begin(), text.end()); }
};

template <typename... Parts>
void Press(const Parts&... parts)
{
    for (const KeyCode key : Keys(parts...))
        kbput(key);
}

// The rows of a part of the screen as UTF-8, without their trailing blanks.
inline Strings ScreenText(Rect area = WholeScreen)
{
    Strings rows(area.Height());
    area.ForEach([&](int row, int column) {
        const char16_t glyph = UnicodeOf(CellAt(row, column).Character);
        std::string& text = rows[row - area.Top];
        if (glyph < 0x80)
            text += static_cast<char>(glyph);
        else if (glyph < 0x800)
            text += {static_cast<char>(0xC0 | glyph >> 6), static_cast<char>(0x80 | (glyph & 0x3F))};
        else
            text += {static_cast<char>(0xE0 | glyph >> 12), static_cast<char>(0x80 | (glyph >> 6 & 0x3F)),
                     static_cast<char>(0x80 | (glyph & 0x3F))};
    });
    for (std::string& text : rows)
        text.erase(text.find_last_not_of(' ') + 1);
    return rows;
}

inline std::string ScreenRow(int row)
{
    return ScreenText({row, 0, row, WholeScreen.Right}).front();
}
