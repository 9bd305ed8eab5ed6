/*
 * Exercises what the message bases share: splitting and joining text, reading and writing dates,
 * privacy, opening a base by its settings, and the store of identities that finds duplicates. The
 * tests of that store build one message after another in a fixture and feed them to TDupes, which
 * keeps a ring of identities for an area in dupes.dat and finds the ring through dupes.idx. A
 * fresh TDupes sees just what has reached those files, which is how the tests tell saved state
 * from state in memory. Tests that set the time zone put it back at their end.
 */
#include "msgbase/dupes.h"
#include "msgbase/pass_through.h"
#include "msgbase/privacy.h"
#include "records/areas/message_areas.h"
#include "records/config/config.h"
#include "records/support/clock.h"
#include "records/support/crc.h"
#include "tests/unit/msgbase/messages.h"

#include <unistd.h>

namespace {

TEST(MessageText, IsSplitAndBroken)
{
    // At width 10 a line breaks after its last space, and a word without one is cut at the tenth
    // character. Spaces left at the end of a broken line go, those of an unbroken line stay. A
    // line feed is ignored, a NUL hides the rest of its line, and the PATH and SEEN-BY lines stay
    // whole although they are longer.
    const struct {
        std::string Stored;
        Strings Lines;
    } cases[] = {
        {"aaaa bbbb cccc\r", {"aaaa bbbb ", "cccc"}},
        {"0123456789\r", {"0123456789"}},
        {"0123456789ab\r", {"0123456789", "ab"}},
        {"aaaa bbbbb\r", {"aaaa ", "bbbbb"}},
        {"aaaa bbbb c  \rd  \r", {"aaaa bbbb ", "c", "d  "}},
        {"a\r\n\r\nb\nc\r\n", {"a", "", "bc"}},
        {"a\rno line end", {"a", "no line ", "end"}},
        {"a\0hidden\rb\r\0"s, {"a", "b"}},
        {"\x01PATH: 1/2 3 4\rSEEN-BY: 1/2 3 4\r", {"\x01PATH: 1/2 3 4", "SEEN-BY: 1/2 3 4"}},
    };
    for (const auto& [stored, expected] : cases) {
        TextLines lines;
        SplitText(stored, 10, lines);
        EXPECT_EQ(LinesOf(lines), expected) << stored;
        // Over the lines of a text before it, longer and shorter ones.
        TextLines reused{"an earlier line that is long", "x", "", "y", "z"};
        ReplaceText(stored, 10, reused);
        EXPECT_EQ(LinesOf(reused), expected) << stored;
        // Refilling leaves the position behind the last line, not where the earlier, longer text
        // had it.
        EXPECT_EQ(reused.Position(), reused.Elements());
    }
}

TEST(MessageText, IsJoinedWithANulEndingOnlyItsLine)
{
    EXPECT_EQ(JoinText({"a", "", "b"}, "\r\n"), "a\r\n\r\nb\r\n");
    // The string literals need the s suffix, since a plain literal would end at its first NUL and
    // never show the function the hidden part.
    EXPECT_EQ(JoinText({"a\0hidden"s, "b", "\0"s}, "\r"), "a\rb\r\r");
    std::string text = "kept";
    AppendLines(text, {"c\0d"s, "e"}, "\r");
    EXPECT_EQ(text, "keptc\re\r");
}

TEST(MessageDate, IsReadInBothFormsWithTheFormatsCentury)
{
    // Two-digit years fall into a window of a hundred years. By default 89 becomes 2089 and 97
    // becomes 1997, while a window that starts at 1980 keeps 80 in 1980. An unknown month such as
    // "Xyz" is read as January.
    EXPECT_EQ(ParseFidoDate(" 5 Mar 97  13:04:59"), (MDATE{5, 3, 1997, 13, 4, 59}));
    EXPECT_EQ(ParseFidoDate("Wed  5 mar 89 13:04"), (MDATE{5, 3, 2089, 13, 4, 0}));
    EXPECT_EQ(ParseFidoDate("07 Xyz 80  08:30:00", 1980), (MDATE{7, 1, 1980, 8, 30, 0}));
    EXPECT_EQ(ParseFidoDate("", SummerNight), SummerNight);
    // A name counts in either case but must have exactly three letters; anything else gives 0,
    // which is no month.
    for (const auto& [name, month] : {std::pair("jAn", 1), {"DEC", 12}, {"J@N", 0}, {"Ja", 0}, {"Janu", 0}, {"", 0}})
        EXPECT_EQ(MonthFromName(name), month) << name;
    // The form that is written, in the other cases and spacings that arrive.
    EXPECT_EQ(ParseFidoDate("05 mar 97  13:04:59"), (MDATE{5, 3, 1997, 13, 4, 59}));
    EXPECT_EQ(ParseFidoDate("31 DEC 99  23:59:58"), (MDATE{31, 12, 1999, 23, 59, 58}));
    EXPECT_EQ(ParseFidoDate("5 Mar 97  13:04:59 "), (MDATE{5, 3, 1997, 13, 4, 59}));
    EXPECT_EQ(ParseFidoDate(" 5  Mar 97 13:04:59"), (MDATE{5, 3, 1997, 13, 4, 59}));
    EXPECT_EQ(ParseFidoDate("05 \t\tM 97  13:04:59"), (MDATE{5, 1, 2007, 13, 4, 59}));
    // Hour 24 and day 0 are out of range, so the date keeps its original text beside the fields.
    EXPECT_EQ(ParseFidoDate(" 5 Mar 97  24:00:00", SummerNight).Text.Str(), " 5 Mar 97  24:00:00");
    EXPECT_EQ(ParseFidoDate(" 0 Mar 97  13:04:59", SummerNight).Text.Str(), " 0 Mar 97  13:04:59");
    // The fields come from the fallback, but writing the date gives back the text as it arrived,
    // so passing a message on does not change an unreadable date.
    const MDATE unread = ParseFidoDate("32 Mar 97  13:04:59", SummerNight);
    EXPECT_EQ(std::tuple(unread.Day, FidoDateText(unread)), std::tuple(SummerNight.Day, "32 Mar 97  13:04:59"s));
    // Fields out of range must not widen the fixed 19 characters: 255 is written as its last two
    // digits, 55, and 65535 as 35.
    EXPECT_EQ(FidoDateText({255, 255, 65535, 255, 255, 255}), "55 Jan 35  55:55:55");
    EXPECT_EQ(FidoDateText({5, 3, 2001, 9, 7, 0}), " 5 Mar 01  09:07:00");
    EXPECT_EQ(FidoDateText({31, 12, 1999, 23, 59, 58}), "31 Dec 99  23:59:58");
}

TEST(MessageDate, SurvivesSecondsOnEitherSideOfDaylightSaving)
{
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    // In this zone the clock jumps from 2:00 to 3:00 on 28 March 2021 and goes back from 3:00 to
    // 2:00 on 31 October, so 2:30 that night happens twice. Whichever of the two ToTime picks,
    // FromTime has to lead back to the same date.
    for (const MDATE date : {SummerNight,
                             MDATE{28, 3, 2021, 1, 59},
                             {28, 3, 2021, 3, 0},
                             {31, 10, 2021, 1, 30},
                             {31, 10, 2021, 2, 30},
                             {31, 10, 2021, 3, 0}})
        EXPECT_EQ(MDATE::FromTime(date.ToTime()), date) << FidoDateText(date);
    unsetenv("TZ");
    tzset();
}

// Every second of an hour that a change of offset falls into, and the same date in two zones.
TEST(MessageDate, KeepsToTheZoneThroughEveryHour)
{
    const auto inZone = [](const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    };
    // The change at 2:30 splits the hour: 2:00 to 2:29 exist, and 2:30 to 2:59 are skipped. An
    // offset worked out once for the whole hour would be wrong for part of it.
    inZone("CET-1CEST,M3.5.0/2:30,M10.5.0/3");
    for (uint8_t minute = 0; minute < 60; ++minute) {
        for (uint8_t second = 0; second < 60; second += 7) {
            const MDATE date{28, 3, 2021, 2, minute, second};
            // The structure counts months from 0 and years from 1900, so 2 and 121 mean March
            // 2021.
            ASSERT_EQ(
                date.ToTime(),
                FromLocalTime(
                    {.tm_sec = second, .tm_min = minute, .tm_hour = 2, .tm_mday = 28, .tm_mon = 2, .tm_year = 121}))
                << FidoDateText(date);
        }
    }
    const MDATE noon{1, 6, 2021, 12, 30, 5};
    const time_t inCentralEurope = noon.ToTime();
    inZone("UTC0");
    // Summer time is two hours ahead of UTC, so 12:30:05 there comes 7200 seconds earlier than
    // 12:30:05 in UTC. An offset remembered from the earlier zone would make the difference 0.
    EXPECT_EQ(noon.ToTime() - inCentralEurope, 2 * 60 * 60);
    unsetenv("TZ");
    tzset();
}

TEST(Privacy, APrivateMessageIsForItsSenderAndReceiverOnly)
{
    MessageHeader message;
    message.From = "Ann Author";
    message.To = "bobby";
    EXPECT_TRUE((MessageReader{"Eve", "Eve"}.MayRead(message)));
    message.Private = true;
    // Either of the reader's two names may match the sender or the receiver, whatever the case.
    // Below, "Bob" and "Ann" fail because the beginning of a name is not enough.
    EXPECT_TRUE((MessageReader{"ANN AUTHOR", "Annie"}.MayRead(message)));
    EXPECT_TRUE((MessageReader{"Bob Baker", "Bobby"}.MayRead(message)));
    EXPECT_FALSE((MessageReader{"Bob", "Ann"}.MayRead(message)));
    // An empty receiver must not match a reader whose second name is empty too.
    message.To = "";
    EXPECT_FALSE((MessageReader{"Eve", ""}.MayRead(message)));
}

TEST(PassThrough, GivesBackTheLastMessageUnbroken)
{
    PASSTHR source, area;
    const TextLines text{std::string(200, 'x')};
    ASSERT_TRUE(Post(source, "first", text) && area.Add(source));
    source.Subject = "second";
    source.FromAddress = "";
    ASSERT_TRUE(area.Add(source));
    // The base holds one message and gives it for whatever number is asked, here 42, and does not
    // break its 200 characters at 79. Walking it with Next finds no numbers.
    EXPECT_EQ(TextOf(area, 42, 79), LinesOf(text));
    EXPECT_EQ(area.Subject, "second");
    EXPECT_EQ(area.FromAddress, "2:250/12");
    EXPECT_EQ(NumbersOf(area), Numbers{});
}

TEST(OpenBase, FindsAreasFromTheSystemDirectory)
{
    BuildPath("System/Echo/");
    TConfig config;
    config.Default();
    config.SystemPath = "System/";
    config.BadStorage = StorageType::Hudson;
    config.BadBoard = 9;
    config.DupesStorage = StorageType::PassThrough;
    MESSAGE area;
    area.Storage = StorageType::Msg;
    area.Path = "Echo";
    area.EchoMailKludges = 1;
    area.EchoTag = "TEST";

    // The relative path "Echo" is looked up below SystemPath, and the first message of this echo
    // area gets number 2.
    EXPECT_TRUE(Post(*OpenMsgBase(config, area), "local") && Exists("System/Echo/2.msg"));
    EXPECT_TRUE(OpenMsgBase(config, SpecialArea::NetMail) && Exists("System/netmail.sqd"));
    EXPECT_TRUE(Post(*OpenMsgBase(config, SpecialArea::Bad), "bad"));
    // The index record is message number 1 in two bytes, low byte first, and then board 9 from
    // BadBoard.
    EXPECT_EQ(Contents("System/msgidx.bbs"), "\x01\0\x09"s);
    EXPECT_FALSE(OpenMsgBase(config, SpecialArea::Dupes));
    EXPECT_FALSE(OpenMsgBase({static_cast<StorageType>(6), "x"}));
}

class Dupes : public testing::Test {
protected:
    // Returns the same object each time, so a result is good until the next call. The PID line
    // stands before the MSGID line so that the identity cannot depend on the latter's place.
    const TMsgBase& WithId(int id)
    {
        Compose(Message, "Subject", {"AREA:TEST", "\x01PID: x", "\x01MSGID: " + std::to_string(id)});
        return Message;
    }

