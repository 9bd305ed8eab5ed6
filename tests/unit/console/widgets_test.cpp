/*
 * Drives dialog fields, the security dialog and the colour picker with queued keys, then compares
 * the stored value and, where it matters, the row on the screen. A field works directly on the
 * variable it is given, so a test reads the result from that variable once the dialog has closed.
 */
#include "console/setup/common/colour_picker.h"
#include "console/setup/common/security.h"
#include "console/widgets/dialog.h"
#include "tests/unit/console/operator.h"

namespace {

class Widgets : public ScreenTest {
protected:
    // Runs a dialog of one field, and returns the field's row as it looked last.
    static std::string Edit(const FieldValue& value)
    {
        // Each redraw overwrites the row, so the last one stands. Columns 9 to 23 take in the
        // frame's right edge, which keeps the blanks at the end of the field in the text.
        std::string row;
        RunDialog({.Frame = {0, 0, 5, 23}, .Fields{{0, 1, "Name", 8, value}}, .Buttons = OkCancel(2), .Draw = [&] {
                       row = ScreenText({1, 9, 1, 23}).front();
                   }});
        return row;
    }

    // The field edits the local copy, which is then returned, so the caller can pass a temporary
    // and compare what became of it.
    template <typename T>
    static T Typed(T value, std::string_view text)
    {
        Fill(0, text);
        Edit(Number(value));
        return value;
    }
};

} // namespace

// Enter without a change and Esc after typing both leave the text as it was, down to its last
// blank. A real edit drops that trailing blank, but keeps the bytes that cannot be typed and the
// part beyond the 10 visible columns.
TEST_F(Widgets, ATextKeepsWhatTheFieldCannotShowOrType)
{
    const std::string stored = "\x01\xC4 longer than the field: ";
    std::string text = stored;
    Fill(0, "");
    Choose(0);
    Press("new", Key::Esc);
    Edit(Text(text, 10));
    EXPECT_EQ(text, stored);

    Choose(0);
    Press(Key::Home, Key::Right, Key::Right, Key::Delete, Key::Enter);
    Edit(Text(text, 10));
    EXPECT_EQ(text, "\x01\xC4longer than the field:");

    Choose(0);
    Press(Key::Home, "still ", Key::Enter);
    Edit(Text(text, 10));
    EXPECT_EQ(text, "still \x01\xC4longer than the field:");
}

// Columns 1 to 10 lie inside the frame and the field starts at 5, which leaves 6 cells: the last
// five characters and a free one for the cursor.
TEST_F(Widgets, ALongFieldScrollsInsideItsWindow)
{
    const DialogWindow window("", {0, 0, 2, 11});
    Press("0123456789abc", Key::Enter);
    EXPECT_EQ(ReadTextField(0, 4, "", {63}), "0123456789abc");
    EXPECT_EQ(ScreenRow(1), "║    89abc ║");
}

TEST_F(Widgets, APasswordTakesPunctuationAndIsNeverShown)
{
    FixedString<9> password;
    Fill(0, "a-b c!#8");
    EXPECT_EQ(Edit(Password(password, 31)), "********      ║");
    EXPECT_EQ(password, "a-b c!#8");
}

// 65536 and -1 do not fit into 16 unsigned bits, so the old 10 stays. Text counts up to its first
// letter, so "12ab" is 12 and "ab" is 0, while an untouched field keeps its value.
TEST_F(Widgets, ANumberThatDoesNotFitIsNotStored)
{
    EXPECT_EQ(Typed(le16(10), "65535"), 65535);
    EXPECT_EQ(Typed(le16(10), "65536"), 10);
    EXPECT_EQ(Typed(le16(10), "-1"), 10);
    EXPECT_EQ(Typed(le16(10), "12ab"), 12);
    EXPECT_EQ(Typed(le16(10), "ab"), 0);
    EXPECT_EQ(Typed(le32(1234567), ""), 1234567U);
    EXPECT_EQ(Typed(LittleEndian<int32_t>(0), "-4"), -4);
}

// Both start at 1:15, or 75 minutes. A lone "8" sets only the hour in the split form, 8 * 60 + 15
// = 495, but means 8:00 in the joined one, 480. Times out of range and blanks change neither.
TEST_F(Widgets, TimesOfDay)
{
    const struct {
        std::string_view Text;
        int Split, Joined; // in minutes
    } cases[] = {{"23:45", 1425, 1425}, {"8", 495, 480}, {"24:00", 75, 75}, {"2:60", 75, 75}, {" ", 75, 75}};
    for (const auto& [text, split, joined] : cases) {
        uint8_t hours = 1, minutes = 15;
        le16 afterMidnight = 75;
        for (const FieldValue& value : {TimeOfDay(hours, minutes), TimeOfDay(afterMidnight)}) {
            Fill(0, text);
            Edit(value);
        }
        EXPECT_EQ(hours * 60 + minutes, split) << text;
        EXPECT_EQ(afterMidnight, joined) << text;
    }
}

// 7 is not among the values of the cycle, so the field is blank and Enter leaves it alone. A
// counted list brings it back to one of its labels.
TEST_F(Widgets, AValueOutsideItsChoicesStaysUnlessTheyAreCounted)
{
    uint8_t value = 7;
    Choose(0);
    EXPECT_EQ(Edit(Cycle(value, {{0, "Off"}, {5, "On "}})), "              ║");
    EXPECT_EQ(value, 7);
    Choose(0);
    EXPECT_EQ(Edit(Counted(value, {"No ", "Yes", "Ask"})), "Ask           ║");
}

// A1 is bit 0 and D8 is bit 31, together 0x80000001. Cancelling the flags loses only them and the
// level of 20 is stored; cancelling the outer dialog drops confirmed flags as well.
TEST_F(Widgets, SecurityIsStoredOnlyWhenBothDialogsAreConfirmed)
{
    const auto edit = [](std::string_view flagsButton, std::string_view securityButton) {
        le16 level = 1;
        le32 flags, deny;
        Fill(0, "20");
        Choose(2);
        Choose(0);  // A1
        Choose(31); // D8
        Press(flagsButton, securityButton);
        CSecurityDlg(" Security ", level, flags, deny);
        return std::tuple<int, uint32_t, uint32_t>(level, flags, deny);
    };
    EXPECT_EQ(edit("o", "o"), std::tuple(20, 0U, 0x80000001U));
    EXPECT_EQ(edit("c", "o"), std::tuple(20, 0U, 0U));
    EXPECT_EQ(edit("o", "c"), std::tuple(1, 0U, 0U));
}

// The high digit is the row and the low one the column. From 0x07, Up has nowhere to go, Left
// gives 0x06 and Down 0x16. 0x7F is the opposite corner, where Down and Right do nothing. With no
// keys left the dialog is cancelled and returns no colour.
TEST_F(Widgets, TheColourPickerStaysOnItsGrid)
{
    Press(Key::Up, Key::Left, Key::Down, Key::Enter);
    EXPECT_EQ(CSelectColorDlg(0x07), 0x16);
    Press(Key::Down, Key::Right, Key::Enter);
    EXPECT_EQ(CSelectColorDlg(0x7F), 0x7F);
    EXPECT_EQ(CSelectColorDlg(0x07), std::nullopt);
}
