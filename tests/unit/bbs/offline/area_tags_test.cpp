/*
 * Drives the tagging commands as a caller would: keys are queued on the scripted line, a method of
 * TOfflineTags consumes them, and the outcome is read from the entries in User.MsgTag and from the
 * text shown. Commands and fixture share one User through Context(), so a tag set beforehand is
 * there when the command starts.
 */
#include "bbs/offline/area_tags.h"

#include "tests/unit/bbs/offline/offline_fixture.h"

namespace {

class OfflineTagging : public OfflineTest {
protected:
    Strings Tagged()
    {
        Strings keys;
        for (const MSGTAG& tag : User.MsgTag.Entries()) {
            if (tag.Tagged)
                keys.push_back(tag.Area.Str());
        }
        return keys;
    }

    TOfflineTags Tags{Context()};
};

TEST_F(OfflineTagging, TypedKeysFlipAndAClosedAreaIsNeverNamed)
{
    Terminal.Ansi = false;
    Tag({"ECHO"});
    // ECHO starts out tagged and CHAT does not, so naming both flips each: CHAT goes on and ECHO
    // goes off. SECRET gets no answer that tells it from a name that does not exist.
    Line.Feed("chat secret nope echo\r?\r\r");
    Tags.ManageTagged();
    Tags.Display();
    EXPECT_EQ(Tagged(), Strings{"CHAT"});
    EXPECT_TRUE(Shows("Area CHAT tagged.\nThat area doesn't exist!.\nArea ECHO untagged."));
    EXPECT_TRUE(Shows("*CHAT           *     0  About CHAT\n ECHO                 0  About ECHO\n"));
    EXPECT_TRUE(Shows("\nCHAT                 0  About CHAT\n\n"));
    EXPECT_FALSE(Shows("SECRET"));

    // AddConference asks again after the refused name and the list, and takes ECHO. The two
    // RemoveArea calls then use up one name each: CHAT goes, NOPE is refused.
    Line.Feed("secret\r?\recho\rchat\rnope\r");
    Tags.AddConference();
    Tags.RemoveArea();
    Tags.RemoveArea();
    EXPECT_EQ(Tagged(), Strings{"ECHO"});
    EXPECT_TRUE(Shows("no such Conference is accessible") && Shows("no such Conference in your"));
}

TEST_F(OfflineTagging, TheSpaceBarTagsOnTheFullScreen)
{
    Tag({"CHAT"});
    Type("-\r?\r\x1b[B x\r");
    Tags.ManageTagged();
    EXPECT_EQ(Tagged(), Strings{"ECHO"});
    EXPECT_TRUE(Shows("*ECHO           *"));
}

TEST_F(OfflineTagging, OnlyARealDayRewindsTheTaggedAreas)
{
    const MDATE unchanged;
    // Answers are day, month, year: 1-13-97 fails on its month, and 29 February passes in 1996 but
    // not in 1997. 257 would turn into day 1 if it were cut to a byte. An empty answer takes the
    // day of the last call, here 4 July 1997.
    const std::pair<std::string, MDATE> cases[] = {
        {"1-1-05", {1, 1, 2005}}, {"1-2-97", {1, 2, 1997}}, {"29-02-1996", {29, 2, 1996}}, {"", {4, 7, 1997}},
        {"29-2-97", unchanged},   {"1-13-97", unchanged},   {"257-1-97", unchanged},       {"1-1", unchanged},
        {"1-1-9999", unchanged},  {"soon", unchanged},
    };
    User.LastCall = Noon;
    Tag({"CHAT"});
    for (const auto& [answer, day] : cases) {
        // Each case starts from a pointer of 7 and no date, so a refused answer is seen to leave
        // both alone, while an accepted one clears the pointer and sets the date.
        User.MsgTag.LastRead = 7;
        User.MsgTag.OlderMsg = 0;
        User.MsgTag.Update();
        Line.Feed(answer + "\r");
        Tags.RestrictDate();
        EXPECT_EQ(TagOf("CHAT").LastRead, day == unchanged ? 7u : 0u) << answer;
        EXPECT_EQ(TagOf("CHAT").OlderMsg, day == unchanged ? 0 : day.ToTime()) << answer;
    }
}

} // namespace
