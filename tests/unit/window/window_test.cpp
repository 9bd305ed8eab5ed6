/*
 * Checks windows and text output by comparing cells on the screen with expected pictures. Sheet
 * opens a window whose look depends on nothing but its two fields, and Snapshot copies the screen,
 * so one stack can be built in two ways and compared cell by cell. The other tests use small
 * windows and read back rows, borders, the cursor or an attribute.
 */
#include "tests/support/screen.h"
#include "window/output.h"
#include "window/pane.h"

#include <random>

namespace {

using Windows = ScreenTest;
using Output = ScreenTest;

constexpr TextAttribute Plain = Colour::LightGrey;

std::vector<Cell> Snapshot()
{
    return wsave(WholeScreen).Cells;
}

struct Sheet {
    WindowHandle Open() const
    {
        const WindowHandle handle = wopen(Frame, BoxType::Double, Attribute, Attribute);
        // An attribute of 27 gives twenty times B and, as a multiple of 3, no shadow.
        wputs(std::string(20, static_cast<char>('A' + Attribute % 26)));
        if (Attribute % 3 != 0)
            wshadow(Colour::DarkGrey);
        return handle;
    }

    Rect Frame;
    TextAttribute Attribute;
};

} // namespace

TEST_F(Windows, AnyStackLooksAsIfItHadBeenOpenedInThatOrder)
{
    // The fixed seed and the plain remainder give the same windows on each run.
    std::mt19937 random(1);
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    WholeScreen.ForEach([&](int row, int column) { printc(row, column, below(256), static_cast<char>(below(256))); });
    const auto background = Snapshot();

    for (int round = 0; round < 20; ++round) {
        // Some reach over the edge of the screen.
        std::vector<std::pair<WindowHandle, Sheet>> stack;
        for (int count = 0; count < 5; ++count) {
            const int top = below(18), left = below(50);
            const Sheet sheet{{top, left, top + 3 + below(10), left + 5 + below(40)}, static_cast<uint8_t>(below(256))};
            stack.emplace_back(sheet.Open(), sheet);
        }
        for (int count = 0; count < 4; ++count) {
            const auto raised = stack.begin() + below(5);
            ASSERT_EQ(wactiv(raised->first), WinError::None);
            // Mirrors what wactiv does to the stacking order: raising B in A B C D E gives A C D E
            // B.
            std::rotate(raised, raised + 1, stack.end());
        }
        wclose();
        stack.pop_back();
        const auto shuffled = Snapshot();

        wcloseall();
        ASSERT_TRUE(Snapshot() == background);
        for (const auto& [handle, sheet] : stack)
            sheet.Open();
        ASSERT_TRUE(Snapshot() == shuffled);
        wcloseall();
    }
}

TEST_F(Windows, FailuresSayWhy)
{
    EXPECT_EQ(wclose(), WinError::NoWindow);
    EXPECT_EQ(wcloseall(), WinError::NoWindow);
    EXPECT_EQ(wputs("x"), WinError::NoWindow);
    EXPECT_EQ(wopen({5, 5, 5, 5}, BoxType::Double, Plain, Plain), NoWindow);
    EXPECT_EQ(_winfo.Error, WinError::Coordinates);
    // The frame is as bad as before, so BadBoxType shows that the box type is checked ahead of the
    // coordinates.
    EXPECT_EQ(wopen({5, 5, 5, 5}, static_cast<BoxType>(6), Plain, Plain), NoWindow);
    EXPECT_EQ(_winfo.Error, WinError::BadBoxType);

    const WindowHandle closed = wopen({5, 5, 5, 5}, BoxType::None, Plain, Plain);
    wclose();
    wopen({0, 0, 2, 6}, BoxType::Single, Plain, Plain);
    EXPECT_EQ(wactiv(closed), WinError::NotFound);
    EXPECT_EQ(wgotoxy(1, 0), WinError::Coordinates);
    EXPECT_EQ(wcenters(0, Plain, "abcdef"), WinError::TooLong);
    EXPECT_EQ(wprints(0, 2, Plain, "abcdef"), WinError::TooLong);
    // Five columns lie inside the border. wprints starts at column 2 and writes the three letters
    // that fit, although it reports TooLong; the blanks before them show that wcenters wrote
    // nothing there.
    EXPECT_EQ(ScreenRow(1), "│  abc│");
}

