/*
 * Tests the search through message areas, which reads or lists its matches. The fixture puts
 * matches into the sender, subject and text of messages in several areas, next to some that Ann
 * may not see. The first keys pick the areas and the way of showing, then comes the text if the
 * kind asks for one, and the rest moves between the matches.
 */
#include "tests/unit/bbs/messages/area_fixture.h"

namespace {

// There is pie in MAIN, in PIES, and in CLOSED, which Ann may not read.
class Searching : public InArea {
protected:
    Searching()
    {
        AddArea("GONE", [](MESSAGE& area) { area.Storage = StorageType::PassThrough; });
        AddArea("PIES", [](MESSAGE& area) { area.Storage = StorageType::Squish; });
        AddArea("CLOSED", [](MESSAGE& area) { area.Level = 99; });
        AddArea("TAIL");

        Post("PIE");
        Post("cake", [](TMsgBase& message) { message.To = "Ann Smith"; });
        Post(
            "apple",
            [](TMsgBase& message) {
                message.Text = {"A", "magpie"};
            },
            "PIES");
        Post(
            "pork", [](TMsgBase& message) { message.From = "Pieter"; }, "PIES");
        PostSecret("PIES");
        Post("pie", {}, "CLOSED");
        PostSecret("TAIL");
    }
};

// In the second case z is ignored, a takes all areas and r reads. n leads from PIE to apple and
// pork, p back to apple and PIE, and the last p finds nothing. Past such an end, r shows the last
// message again, as in the third case.
TEST_F(Searching, MatchesAreReadAcrossAreasInBothDirections)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"\r\rpie\rnx", "PIE"},
        {"zarpie\rnnpppx", "PIE apple pork apple PIE"},
        {"arpie\rnnnrpx", "PIE apple pork pork apple"},
        {"arpie\rprnx", "PIE PIE apple"},
        {"trpie\r", ""},
        {"arhush\r", ""},
        {"ar\r", ""},
        {"ax", ""},
        {"x", ""},
    };
    for (const auto& [keys, subjects] : cases)
        EXPECT_EQ(SubjectsIn(Search(keys)), subjects) << keys;
    // The search went on into PIES, but the caller's own area and tags must stay as they were.
    EXPECT_EQ(Area.Data.Key.View(), "MAIN");
    EXPECT_TRUE(User.MsgTag.Entries().empty());
}

TEST_F(Searching, TheListNamesEachAreaOnce)
{
    // The list follows the order of the tags, so PIES comes before MAIN. The closed area and the
    // one that doesn't exist are left out.
    for (const auto key : {"CLOSED", "PIES", "MAIN", "NOWHERE"}) {
        User.MsgTag.ReadOrAdd(key);
        User.MsgTag.Tagged = 1;
        User.MsgTag.Update();
    }
    std::string list;
    const size_t start = Line.Sent.size();
    Search("tlpie\r\r");
    // What stays on each row is what follows its last carriage return.
    for (const std::string_view row : SplitLines(std::string_view(Line.Sent).substr(start)))
        list += PlainText(row.substr(row.rfind('\r') + 1)) + "\n";

    EXPECT_TRUE(Has(list, "Area PIES - All about pies\n"
                          "    1  Bob                     All                    apple\n"
                          "    2  Pieter                  All                    pork\n"
                          "Area MAIN - All about main\n"
                          "    1  Bob                     All                    PIE\n"))
        << list;
    EXPECT_FALSE(Has(list, "CLOSED"));
}

TEST_F(Searching, ANonStopListGoesOnIntoTheNextArea)
{
    for (int count = 0; count < 25; ++count)
        Post("pie");
    Terminal.MoreOn = true;
    EXPECT_FALSE(Has(Search("alpie\rn\r"), "pork"));
    EXPECT_TRUE(Has(Search("alpie\r=\r"), "pork"));
}

TEST_F(Searching, PersonalMailIsNewUntilItIsShown)
{
    // Showing the message marks it as received, so the second search finds nothing, while ToCaller
    // still finds it. These kinds ask for no text.
    EXPECT_EQ(SubjectsIn(Search("arx", TInquire::Kind::NewToCaller)), "cake");
    EXPECT_TRUE(Has(Search("ar", TInquire::Kind::NewToCaller), "no more messages"));
    EXPECT_EQ(SubjectsIn(Search("arnx", TInquire::Kind::ToCaller)), "cake");
}

TEST_F(Searching, AKeyStopsALongScan)
{
    for (int count = 0; count < 20; ++count)
        Post("filler");
    EXPECT_EQ(SubjectsIn(Search("arpork\rs")), "");
    EXPECT_EQ(SubjectsIn(Search("arpork\rzx")), "pork");

    // Nor does the answer of a terminal with a light grey background, which holds a 'c' in its tenth byte. The
    // scan looks for a key once in 16 messages, and here 14 times.
    for (int count = 0; count < 200; ++count)
        Post("filler");
    // MAIN holds 222 messages and pork is the second in PIES, so it is the 224th, and 224 / 16
    // gives the 14 looks. One must take the whole answer and 13 a z each, which leaves the x for
    // the prompt under pork.
    EXPECT_EQ(SubjectsIn(Search("arpork\r\x1b]11;rgb:cccc/cccc/cccc\x07" + std::string(13, 'z') + "x")), "pork");
}

TEST_F(Searching, TheCurrentAreaIsNotSearchedOnceItIsClosed)
{
    // This changes the stored record alone. Area.Data still has the old level, so the search can't
    // rely on it.
    AmendArea("MAIN", [](MESSAGE& area) { area.Level = 99; });
    EXPECT_EQ(SubjectsIn(Search("crpie\r")), "");
}

TEST_F(Searching, AReplyGoesIntoTheAreaOfTheMatch)
{
    Search("arapple\rrYes\r/SAVE\rx");
    const auto base = Base("PIES");
    ASSERT_TRUE(base->Read(base->Highest(), WholeLines));
    EXPECT_EQ(Format("%s %s %s", base->From, base->To, base->Subject), "Ann Smith Bob apple");
    EXPECT_EQ(StoredArea("PIES").ActiveMsgs, 4u);
    EXPECT_EQ(Base()->Number(), 2u);
}

} // namespace
