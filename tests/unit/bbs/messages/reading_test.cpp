/*
 * Tests how messages are read singly, in a loop, from lists and on a new visit, and that a private
 * one stays hidden from others. The commands share the stored last-read pointer: showing a message
 * moves it, and the next command starts from there. Numbers and positions differ: once 2 is
 * erased, the messages 1, 3, 4 and 5 stand at the positions 1 to 4.
 */
#include "tests/unit/bbs/messages/area_fixture.h"

namespace {

// Messages 1, 4 and 5 are public, 2 is erased and 3 is none of Ann's business.
class Reading : public InArea {
protected:
    Reading()
    {
        Post("one", [](TMsgBase& message) { message.NextReply = 4; });
        Post("two");
        PostSecret();
        Post("four", [](TMsgBase& message) { message.ReplyTo = 1; });
        Post("five");
        EXPECT_TRUE(Base()->Delete(2));
    }
};

// At the first prompt a number says where to start, so 2 leads on to message 4, the next one Ann
// may read. Inside the loop the erased 2 and the private 3 show nothing. After l, n goes backwards
// and p forwards, which gives five, four, five. A start out of range leaves the pointer at 1.
TEST_F(Reading, TheLoopWalksAndLeavesThePointerOnWhatWasShownLast)
{
    const struct {
        uint32_t Before;
        std::string_view Keys, Subjects;
        uint32_t After;
    } cases[] = {
        {0, "\r\rnx", "one four five", 5},
        {1, "\rx", "four", 4},
        {5, "\r", "", 5},
        {5, "?fx", "one", 1},
        {0, "lnpx", "five four five", 5},
        {0, "2\rpprx", "four one one", 1},
        {0, "5\rnzx", "five", 5},
        {0, "f3\r2\r77\r5\rx", "one five", 5},
        {1, "99999\r", "", 1},
    };
    for (const auto& one : cases) {
        StoreLastRead(User, "MAIN", one.Before);
        EXPECT_EQ(SubjectsIn(Do(one.Keys, &TMessage::ReadMessages)), one.Subjects) << one.Keys;
        EXPECT_EQ(Pointer(), one.After) << one.Keys;
    }
    EXPECT_TRUE(Shows("Sorry, you can't read that message."));
}

TEST_F(Reading, SingleReadsFollowThePointerAndTheLinks)
{
    EXPECT_TRUE(Has(Do("", &TMessage::DisplayCurrent), "That message isn't available."));
    // Each step starts from the pointer that the one before left. The links lead from 1 to its
    // reply 4 and back, and a step that finds nothing leaves the pointer alone.
    const std::pair<void (TMessage::*)(), std::string_view> steps[] = {
        {&TMessage::ReadNext, "one"},          {&TMessage::ReadPrevious, ""},       {&TMessage::ReadOriginal, ""},
        {&TMessage::ReadReply, "four"},        {&TMessage::DisplayCurrent, "four"}, {&TMessage::ReadOriginal, "one"},
        {&TMessage::ReadNonStop, "four five"}, {&TMessage::ReadNext, ""},           {&TMessage::ReadPrevious, "four"},
    };
    for (const auto& [command, subjects] : steps)
        EXPECT_EQ(SubjectsIn(Do("", command)), subjects);

    EXPECT_EQ(SubjectsIn(Do("", [&] { Area.ReadAtPosition(4); })), "five");
    Do("", [&] { Area.Read(3); });
    EXPECT_EQ(Pointer(), 5u);
}

TEST_F(Reading, TheNextVisitGoesOnWhereThisOneEnded)
{
    Do("", [&] { Area.Read(4); });
    Area.OpenArea("MAIN");
    // Puts the stored user in place of the one in memory, so what follows rests on what was saved.
    ASSERT_TRUE(User.GetData("Ann Smith"));

    TMessage again(Context());
    again.OpenArea(User.LastMsgArea);
    EXPECT_EQ(again.Data.LastReadPosition, 3u);
    EXPECT_EQ(again.Data.ActiveMsgs, 4u);
    EXPECT_EQ(SubjectsIn(Do("", [&] { again.DisplayCurrent(); })), "four");
}

TEST_F(Reading, TheBriefListShowsPositionsAndTheVerboseOneNumbers)
{
    std::string shown = Do("2\r", &TMessage::BriefList);
    EXPECT_TRUE(Has(shown, "    3  Bob                     All                    four\n")) << shown;
    EXPECT_FALSE(Has(shown, "one"));

    StoreLastRead(User, "MAIN", 5);
    shown = Do("=\r", &TMessage::BriefList);
    EXPECT_TRUE(Has(shown, "five") && !Has(shown, "four")) << shown;

    shown = Do("l\r", &TMessage::TitleList);
    EXPECT_EQ(SubjectsIn(shown), "five four one");
    EXPECT_TRUE(Has(shown, "Msg#: 4\n") && Has(shown, "Date: 4 July 1997 12:00")) << shown;
}

TEST_F(Reading, ThePickListOpensTheMessageOnTheBar)
{
    User.FullScreenLists = 1;
    // The bar starts on message 1, \x18 moves it down a row to message 4, and the return opens
    // that. The log names its position 3 before its number 4.
    EXPECT_EQ(SubjectsIn(Do("1\r\x18\rx", &TMessage::BriefList)), "four");
    EXPECT_TRUE(Log.Has(":Display Msg. #3, area MAIN (4)"));
    EXPECT_EQ(SubjectsIn(Do("", &TMessage::DisplayCurrent)), "four");
}

TEST_F(InArea, ALongPickListHasEveryMessageOnce)
{
    constexpr int Count = 1100, PageSize = 18;
    const auto base = Base();
    base->Lock();
    for (int number = 1; number <= Count; ++number) {
        base->Subject = Format("m%d", number);
        ASSERT_TRUE(base->Add());
    }
    base->UnLock();

    User.FullScreenLists = 1;
    // 1100 / 18 gives 61 pages down, which take the bar from 1 to 1 + 61 * 18 = 1099. One page
    // more can only reach the last row, 1100.
    const std::string toLastPage(Count / PageSize, '\x16');
    EXPECT_EQ(SubjectsIn(Do("1\r" + toLastPage + "\r\x16\rx", &TMessage::BriefList)), "m1099 m1100");
}

// Each of these leaves the private message loaded, or names it, before the next one asks for "the" message.
TEST_F(Reading, NoCommandGivesAwayAPrivateMessage)
{
    PostSecret();
    const auto tryWhatIsLoaded = [&] {
        Do("", &TMessage::DisplayCurrent);
        Do("", &TMessage::ReadReply);
        Do("/OK\rq?\r1\r9\rlay", &TMessage::Reply);
        Do("All\rNew\r/OK\rq?\r1\r9\rlay", &TMessage::Write);
    };
    const std::pair<void (TMessage::*)(), std::string_view> commands[] = {
        {&TMessage::ReadNonStop, ""},
        {&TMessage::ReadNext, ""},
        {&TMessage::BriefList, "1\r"},
        {&TMessage::TitleList, "f\r"},
        {&TMessage::Delete, "6\r"},
        {&TMessage::ReadMessages, "6\r"},
        {&TMessage::ReadMessages, "f3\rr/OK\rq?\r1\r9\rlayx"},
    };
    for (const auto& [command, keys] : commands) {
        Do(keys, command);
        tryWhatIsLoaded();
    }
    Do("", [&] { Area.Read(6); });
    tryWhatIsLoaded();
    Search("clhush\r");
    Search("cl\r", TInquire::Kind::Everything);

    StoreLastRead(User, "MAIN", 6);
    Area.OpenArea("MAIN");
    EXPECT_TRUE(Has(Do("", &TMessage::DisplayCurrent), "isn't available"));
    EXPECT_TRUE(Has(Do("", &TMessage::Reply), "isn't available"));
    // With no message to quote, q asks for no range of lines, unlike above.
    Do("All\rNew\r/OK\rqlay", &TMessage::Write);

    // Quoting did work, so the absence of hush below isn't due to empty quotes.
    EXPECT_TRUE(Shows("> About five"));
    EXPECT_FALSE(Shows("About hush") || Shows("Carol")) << Shown();

    // The pointer still stands at 6, and the real name, whatever its case, now makes her the
    // receiver.
    User.RealName = "carol";
    EXPECT_EQ(SubjectsIn(Do("", &TMessage::DisplayCurrent)), "hush");
}

TEST_F(InArea, ANumberThatPassesToAPrivateMessageIsTestedAgain)
{
    AddArea("SDM", [](MESSAGE& area) { area.Storage = StorageType::Msg; });
    Post("open", {}, "SDM");
    Area.OpenArea("SDM");
    User.FullScreenLists = 1;

    // The swap happens when the list is back after the first message. Message 1 was the only one,
    // so the private one takes over its number, and the row under the bar now leads to a message
    // Ann may not read.
    Line.Feed("1\r\r").Expect("About open").Expect("to exit.").Then([&] {
        EXPECT_TRUE(Base("SDM")->Delete(1));
        PostSecret("SDM");
    });
    EXPECT_TRUE(Has(Do("\rx", &TMessage::BriefList), "you can't read that"));
    Do("", &TMessage::DisplayCurrent);
    Do("", &TMessage::Reply);
    EXPECT_FALSE(Shows("hush"));
}

} // namespace
