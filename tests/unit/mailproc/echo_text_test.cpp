/*
 * Tests the lines that travel with an echo message: the SEEN-BY and PATH lists, the AREA line and
 * the tear line. Lists are read with inherited nets, kept as complete addresses, and shortened
 * again when they are written. EchoTrail takes both lists from a text, adds systems to them, and
 * appends them in one form for storage and another for export.
 */
#include "mailproc/echo/echo_text.h"
#include "tests/support/fixtures.h"

namespace {

Strings LinesOf(const TextLines& text)
{
    return {text.begin(), text.end()};
}

std::string ShortTexts(TKludges& list)
{
    std::string texts;
    // First and Next move the list's cursor, and Short is the current entry as abbreviated against
    // the one before it.
    for (bool more = list.First(); more; more = list.Next())
        texts += (texts.empty() ? "" : " ") + list.Short;
    return texts;
}

} // namespace

TEST(Kludges, WordsInheritAndEntriesAbbreviate)
{
    // A word without a net takes that of the word before it, zones are dropped, and an address is
    // kept only once. In "5/1 6/1 5/1 2" the 2 belongs to net 5. Sorted it follows 5/1 as a plain
    // "2", but in order of arrival it stands behind 6/1 and needs its net: "5/2".
    const struct {
        std::string_view Words, Sorted, AsAdded;
    } cases[] = {
        {"999/20 10 201/10", "201/10 999/10 20", "999/20 10 201/10"},
        {"999/10 20 .1 30.2 30", "999/10 20 .1 30 .2", "999/10 20 .1 30.2 30"},
        {"2:999/10 10 1:999/10  11", "999/10 11", "999/10 11"},
        {"998/7 999/0 5 0", "998/7 999/0 5", "998/7 999/0 5"},
        {"5/1 6/1 5/1 2", "5/1 2 6/1", "5/1 6/1 5/2"},
        {"65535/65535 1/1", "1/1 65535/65535", "65535/65535 1/1"},
    };
    for (const auto& [words, sorted, asAdded] : cases) {
        TKludges seenBy, path(TKludges::Order::AsAdded);
        seenBy.AddString(words);
        path.AddString(words);
        EXPECT_EQ(ShortTexts(seenBy), sorted);
        EXPECT_EQ(ShortTexts(path), asAdded);
    }
}

TEST(Kludges, CheckIgnoresTheZoneAndMovesTheCursor)
{
    TKludges list;
    list.AddString("2:999/10 20 20.1");
    // The point counts in a comparison, while zone and domain do not.
    EXPECT_FALSE(list.Check("2:999/10.1"));
    ASSERT_TRUE(list.Check("1:999/20@other"));
    // Removes the entry that Check found. 20.1 is then written with its node, since 20 no longer
    // precedes it.
    list.Delete();
    EXPECT_EQ(ShortTexts(list), "999/10 20.1");
}

TEST(EchoTrail, TakesOnlyTheFootAndInTextOrder)
{
    // The foot reaches up across the empty line to the last line of real text, so the 1/1 above
    // the quotation stays where it is.
    TextLines text{"SEEN-BY: 1/1", "quoted above",  "SEEN-BY: 999/20",   "",
                   "SEEN-BY: 5/5", "\1PATH: 9/9 8", "\1PATH: 7/7 999/20"};
    EchoTrail trail;
    trail.TakeFrom(text);
    trail.PassThrough({2, 999, 5, 1});
    trail.AppendStored(text);
    EXPECT_EQ(LinesOf(text),
              (Strings{"SEEN-BY: 1/1", "quoted above", "", "SEEN-BY: 5/5 999/5.1 20", "\1PATH: 9/9 8 7/7 999/20 5.1"}));
}

TEST(EchoTrail, ExportAbbreviatesAgainstWhatItWrites)
{
    EchoTrail trail;
    // Points are not exported, and net 30000, passed as the private net, is left out of SEEN-BY
    // but not of PATH. 200/7 must get its net in full, because the 200/5.1 before it is not
    // written.
    trail.SeenBy.AddString("100/1 200/5.1 200/7 30000/3");
    trail.Path.AddString("200/5.1 200/7 30000/3");
    TextLines text;
    trail.AppendExported(text, 30000);
    EXPECT_EQ(LinesOf(text), (Strings{"SEEN-BY: 100/1 200/7", "\1PATH: 200/7 30000/3"}));
}

TEST(EchoTrail, AFullLineIsContinuedWithTheNet)
{
    EchoTrail trail;
    // Fifteen of the sixteen nodes fill the first line to 70 characters, and another " 115" would
    // be too long.
    for (uint16_t node = 100; node <= 115; ++node)
        trail.SeenBy.Add({2, 9, node, 0});
    TextLines text;
    trail.AppendStored(text);
    EXPECT_EQ(LinesOf(text),
              (Strings{"SEEN-BY: 9/100 101 102 103 104 105 106 107 108 109 110 111 112 113 114", "SEEN-BY: 9/115"}));
}

TEST(EchoText, AreaAndTearLines)
{
    // The area line takes the place of the empty first line. Only the last tear line is replaced,
    // as the one above it is quoted text. Reading the tag trims it and puts it in capitals.
    TextLines text{"", "--- quoted", "--- editor", " * Origin: here"};
    EXPECT_FALSE(EchoTagOf(text));
    AddAreaLine(text, "echo1 ");
    ReplaceTearLine(text, "Mine %1");
    EXPECT_EQ(LinesOf(text), (Strings{"AREA:echo1 ", "--- quoted", "--- Mine 2.99.39", " * Origin: here"}));
    EXPECT_EQ(EchoTagOf(text), "ECHO1");

    TextLines stored{"\1MSGID: 1", "\1PID: x", "AREA:A", "text"};
    // The area line moves above the control lines, which keep their order.
    RaiseAreaLine(stored);
    EXPECT_EQ(LinesOf(stored), (Strings{"AREA:A", "\1MSGID: 1", "\1PID: x", "text"}));
}
