/*
 * Tests what a caller may write, answer and erase, and which origin line an area gets. Commands
 * run through Area with typed keys, and the results are mostly looked up in the stored base or
 * area, which may have changed while the caller was typing. In the keys, /SAVE ends a text, and
 * the letters behind it go to the loop that the reply was started from.
 */
#include "bbs/messages/origin.h"
#include "tests/unit/bbs/messages/area_fixture.h"

#include <set>

namespace {

using Writing = InArea;

TEST_F(Writing, ItTakesTheLevelAndTheFlags)
{
    Post("one");
    User.Flags = 1;
    // Ann has level 10 and flag 1. The first rule fails on both and the level is named, the second
    // lacks her flag 2, and the third forbids the flag she has.
    const std::pair<AccessRule, std::string_view> cases[] = {
        {{11, 2, 0}, "level"}, {{10, 3, 0}, "flags"}, {{0, 0, 1}, "flags"}};
    for (const auto& [rule, reason] : cases) {
        AmendArea("MAIN", [rule = rule](MESSAGE& area) {
            area.WriteLevel = rule.Level;
            area.WriteFlags = rule.Flags;
            area.WriteDenyFlags = rule.DenyFlags;
        });
        Area.OpenArea("MAIN");
        // Otherwise a reason logged in an earlier round could satisfy the check below.
        Log.Text.clear();
        for (const std::string& shown : {Do("", &TMessage::Write), Do("", &TMessage::Reply),
                                         Do("frx", &TMessage::ReadMessages), Search("crone\rrx")})
            EXPECT_TRUE(Has(shown, "Sorry, you can't write messages in this Conference."));
        EXPECT_TRUE(Log.Has(Format("!User can't write messages (%s)", reason)));
    }
}

TEST_F(Writing, APostUndoesNothingThatHappenedMeanwhile)
{
    AddArea("SDM", [](MESSAGE& area) { area.Storage = StorageType::Msg; });
    Area.OpenArea("SDM");
    // The area changes after the text is typed and before it is saved. Mine must therefore become
    // number 2, behind tossed, and the save must keep the mark of 7.
    Line.Feed("All\rMine\rHello\r").Expect("Hello").Then([&] {
        Post("tossed", {}, "SDM");
        AmendArea("SDM", [](MESSAGE& area) { area.HighWaterMark = 7; });
    });
    Do("/SAVE\r", &TMessage::Write);

    EXPECT_EQ(SubjectsIn(Do("", &TMessage::ReadNonStop)), "tossed Mine");
    const MESSAGE stored = StoredArea("SDM");
    EXPECT_EQ(Format("%d %d-%d %d", stored.ActiveMsgs, stored.FirstMessage, stored.LastMessage, stored.HighWaterMark),
              "2 1-2 7");
}

TEST_F(Writing, ReadingGoesOnBehindTheMessageThatWasAnswered)
{
    Post("one");
    Post("two");
    // The second "one" is the header of the reply, which becomes message 3. Then n goes on to
    // message 2 and at last to the reply itself.
    EXPECT_EQ(SubjectsIn(Do("frYes\r/SAVE\rnnx", &TMessage::ReadMessages)), "one one two one");
    EXPECT_TRUE(Log.Has(":Reply to Msg. #1, area MAIN"));
}

TEST_F(Writing, APrivateReplyStaysOutOfTheArea)
{
    AddUser("Bob");
    Cfg.EMailStorage = StorageType::Jam;
    Cfg.EMailPath = "email";
    AmendArea("MAIN", [](MESSAGE& area) { area.WriteLevel = 99; });
    Area.OpenArea("MAIN");
    Post("one");

    Do("feyPsst\r/SAVE\rx", &TMessage::ReadMessages);
    Search("crone\reyPsst\r/SAVE\rx");
    EXPECT_EQ(Base()->Number(), 1u);
    // One came from the reading loop and one from the search, although the level of MAIN keeps her
    // from writing there.
    EXPECT_EQ(OpenMsgBase(Cfg, SpecialArea::EMail)->Number(), 2u);
}

TEST_F(Writing, ACallerErasesOwnMessagesAndPrivateOnesReceived)
{
    User.RealName = "Annie";
    const struct {
        std::string_view From, To;
        bool Private, Erased;
    } cases[] = {
        {"Bob", "Ann Smith", false, false}, {"ann smith", "Bob", false, true}, {"Bob", "Ann Smith", true, true},
        {"Annie", "Annie", true, false},    {"Bob", "Carol", true, false},
    };
    // The user name counts, whatever its case, but not the real name Annie. The second message is
    // her own and the third is private to her, so those two go and 3 of 5 remain.
    for (const auto& one : cases) {
        Post("x", [&](TMsgBase& message) {
            message.From = one.From;
            message.To = one.To;
            message.Private = one.Private;
        });
        const uint32_t number = Base()->Highest();
        const std::string shown = Do(Format("77\r%d\r", number), &TMessage::Delete);
        EXPECT_TRUE(Has(shown, "#77 is out of range") && Has(shown, one.Erased ? "ERASED" : "can't erase")) << shown;
        EXPECT_NE(Base()->ReadHeader(number), one.Erased);
    }
    EXPECT_EQ(Area.Data.ActiveMsgs, 3u);
    EXPECT_TRUE(Has(Do("\r", &TMessage::Delete), "#0 is out of range"));
}

TEST_F(Writing, ANumberCutShortByAHangUpErasesNothing)
{
    Post("mine", [](TMsgBase& message) { message.From = "Ann Smith"; });
    Type("1");
    // Called directly, since Do would fail on a session that ends. The 1 names a message that she
    // may erase, but without a return it must not count.
    Area.Delete();
    EXPECT_EQ(Base()->Number(), 1u);
}

TEST_F(Writing, TheOriginIsTheAreasOwnOrALineOfTheFileOrTheSystemsName)
{
    MESSAGE area;
    const auto originOf = [&](uint16_t choice) {
        area.OriginNumber = choice;
        return GetOrigin(Cfg, area);
    };
    EXPECT_EQ(originOf(MESSAGE::RandomOrigin), "Test Board");

    PutFile("origin.txt", "First\r\n" + std::string(100, 'x'));
    // Lines count from 1, so 0 and 3 give the system's name, and the 100 characters of the second
    // line are cut to 63.
    EXPECT_EQ((Strings{originOf(0), originOf(1), originOf(2), originOf(3)}),
              (Strings{"Test Board", "First", std::string(63, 'x'), "Test Board"}));
    std::set<std::string> drawn;
    // If both lines are equally likely, 64 draws miss one of them with a chance of 1 in 2^63.
    for (int draw = 0; draw < 64; ++draw)
        drawn.insert(originOf(MESSAGE::RandomOrigin));
    EXPECT_EQ(drawn, (std::set{originOf(1), originOf(2)}));

    area.Origin = "Own";
    EXPECT_EQ(originOf(1), "Own");
}

} // namespace
