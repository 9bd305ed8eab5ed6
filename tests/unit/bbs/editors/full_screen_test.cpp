/*
 * Tests word wrapping on TWrappedText alone, then runs TFullScreenEditor on a scripted terminal.
 * The fixture sees the editor from two sides: Edited compares the lines it saves, Answer the exact
 * bytes it sends for one group of keys.
 */
#include "bbs/editors/full_screen.h"
#include "tests/unit/bbs/messages/area_fixture.h"

#include <random>

namespace {

Strings RowsOf(const TWrappedText& text, size_t count)
{
    Strings rows;
    while (rows.size() < count)
        rows.emplace_back(text.RowText(rows.size()));
    return rows;
}

TEST(WrappedText, BreaksBehindTheLastUsableBlank)
{
    // At width 8 an unbroken word fills a row, yet the eight characters of "one four" break behind
    // the blank. The early blank in "a cdefghi" is not used, and surplus blanks at a break, as in
    // "abcdefg   hi", vanish.
    const std::pair<TextLines, Strings> cases[] = {
        {{"one two", "six"}, {"one two", "six", ""}}, {{"one four"}, {"one ", "four", ""}},
        {{"abcdefghi"}, {"abcdefgh", "i", ""}},       {{"a cdefghi"}, {"a cdefgh", "i", ""}},
        {{"abcdefg   hi"}, {"abcdefg ", "hi", ""}},
    };
    for (const auto& [lines, rows] : cases)
        EXPECT_EQ(RowsOf(TWrappedText(lines, 8), rows.size()), rows);
}

TEST(WrappedText, StopsGrowingAtItsCapacity)
{
    // The text starts one character below its capacity: 'a' still goes in, 'b' is dropped, so the
    // line begins with "ax" and not "ab".
    TWrappedText text({std::string(32764, 'x')}, 79);
    text.Insert('a');
    text.Insert('b');
    EXPECT_EQ(text.Lines().First()->substr(0, 2), "ax");
}

TEST(WrappedText, ACharacterAppearsWhereTheCursorWasAfterAnyKeys)
{
    using T = TWrappedText;
    constexpr void (T::*Actions[])() = {&T::Left, &T::Right,   &T::Up,     &T::Down,      &T::Home,
                                        &T::End,  &T::NewLine, &T::Delete, &T::Backspace, &T::DeleteRow};
    std::mt19937 random(1);
    TWrappedText text({}, 8);
    for (int step = 0; step < 5000; ++step) {
        (text.*Actions[random() % std::size(Actions)])();
        // The marker has to be the only '#' in the text for find to prove anything, so each step
        // deletes it again.
        text.Insert('#');
        text.Left();
        const auto [row, column] = text.CursorPlace();
        ASSERT_EQ(text.RowText(row).find('#'), column) << step;
        text.Delete();
        if (random() % 4 != 0)
            text.Insert("ab "[random() % 3]);
    }
}

class FullScreen : public InArea {
protected:
    // The lines that are saved, each closed by '|'.
    std::string Edited(std::string_view keys, const TextLines& text = {"one", "three"})
    {
        std::optional<TextLines> edited;
        Do(keys, [&] { edited = TFullScreenEditor(Terminal, text, [&] { ++Headers; }).Run(); });
        return edited ? JoinText(*edited, "|") : "quit";
    }

    // What the terminal is sent in answer to `last`.
    std::string Answer(const TextLines& text, std::string_view before, std::string_view last)
    {
        std::string answer;
        // The callbacks fire while Run works through the queue: the first discards the opening
        // screen and the reply to `before`, the second keeps what `last` caused. The closing
        // Ctrl-Z stays out of the answer.
        Line.Feed(before).Wait(OneSecond).Then([&] { Line.TakeSent(); });
        Line.Feed(last).Wait(OneSecond).Then([&] { answer = Line.TakeSent(); });
        Line.Feed("\x1a");
        TFullScreenEditor(Terminal, text, [] {}).Run();
        return answer;
    }

    int Headers = 0;
};

TEST_F(FullScreen, TakesControlKeysExtendedKeysAndAnsiSequences)
{
    // In the second case Ctrl-D, Ctrl-X and Ctrl-S lead to column 0 of "three", where x goes in;
    // Ctrl-E then moves up to column 1 of "one", and y makes it "oyne".
    const std::pair<std::string, std::string> cases[] = {
        {"", "one|three||"},
        {"\x04\x18\x13x\x05y", "oyne|xthree||"},
        {"\0M\0P\0Kx\0Hy\0O\0S\0Gz"s, "zoynexthree||"},
        {"\x1b[C\x1b[1;2B\x1b[Dx\x1b[Ay\x1b[K!\x1b[H\x1b[3~", "yne!|xthree||"},
        // The keys of a VT terminal, and a cursor report; none of their bytes is text.
        {"\x1b[4~!\x1b[1~<\x1bOF>\x1bOH\x1b[3~\x1b[2~\x1b[5~\x1b[6~\x1b[6;1R\x1b[8~.\x1b[7~,", ",one!>.|three||"},
        {"\x04\x04\x11\x1b[2~sx", "xone|three||"},
        {"\x18\x18\x11"
         "d\x05!\x11\x13\x7f",
         "ne!|three||"},
        {"\b\x18\b\r\x81\x16\t", "one|\x81three||"},
        {"\x19", "three||"},
        {"\x18\x19x", "one|x||"},
        {"\x0bx\x11y", "xyone|three||"},
    };
    for (const auto& [keys, saved] : cases)
        EXPECT_EQ(Edited(keys + "\x1a"), saved) << keys;

    // Ctrl-K d saves without a Ctrl-Z. The literal is split because d would otherwise be read as a
    // hex digit of the escape.
    EXPECT_EQ(Edited("x\x0b"
                     "d",
                     {}),
              "x||");
    EXPECT_EQ(Edited("x\x0b\x11"), "quit");
}

TEST_F(FullScreen, HelpAndRepaintDrawAllAgain)
{
    PutDisplayFile("fshelp.bbs", "HELP");
    EXPECT_EQ(Edited("\x0e\x0b?\x0c\x1a"), "one|three||");
    EXPECT_EQ(Headers, 4);
    EXPECT_TRUE(Shows("HELP"));
    EXPECT_TRUE(Has(Answer({"one"}, "", "\x0c"), "\x1b[7;1f\x1b[Kone"));
}

TEST_F(FullScreen, SendsOnlyWhatChangedAndKeepsTheCursorInTheWindow)
{
    TextLines text;
    for (int number = 1; number <= 30; ++number)
        text.Add(Format("line %d", number));

    EXPECT_EQ(Answer(text, "\x18", "x"), "\x1b[8;1f\x1b[Kxline 2\x1b[8;2f");
    EXPECT_EQ(Answer(text, "", "\x18"), "\x1b[8;1f");

    const std::string toLastRow(17, '\x18');
    EXPECT_TRUE(Answer(text, toLastRow, "\x18").ends_with("\x1b[24;1f\x1b[Kline 19\x1b[24;1f"));
    const std::string toHiddenLine = toLastRow + "\x18" + std::string(17, '\x05');
    for (const std::string_view back : {"\x13", "\b"}) {
        const std::string answer = Answer(text, toHiddenLine, back);
        EXPECT_TRUE(answer.starts_with("\x1b[7;1f\x1b[Kline 1") && answer.ends_with("\x1b[7;7f")) << answer;
    }
}

TEST_F(FullScreen, ALostCarrierSavesNothing)
{
    Type("unfinished\x0b");
    EXPECT_FALSE(TFullScreenEditor(Terminal, {}, [] {}).Run());
}

} // namespace
