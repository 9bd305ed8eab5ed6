/*
 * Checks what the reader makes of stored messages: who the parties are, how header and text are
 * drawn, scrolled and exported, how many messages lie above a pointer, and how areas are picked.
 * Most tests post into ECHO and compare the screen or a returned text. Where a test needs a user,
 * it queues the keys first, because the call under test reads them while it runs.
 */
#include "reader/area_list.h"
#include "reader/screen.h"
#include "reader/shown_message.h"
#include "records/support/format.h"
#include "tests/unit/reader/reader_fixture.h"

namespace {

using Reading = ReaderTest;

TEST_F(Reading, TheTextNamesTheParties)
{
    // An Origin address wins over the MSGID, even when it stands on the line after. An internet
    // MSGID gives no address, so the header's own stay. Once the text supplies the sender's
    // address, the stored receiver address is dropped unless a To line gives one.
    const std::pair<TextLines, std::string> cases[] = {
        {{"Hello"}, "John Doe 1:1/1, All 1:1/2"},
        {{"\1MSGID: 2:2/2 1", " * Origin: My System (2:200/300) "}, "John Doe 2:200/300, All "},
        {{" * Origin: My System", "(2:200/300)", "SEEN-BY: 1/1"}, "John Doe 2:200/300, All "},
        {{"\1MSGID: 2:2/2 1"}, "John Doe 2:2/2, All "},
        {{"\1MSGID: <1@host> 1"}, "John Doe 1:1/1, All 1:1/2"},
        {{"\1From: Jo <jdoe>"}, "Jo jdoe, All "},
        {{"\1To: al@b (Al)", "\1From: \"Jo\" <jo@a>"}, "Jo jo@a, Al al@b"},
    };
    for (const auto& [text, parties] : cases) {
        const MessageHeader shown = ShownHeader(FromJohn(), text);
        EXPECT_EQ(Format("%s %s, %s %s", shown.From, shown.FromAddress, shown.To, shown.ToAddress), parties);
    }
}

TEST_F(Reading, ShowsTheHeaderAndColoursTheLines)
{
    const ReaderArea area(Cfg, "ECHO");
    const uint32_t number =
        Post(area, {"\1PID: x", " JD> quoted", "1234567> plain", "----", "--- tear", " * Origin: A (2:2/2)"});
    // The name is passed in another case than the header's; the From field at row 3 is expected
    // white all the same.
    TShownMessage(*area.Msg, number, true).Display("john doe");

    EXPECT_EQ(ScreenText({2, 10, 5, 78}),
              (Strings{"1 of 1 (0 left)", "John Doe                       2:2/2             05 Dec 1998 13:05:09",
                       "All                                              06 Dec 1998  7:00:00", "Pears"}));
    EXPECT_EQ(CellAt(3, 10).Attribute, Colour::White);
    // One colour for each of the six lines. Seven characters before the > are too many for a
    // quote, and four dashes are no tear line, so both get the plain 0x07.
    std::vector<int> colours;
    for (int row = 7; row < 13; ++row)
        colours.push_back(CellAt(row, 0).Attribute);
    EXPECT_EQ(colours, (std::vector{0x03, 0x0E, 0x07, 0x07, 0x0F, 0x0F}));

    // No message has number 99: the position reads 0 and the header and text rows stay blank.
    TShownMessage(*area.Msg, 99, true).Display("");
    EXPECT_EQ(ScreenText({2, 0, 7, 79}), (Strings{"          0 of 1 (1 left)", "", "", "", "", ""}));
}

TEST_F(Reading, ScrollsNoFurtherThanTheText)
{
    const ReaderArea area(Cfg, "ECHO");
    TextLines text{"\1PID: hidden"};
    for (int line = 1; line <= 20; ++line)
        text.Add(std::to_string(line));
    TShownMessage message(*area.Msg, Post(area, text), false);

    using M = TShownMessage;
    const std::pair<void (M::*)(), std::string> steps[] = {
        {&M::LineUp, "1"}, {&M::LineDown, "2"}, {&M::PageDown, "19"}, {&M::PageDown, "19"}, {&M::PageUp, "2"},
        {&M::PageUp, "1"}, {&M::End, "4"},      {&M::LineDown, "4"},  {&M::Home, "1"},
    };
    for (const auto& [step, topLine] : steps) {
        (message.*step)();
        message.Display("");
        EXPECT_EQ(ScreenRow(TextArea.Top), topLine);
    }
}

TEST_F(Reading, ExportsWhatIsShown)
{
    const ReaderArea area(Cfg, "ECHO");
    const uint32_t number = Post(area, {"\1MSGID: 2:2/2 00000001", "Text"});
    // Seven characters and 72 line characters make the title 79 wide, like the closing rule.
    const std::string head = "\xC4 ECHO " + std::string(72, '\xC4') +
                             "\n     Msg: 1 of 1\n"
                             "    From: John Doe                       2:2/2            05 Dec 1998 13:05:09\n"
                             "      To: All                                             06 Dec 1998  7:00:00\n"
                             " Subject: Pears\n" +
                             std::string(79, '\xC4') + "\n";
    EXPECT_EQ(TShownMessage(*area.Msg, number, false).Exported("ECHO"), head + "Text\n\n");
    // With control lines shown, the leading \1 is exported as @.
    EXPECT_EQ(TShownMessage(*area.Msg, number, true).Exported("ECHO"), head + "@MSGID: 2:2/2 00000001\nText\n\n");
}

TEST_F(Reading, APointerOnADeletedMessageCountsOnlyThoseAbove)
{
    using enum StorageType;
    for (const StorageType storage : {Jam, Squish, Msg, Adept, Hudson}) {
        const std::string directory = Format("base%d/", storage);
        BuildPath(directory);
        // Msg and Hudson take a directory as their path, the others a file name without extension
        // inside it.
        const auto base = OpenMsgBase({storage, storage == Msg || storage == Hudson ? directory : directory + "a", 1});
        std::vector<uint32_t> numbers;
        for (int count = 0; count < 5; ++count)
            numbers.push_back(PostMessage(*base, FromJohn(), {"Text"}).value());
        ASSERT_TRUE(base->Delete(numbers[1]) && base->Delete(numbers[4]));

        // Messages 1, 3 and 4 are left. Pointer 0 has three above it, the deleted second still has
        // two, and the deleted fifth none.
        std::vector<uint32_t> counts{CountAbove(*base, 0)};
        for (const uint32_t number : numbers)
            counts.push_back(CountAbove(*base, number));
        EXPECT_EQ(counts, (std::vector<uint32_t>{3, 2, 2, 1, 0, 0})) << StorageName(storage);
    }
}

TEST_F(Reading, AListOpensAlsoWhenItsNumbersOverflow)
{
    Press(Key::Down, Key::Enter);
    EXPECT_EQ(ListWindow("", "").Pick({"short", std::string(75, '9')}, 0), 1u);
}

TEST_F(Reading, EscCutsTheCountShortUntilATossAsksForAnother)
{
    TScan scan(Cfg);
    // The x does not stop the count but Esc does, so the list ends at ECHO. The second call needs
    // no such keys, as it does not count again.
    Press("x", Key::Esc, Key::End, Key::Enter);
    EXPECT_EQ(scan.ChangeArea("NetMail"), "ECHO");
    Press(Key::End, Key::Enter);
    EXPECT_EQ(scan.ChangeArea("NetMail"), "ECHO");

    AddArea("THROUGH", "THROUGH", StorageType::PassThrough);
    // This file is what asks for a new count, and it is removed once seen. The full count now ends
    // at LOCAL: the pass-through area is not listed and has no message base to open.
    PutFile("arealist.rsn", "");
    Press("xxx", Key::End, Key::Enter);
    EXPECT_EQ(scan.ChangeArea("NetMail"), "LOCAL");
    EXPECT_FALSE(Exists("arealist.rsn"));
    EXPECT_FALSE(ReaderArea(Cfg, "THROUGH").Msg);
}

} // namespace