    PASSTHR Message;
};

TEST_F(Dupes, AnIdentityComesFromMsgIdOrElseFromTheHeaderToTheMinute)
{
    EXPECT_EQ(TDupes::GetEID(WithId(7)), StringCrc32("\x01MSGID: 7"));
    Compose(Message, "Re: thread");
    const uint32_t identity = TDupes::GetEID(Message);
    // After the body line "Hello" a MSGID line is mere text and must not become the identity.
    // Seconds do not count either, but a changed minute does.
    Message.Text.Add("\x01MSGID: quoted");
    Message.Written.Second = 30;
    EXPECT_EQ(TDupes::GetEID(Message), identity);
    ++Message.Written.Minute;
    EXPECT_NE(TDupes::GetEID(Message), identity);
}

TEST_F(Dupes, ARingRemembersTheLastThousandOfItsArea)
{
    TDupes dupes;
    EXPECT_FALSE(dupes.Load("Test"));
    dupes.Add("OTHER", WithId(-1));
    // Add returns the slot it filled. The 1001st identity goes into slot 0 again and pushes out id
    // 0.
    for (int id = 0; id <= 1000; ++id)
        ASSERT_EQ(dupes.Add("Test", WithId(id)), id % 1000);
    ASSERT_TRUE(dupes.Save());
    // An index entry is 68 bytes, 64 for the name and 4 for the place of the ring. A ring is 4066
    // bytes: the name, 2 bytes for the next slot and 1000 identities of 4 bytes, so the second
    // ring starts at 4066.
    EXPECT_EQ(Contents("dupes.idx"), Bytes(136).Put(0, "OTHER").Put(68, "Test").Put32(132, 4066));
    EXPECT_EQ(NumberAt(Contents("dupes.dat"), 4066 + 64, 2), 1u);

    TDupes later;
    EXPECT_TRUE(later.Load("TEST") && later.Check("test", WithId(1)) && later.Check("other", WithId(-1)));
    EXPECT_FALSE(later.Check("TEST", WithId(0)) || later.Check("OTHER", WithId(1)));
    // Delete takes no name and removes the ring used last. That is OTHER, from the last check
    // above, so TEST must still be there.
    ASSERT_TRUE(later.Delete());
    EXPECT_FALSE(TDupes().Load("OTHER"));
    EXPECT_TRUE(TDupes().Check("TEST", WithId(1)));
}

TEST_F(Dupes, AnIdentityIsFoundWhereverItIsInTheRingAndNotOnceItIsOverwritten)
{
    TDupes dupes;
    // Checking first makes the lookup exist, so the additions below have to keep it right.
    EXPECT_FALSE(dupes.Check("A", WithId(0)));
    dupes.Add("A", WithId(7));
    dupes.Add("A", WithId(7));
    // Identities whose low bits are alike share a chain.
    for (int id = 0; id < 998; ++id)
        dupes.Add("A", WithId(id));
    EXPECT_TRUE(dupes.Check("A", WithId(7)) && dupes.Check("A", WithId(997)) && dupes.Check("a", WithId(0)));
    dupes.Add("A", WithId(-1));
    EXPECT_TRUE(dupes.Check("A", WithId(7)));
    dupes.Add("A", WithId(-2));
    // Slots 0 and 1 went to -1 and -2. These seven fill slots 2 to 8 and push out ids 0 to 6, but
    // 7 survives through its copy in slot 9.
    for (int id = 0; id < 7; ++id)
        dupes.Add("A", WithId(-3));
    EXPECT_FALSE(dupes.Check("A", WithId(0)) || dupes.Check("A", WithId(6)));
    EXPECT_TRUE(dupes.Check("A", WithId(7)) && dupes.Check("A", WithId(-1)) && dupes.Check("A", WithId(-3)));
    ASSERT_TRUE(dupes.Save());
    EXPECT_TRUE(TDupes().Check("A", WithId(8)) && !TDupes().Check("A", WithId(6)));
}

TEST_F(Dupes, TheChainsStayWholeWhileTheRingIsWrittenOverAgainAndAgain)
{
    constexpr int Added = 5 * DUPES::Slots;
    // Apart, because a chain that has become a loop would never let the check end.
    EXPECT_TRUE(InProcesses(1, [&](int) {
        // Ends the child process if a check never returns, which then counts as a failure.
        alarm(60);
        TDupes dupes;
        // The first check makes the lookup, which every Add then keeps up to date.
        if (dupes.Check("A", WithId(-1)))
            return false;
        for (int id = 0; id < Added; ++id)
            dupes.Add("A", WithId(id));
        for (int id = 0; id < Added; ++id) {
            if (dupes.Check("A", WithId(id)) != (id >= Added - DUPES::Slots))
                return false;
        }
        return true;
    }));
}

TEST_F(Dupes, WhatIsDiscardedOrNotSavedIsForgotten)
{
    TDupes dupes;
    dupes.Add("A", WithId(1));
    ASSERT_TRUE(dupes.Save());
    dupes.Add("A", WithId(2));
    // Discard goes back to the saved ring of that area, so id 1 stays and id 2 is gone.
    EXPECT_TRUE(dupes.Discard("a"));
    dupes.Add("B", WithId(3));
    EXPECT_TRUE(dupes.Check("A", WithId(1)));
    EXPECT_FALSE(dupes.Check("A", WithId(2)) || TDupes().Check("B", WithId(3)));
    // The saved ring takes 4066 bytes and a second would need 8132, so this Save fails partway and
    // has to leave the file at its old length.
    const FileSizeLimit limit(5000);
    EXPECT_FALSE(dupes.Save());
    EXPECT_EQ(Contents("dupes.dat").size(), 4066u);
}

TEST_F(Dupes, ARecordedIdentityIsInTheFilesAtOnceUntilItIsDiscarded)
{
    ASSERT_TRUE(TDupes().Record("A", WithId(1)));
    TDupes dupes;
    ASSERT_TRUE(dupes.Record("A", WithId(2)) && dupes.Record("B", WithId(3)));
    // As another pass finds them after a kill:
    EXPECT_TRUE(TDupes().Check("A", WithId(2)) && TDupes().Check("B", WithId(3)));
    // Without a name it takes back what this object recorded in both areas, in the files too. Id 1
    // was recorded by another object and stays.
    ASSERT_TRUE(dupes.Discard());
    EXPECT_TRUE(TDupes().Check("A", WithId(1)) && dupes.Check("A", WithId(1)));
    EXPECT_FALSE(TDupes().Check("A", WithId(2)) || TDupes().Check("B", WithId(3)) || dupes.Check("A", WithId(2)));
}

TEST_F(Dupes, APreparedRingTakesIdentitiesOnAFullDisk)
{
    TDupes dupes;
    ASSERT_TRUE(dupes.Prepare("A"));
    // The ring of A already has its full 4066 bytes, so recording writes inside the file and needs
    // no more space. B would need a second ring and is refused.
    const FileSizeLimit limit(5000);
    EXPECT_FALSE(dupes.Prepare("B"));
    for (int id = 0; id < 1500; ++id)
        ASSERT_TRUE(dupes.Record("A", WithId(id)));
    ASSERT_TRUE(dupes.Save());
    EXPECT_EQ(Contents("dupes.dat").size(), 4066u);
    // After 1500 identities the next slot is 1500 - 1000 = 500, and ids 500 to 1499 are left.
    EXPECT_EQ(NumberAt(Contents("dupes.dat"), 64, 2), 500u);
    EXPECT_TRUE(TDupes().Check("A", WithId(1499)));
    EXPECT_FALSE(TDupes().Check("A", WithId(499)));
}

TEST_F(Dupes, AnIndexEntryThatPointsAtAnotherRingIsMended)
{
    // Both entries keep a zero offset, so B points at the ring of A. That ring also claims 60000
    // as its next slot, far outside its 1000.
    PutFile("dupes.idx", Bytes(136).Put(0, "A").Put(68, "B"));
    PutFile("dupes.dat", Bytes(4066).Put(0, "A").Put16(64, 60000).Put32(66, TDupes::GetEID(WithId(1))));
    TDupes dupes;
    // The name stored in the ring decides, so B must not find an identity of A.
    EXPECT_FALSE(dupes.Check("B", WithId(1)));
    dupes.Add("B", WithId(2));
    EXPECT_LT(dupes.Add("A", WithId(3)), 1000);
    ASSERT_TRUE(dupes.Save());
    EXPECT_TRUE(TDupes().Check("A", WithId(3)) && TDupes().Check("B", WithId(2)));
}

} // namespace