TEST_F(Windows, LinesJoinTheirOwnStyleOnly)
{
    wopen({0, 0, 6, 12}, BoxType::Single, Plain, Plain);
    whline(1, 0, 11, BoxType::Single, Plain);
    wvline(0, 2, 5, BoxType::Single, Plain);
    wvline(1, 5, 3, BoxType::Single, Plain);
    whline(3, 5, 3, BoxType::Single, Plain);
    wvline(0, 9, 5, BoxType::Double, Plain);
    // From column 7 just four of the nine cells fit; they are drawn although the call reports
    // Coordinates. The line meets the double upright as ╩ but does not join the single border.
    EXPECT_EQ(whline(4, 7, 9, BoxType::Double, Plain), WinError::Coordinates);
    EXPECT_EQ(ScreenText({0, 0, 6, 13}), (Strings{"┌──┬────────┐", //
                                                  "│  │      ║ │", //
                                                  "├──┼──┬───║─┤", //
                                                  "│  │  │   ║ │", //
                                                  "│  │  └── ║ │", //
                                                  "│  │    ══╩═│", //
                                                  "└──┴────────┘"}));
}

TEST_F(Windows, ATitleReplacesTheOldOne)
{
    wopen({0, 0, 2, 9}, BoxType::Single, Plain, Plain);
    // One window serves all the titles, so leftovers of a longer one would show. Of the eight
    // columns abc leaves five free, three of them on the left, and abcdef gives up the gap that ab
    // keeps from the corner.
    for (const auto& [title, position, border] : {
             std::tuple("far too long", TitlePosition::Right, "┌far too ┐"),
             {"ab", TitlePosition::Left, "┌─ab─────┐"},
             {"abc", TitlePosition::Centre, "┌───abc──┐"},
             {"ab", TitlePosition::Right, "┌─────ab─┐"},
             {"abcdef", TitlePosition::Left, "┌abcdef──┐"},
             {"abcdef", TitlePosition::Right, "┌──abcdef┐"},
         }) {
        wtitle(title, position, Plain);
        EXPECT_EQ(ScreenRow(0), border);
    }
}

TEST_F(Windows, APaneIsWrittenAndClosedBeneathADialog)
{
    std::optional<Pane> pane(std::in_place, Rect{0, 0, 1, 9}, Plain, 10, Pane::Start::AtTop);
    const WindowHandle dialog = wopen({0, 4, 2, 6}, BoxType::Single, Plain, Plain);
    pane->AddLine("0123456789 and more");
    // Through wputs, ESC E W would clear the window, but a pane shows the ESC as a blank. The
    // literal is split because E is a hex digit and would extend \x1b.
    pane->AddLine("a\x1b"
                  "EW\r\nb");
    EXPECT_EQ(ScreenText({0, 0, 2, 12}), (Strings{"0123┌─┐789", "a EW│ │", "    └─┘"}));
    EXPECT_EQ(ScreenCursor(), (ScreenPoint{1, 5}));

    // Closing the pane must also remove it from what reappears when the dialog above it closes.
    pane.reset();
    EXPECT_EQ(whandle(), dialog);
    wclose();
    EXPECT_EQ(ScreenText(), Strings(ScreenRows));
}

TEST_F(Output, TheCursorWrapsScrollsAndObeysCodes)
{
    // The inside is three rows of ten columns. A backspace in column 0 goes to column 9, in the
    // row above if there is one, so "\bx" ends the first row with x. Row 9, from \033R\011, lies
    // outside and is ignored, which leaves y right behind x.
    const std::pair<std::string, Strings> cases[]{
        {"ab\tc\td", {"ab      c", "d", ""}},          {"\bx", {"         x", "", ""}},
        {"a\nb\b\bc\a", {"a        c", "b", ""}},      {"abc\rX", {"Xbc", "", ""}},
        {"1\n2\n0123456789", {"2", "0123456789", ""}}, {"\033R\002\033C\003x\033R\011y", {"", "", "   xy"}},
        {"\033D-\004\033Z\033E?", {"----Z", "", ""}},  {"abc\ndef\nghi\033R\001\033C\001\033ES", {"abc", "d", ""}},
        {"abc\ndef\033EWx\033", {"x", "", ""}},        {"x\033D", {"x", "", ""}},
    };
    wopen({1, 1, 5, 12}, BoxType::Single, Plain, Plain);
    for (const auto& [text, rows] : cases) {
        wclear();
        EXPECT_EQ(wputs(text), WinError::None);
        EXPECT_EQ(ScreenText({2, 2, 4, 11}), rows) << text;
    }

    wscroll(1, Scroll::Down);
    EXPECT_EQ(ScreenText({2, 1, 4, 3}), (Strings{"│", "│x", "│"}));
}

TEST_F(Output, CodesInOneRunWorkFromTheSameAttribute)
{
    wopen({0, 0, 0, 9}, BoxType::None, Plain, Plain);
    for (const auto& [codes, attribute] : {std::pair("\033A\x1F", 0x1F),
                                           {"\033A\x1F\033I", 0x2C},
                                           {"\033+\033+", 0x26},
                                           {"\033B\x7F", 0x74},
                                           {"\033F\x7F", 0x27},
                                           {"\033X", 0x42},
                                           {"\033L", 0xA4}}) {
        wtextattr(0x24);
        wprintf("\r%sx", codes);
        EXPECT_EQ(CellAt(0, 0).Attribute, attribute) << codes;
    }
}
