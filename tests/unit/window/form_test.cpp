/*
 * Feeds keys to a form and checks both the strings it fills and what it shows. A form is begun,
 * fields are defined on strings that must live until winpread returns, and the keys are queued
 * beforehand, because winpread runs until one of them ends the form. Results are padded with
 * blanks to the length of the field's format.
 */
#include "records/support/text.h"
#include "tests/support/screen.h"
#include "window/controls/form.h"

namespace {

using namespace Key;
using enum FieldType;
using enum FieldMode;

class Forms : public ScreenTest {
protected:
    Forms() { wopen({0, 0, 9, 39}, BoxType::None, Colour::LightGrey, Colour::LightGrey); }

    static void Begin() { winpbeg(Colour::White, Colour::Yellow); }
};

} // namespace

TEST_F(Forms, EditingOneField)
{
    // In Replace mode the first character typed clears the field, unless another key came before
    // it. A full field overwrites its last place, so "abcde" in three places gives "abe". In a
    // format, quoted text is not stored, <> lists what is taken and [] what is refused. Decimal
    // text leaves out the point: 07 . 5 in 999.99 gives "  750", which is 7.50.
    const struct {
        std::string Format;
        FieldType Type;
        FieldMode Mode;
        std::string Before;
        Keys Typed;
        std::string After;
    } cases[]{
        {"?????", Plain, Replace, "abc", {"12"}, "12   "},
        {"?????", Plain, Replace, "abc", {Home, "x"}, "xabc "},
        {"?????", Plain, Replace, "abc", {Rubout, "x"}, "abx  "},
        {"?????", Plain, Replace, "abc", {"\x12"}, "     "},
        {"?????", Plain, Empty, "abc", {"a", KeyCode{0xE4}, "b"}, "ab   "},
        {"???", Plain, Edit, "too long", {}, "too"},
        {"???", Plain, Empty, "", {"abcde"}, "abe"},
        {"?????", Plain, Edit, "abc", {Insert, "x", Right, Backspace}, "x c  "},
        {"?????", Plain, Edit, "abc", {Backspace, Delete, End, "x", End, "y"}, "bcx y"},
        {"?????", Plain, Edit, "abc", {Right, CtrlU, "x", CtrlR}, "abc  "},
        {"?????????", Plain, Edit, "ab  cd ef", {CtrlRight, CtrlT}, "ab  ef   "},
        {"?????????", Plain, Edit, "ab  cd ef", {End, CtrlLeft, CtrlBackspace}, "abef     "},
        {"MMMMMMMMMM", Plain, Empty, "", {"jOHN 3smith"}, "John Smith"},
        {"??L", Upper, Empty, "", {"abc"}, "ABC"},
        {"FFWW", Plain, Empty, "", {"*?;/ab;*?"}, "ab*?"},
        {"'(' <abc> [0-] \")\" H", Plain, Empty, "", {"xb0-1gF"}, "b1F"},
        {"????", Password, Empty, "", {"p@!x"}, "p@!x"},
        {"999.99", Decimal, Edit, "52", {}, " 5200"},
        {"999.99", Decimal, Replace, "12345", {}, "12345"},
        {"999.99", Decimal, Replace, "12345", {"07", ScanFullStop, "5"}, "  750"},
        {"999.99", Decimal, Edit, "12345", {Right, Right}, " 1200"},
    };
    for (const auto& test : cases) {
        std::string text = test.Before;
        Begin();
        ASSERT_EQ(winpdef(0, 0, text, test.Format, test.Type, test.Mode), WinError::None) << test.Format;
        Press(test.Typed);
        Press(Enter);
        EXPECT_EQ(winpread(), WinError::None) << test.After;
        EXPECT_EQ(text, test.After);
    }
}

TEST_F(Forms, ALongFieldShowsWhatIsTypedIntoItFromItsFirstCharacter)
{
    // The 5 given to winpbeg narrows the field: "hello.txt" shows only its last four characters,
    // while "hel" typed over a longer text shows from its start.
    for (const auto& [before, typed, shown] : {std::tuple("", "hel", "  hel"),
                                               {"", "hello.txt", "  .txt"},
                                               {"old", "hel", "  hel"},
                                               {"a longer text", "hel", "  hel"}}) {
        std::string text = before, whileTyping;
        winpbeg(Colour::White, Colour::Yellow, 5);
        // Called on Enter with the form still up, which gives a look at the screen; 0 accepts the
        // text.
        winpdef(0, 2, text, std::string(40, '?'), Plain, Replace, [&](std::string_view) {
            whileTyping = ScreenRow(0);
            return 0;
        });
        Press(typed, Enter);
        EXPECT_EQ(winpread(), WinError::None);
        EXPECT_EQ(whileTyping, shown) << typed;
        EXPECT_EQ(TrimRight(text, " "), typed);
    }
}

