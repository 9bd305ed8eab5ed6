/*
 * Uses the local screen and keyboard as if they were a caller's terminal. Text sent to the console
 * is drawn, with its ANSI sequences carried out, and is checked on the screen; pressed keys come
 * back as the bytes a terminal would send. The session ends by Alt-H or when the console is
 * destroyed.
 */
#include "comm/local/local_console.h"
#include "tests/support/screen.h"

namespace {

class LocalConsole : public ScreenTest {
protected:
    void SetUp() override { ASSERT_TRUE(Console->Initialize()); }

    std::string Received()
    {
        std::string bytes;
        while (Console->BytesReady())
            bytes += static_cast<char>(Console->ReadByte());
        return bytes;
    }

    // An optional, so that a test can end the session early and look at the screen it leaves.
    std::optional<TScreen> Console{std::in_place};
};

} // namespace

TEST_F(LocalConsole, DrawsAnsiText)
{
    // The second case counts from 1: 3;5 puts x in row 2, column 4. Two up and three left lead to
    // column 2 for y, then one down and one right to column 4 for z. In the last case, moves stop
    // at the edge, an unknown sequence is swallowed and an unfinished one gives way to the next.
    const std::pair<std::string, Strings> cases[]{
        {"ab\r\ncd\033[Hx", {"xb", "cd", ""}},
        {"\033[3;5Hx\033[2A\033[3Dy\033[B\033[Cz", {"  y", "    z", "    x"}},
        {"abcd\033[1;3f\033[K\033[J", {"ab", "", ""}},
        {"old\033[2Jnew", {"new", "", ""}},
        {"a\033[255D\033[9Ab\033c\033[5zd\033[1\033[2Ce", {"bcd  e", "", ""}},
    };
    for (const auto& [text, rows] : cases) {
        Console->SendBytes("\f" + text);
        EXPECT_EQ(ScreenText({0, 0, 2, 79}), rows) << text;
    }
}

TEST_F(LocalConsole, Colours)
{
    // ANSI numbers red 1 and blue 4, the screen attribute the other way round. So 1;31;44 is blue
    // 1 in the high digit, and red 4 plus 8 for bold in the low one: 0x1C.
    for (const auto& [styles, attribute] : {std::pair("1;31;44", 0x1C),
                                            {"33", 0x0E},
                                            {"41;43", 0x07},
                                            {"5;39;49", 0xE6},
                                            {"7;38", 0x00},
                                            {"0;0;0;0;0;0;0;0;0;3;2;", 0x02}}) {
        Console->BufferBytes(Format("\f\033[m\033[%smx", styles));
        EXPECT_EQ(CellAt(0, 0), (Cell{'x', static_cast<TextAttribute>(attribute)})) << styles;
    }
}

// A key may give several bytes, and a read may stop between them: after the 27 of Up, its "[A"
// still comes before later keys. Keys without a sequence send nothing.
TEST_F(LocalConsole, KeysArriveAsFromATerminalUntilAltH)
{
    Press(Key::Up);
    ASSERT_EQ(Console->ReadByteUntil(Never), 27);
    Press(Key::End, Key::Delete, "a");
    EXPECT_EQ(Received(), "[A\033[K\177a");

    Press(Key::PageUp, Key::F1, Key::Insert, Key::Alt('x'), "b");
    EXPECT_EQ(Received(), "b");

    Press(Key::Home, Key::Delete, Key::Left);
    std::string part(4, ' ');
    EXPECT_EQ(Console->ReadBytes(part), 4);
    EXPECT_EQ(part + Received(), "\033[H\177\033[D");

    Console->SendBytes("\033[6n");
    EXPECT_EQ(Received(), "\033[0;0h");

    EXPECT_TRUE(Console->Carrier());
    Press(Key::Alt('h'));
    // Without a carrier the wait has to end by itself, even though it has no time limit.
    EXPECT_FALSE(Console->WaitForBytes(Never));
    EXPECT_FALSE(Console->Carrier());
}

TEST_F(LocalConsole, TheStatusLineOutlastsScrollingAndGoesWithTheSession)
{
    Console->SetName("A name of more than twenty characters");
    Console->SetCity("Bologna");
    Console->SetLevel("Sysop");
    Console->SetTime(FromLocalTime({.tm_sec = 3, .tm_min = 5, .tm_hour = 9, .tm_mday = 1, .tm_year = 97}));
    Console->SetTimeLeft(3600);
    // More line feeds than the screen has rows, so the text scrolls while row 24 must stay.
    Console->SendBytes(std::string(30, '\n'));
    EXPECT_EQ(ScreenRow(24), " A name of more than  │ Bologna            │ Sysop        │  1:00:00 │  9:05:03");
    Console->SetTimeLeft(3599);
    EXPECT_EQ(ScreenText({24, 58, 24, 69}).front(), "│   59:59  │");

    Console.reset();
    EXPECT_EQ(ScreenText(), Strings(ScreenRows));
}