TEST_F(Forms, MovingBetweenFields)
{
    // Tab wraps round from the last field to the first, and "12345" runs over into the second. Up
    // from the third reaches the second, then has no row above to go to, so 2 and 3 land together.
    // CtrlY clears from the cursor through all later fields.
    const std::pair<Keys, Strings> cases[]{
        {{"1", Enter, "2", Tab, "3", Tab, "4"}, {"4  ", "2  ", "3  "}},
        {{"12345"}, {"123", "45 ", "ef "}},
        {{ShiftTab, "1", Up, "2", Up, "3"}, {"ab ", "23 ", "1  "}},
        {{Down, "1"}, {"ab ", "cd ", "1f "}},
        {{Home, Left, "1", CtrlHome, "2"}, {"2b ", "cd ", "ef1"}},
        {{Right, "1", Home, Backspace, "2"}, {"ab2", "1d ", "ef "}},
        {{Left, CtrlY}, {"a  ", "   ", "   "}},
    };
    for (const auto& [keys, after] : cases) {
        Strings texts{"ab", "cd", "ef"};
        Begin();
        winpdef(0, 0, texts[0], "???", Plain, Replace);
        winpdef(0, 10, texts[1], "???", Plain, Replace);
        winpdef(2, 9, texts[2], "???", Plain, Replace);
        Press(keys);
        Press(CtrlEnter);
        EXPECT_EQ(winpread(), WinError::None);
        EXPECT_EQ(texts, after);
    }
}

TEST_F(Forms, AnInvalidFieldKeepsTheCursorOnItsError)
{
    std::string digits, word;
    Begin();
    winpdef(0, 0, digits, "###", Plain, Empty);
    // Gives the place of the error counted from 1; with no x, npos + 1 wraps round to 0, which
    // means valid.
    winpdef(1, 0, word, "????", Plain, Empty,
            [](std::string_view text) { return static_cast<int>(text.find('x') + 1); });
    // Tab is refused while a place of ### is empty, and the cursor goes there, so 3 makes 123. In
    // the same way b lands on the x of "axc".
    Press("12", Home, Tab, "3", "axc", Enter, "b", Enter);
    EXPECT_EQ(winpread(), WinError::None);
    EXPECT_EQ(digits + word, "123abc ");
}

TEST_F(Forms, EscapeStoresNothingAndAPasswordIsNeverShown)
{
    std::string phone = "555", password = "secret";
    Strings whileTyping;
    Begin();
    winpdef(0, 0, phone, "'Tel: 'TTTT", Plain, Replace);
    winpdef(1, 0, password, "??????", Password, Replace, [&](std::string_view) {
        whileTyping = ScreenText({0, 0, 1, 39});
        // Refusing the text keeps the form open, so that Esc is what ends it.
        return 1;
    });
    Press("1", Tab, "new", Enter, Esc);
    EXPECT_EQ(winpread(), WinError::Escape);
    EXPECT_EQ(whileTyping, (Strings{"Tel: 1", "***"}));
    EXPECT_EQ(ScreenText({0, 0, 1, 39}), (Strings{"Tel: 555", ""}));
    EXPECT_EQ(phone + password, "555 secret");
}

TEST_F(Forms, BadDefinitionsAreRefused)
{
    std::string text;
    EXPECT_EQ(winpdef(0, 0, text, "?", Plain, Edit), WinError::NoFormBegun);
    Begin();
    // These have no place to type in, a quote or list left open, two points, or an unknown letter.
    for (const char* format : {"", "'text'", "?'open", "<ab", "9.9.9", "?z"})
        EXPECT_EQ(winpdef(0, 0, text, format, Plain, Edit), WinError::BadFormat) << format;
    EXPECT_EQ(winpdef(10, 0, text, "?", Plain, Edit), WinError::Coordinates);
    EXPECT_EQ(winpread(), WinError::NoFields);
}
