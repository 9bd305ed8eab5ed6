/*
 * Checks the helpers on which the record classes rest: fixed text fields, checksums, comparison
 * and wildcards, formatting, timers, the collection with its cursor, and the log. The tests do not
 * depend on each other, and each gives the exact result or limit that callers may rely on. Time
 * comes from a test clock where the result depends on it.
 */
#include "records/support/clock.h"
#include "records/support/collection.h"
#include "records/support/crc.h"
#include "records/support/text.h"
#include "tests/support/fixtures.h"

TEST(Fields, TextIsCutZeroFilledAndNeverReadPastItsField)
{
    FixedString<4> field;
    field = "abcdef";
    EXPECT_EQ(AsBytes(field), "abc\0"s);
    // The source lies inside the field itself, so it must be read before the field is cleared.
    field = field.View().substr(2);
    EXPECT_EQ(AsBytes(field), "c\0\0\0"s);
    // Bytes from a file may fill the field without a closing zero, and the view then ends at the
    // field size.
    EXPECT_EQ(FromBytes<FixedString<4>>("wxyz!").View(), "wxyz");
}

TEST(Crc, GivesTheCheckValuesWithoutFinalInversion)
{
    EXPECT_EQ(StringCrc16("123456789"), 0x31C3);
    // This is the complement of the usual CRC-32 check value CBF43926. Leaving out the final
    // inversion lets a result be the start value for the next piece of text.
    EXPECT_EQ(StringCrc32("123456789"), 0x340BC6D9u);
    EXPECT_EQ(StringCrc32("\xff\x80 high bytes"), StringCrc32(" bytes", StringCrc32("\xff\x80 high")));
}

TEST(Text, ComparesWithoutCaseAndSortsHighBytesFirst)
{
    EXPECT_EQ(stricmp("Net", "NET"), 0);
    // The result is the difference of the upper-cased characters, here the end of the text, 0,
    // minus D.
    EXPECT_EQ(stricmp("abc", "abcd"), -'D');
    // Bytes from 80 hex upward compare as negative numbers.
    EXPECT_LT(stricmp("\x84", "A"), 0);
    EXPECT_EQ(strnicmp("connect 9600", "CONNECT", 7), 0);
}

TEST(Text, WildcardsBacktrack)
{
    EXPECT_TRUE(MatchesWildcard("a.b.zip", "*.ZIP"));
    EXPECT_TRUE(MatchesWildcard("0001.pkt", "*.pk?*"));
    EXPECT_FALSE(MatchesWildcard("files", "files.zip"));
    // Trying each way to split the text among thirteen stars would take far too long, so this also
    // guards the running time.
    EXPECT_FALSE(MatchesWildcard(std::string(200, 'a'), "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
}

TEST(Format, FollowsPrintfAndCountsBytes)
{
    EXPECT_EQ(Format("%5d|%-5d|%05d|%+d|%.3d", 42, 42, -42, 42, 7), "   42|42   |-0042|+42|007");
    // The h and l modifiers and the argument types need not agree: -2 is cut to 16 bits and gives
    // fffe.
    EXPECT_EQ(Format("%08lx|%X|%lo|%u|%04hx", 0xBEEFu, le16(255), 8, -1, -2), "0000beef|FF|10|4294967295|fffe");
    // Width and precision count bytes, so the two-byte character is padded with two spaces.
    EXPECT_EQ(Format("%-4.4s|%3s|%.*s|%-*lu|", "\xc4\xb3", "abcd", 2, "xyz", 3, 1), "\xc4\xb3  |abcd|xy|1  |");
    EXPECT_EQ(Format("%c%c 100%%", 'a', 0), "a\0 100%"s);
}

TEST(Format, AnyFormatIsSafe)
{
    // Text given for %d is printed as text, and a specifier without an argument stays as it was
    // typed.
    EXPECT_EQ(Format("%s %d %s|%n %", 5, "five"), "5 five |%n %");
    EXPECT_LT(Format("%99999999999999999999d%.999999999d", 1, 1).size(), 10000u);
}

TEST(Clock, LongDelaysLastTheirWholeTime)
{
    TestClock clock;
    const Deadline deadline = TimerSet(2 * 3600 * OneSecond);
    EXPECT_TRUE(TimeUp(TimerSet(0)));
    Pause(2 * 3600 * OneSecond - 1);
    // One unit short of two hours is not yet up, while the exact time is.
    EXPECT_FALSE(TimeUp(deadline));
    clock.Advance(1);
    EXPECT_TRUE(TimeUp(deadline));
}

TEST(Collection, KeepsItsCursorRules)
{
    TCollection<std::string> list{"a", "b"};
    // Insert puts the value after the current one and makes it current, so Next gives b.
    list.Insert("new");
    EXPECT_EQ(Strings(list.begin(), list.end()), (Strings{"a", "new", "b"}));
    EXPECT_EQ(*list.Next(), "b");
    // Running past the end leaves the cursor on the last value, which the copy takes over.
    EXPECT_EQ(list.Next(), nullptr);

    auto copy = list;
    // Removing the last value steps back to the one before. Otherwise the following value becomes
    // current, as after First below.
    copy.Remove();
    EXPECT_EQ(*copy.Value(), "new");
    EXPECT_EQ(*list.Value(), "b");

    copy.First();
    copy.Remove();
    EXPECT_EQ(*copy.Value(), "new");
    copy.Remove();
    EXPECT_EQ(copy.Value(), nullptr);
    EXPECT_EQ(copy.Previous(), nullptr);
    EXPECT_FALSE(copy.Replace("x"));
}

TEST(Log, AnErrorThatTheLogCannotTakeGoesToStandardError)
{
    TLog log;
    // This device can be opened, but each write to it fails as on a full disk.
    ASSERT_TRUE(log.Open("/dev/full"));
    testing::internal::CaptureStderr();
    log.Write("+Tossed");
    log.Write("!Unable to write %s", "setaside.dat");
    log.Suspend();
    log.Write("!Dropped while suspended");
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(written.starts_with("! ") && written.ends_with(" VAND Unable to write setaside.dat\n")) << written;
    EXPECT_EQ(std::ranges::count(written, '\n'), 1);
}

TEST(Log, WritesOneStampedLineForEachMessageWhateverItHolds)
{
    const TestClock clock(FromLocalTime({.tm_sec = 3, .tm_min = 5, .tm_hour = 9, .tm_mday = 7, .tm_mon = 2}));
    TLog log;
    ASSERT_TRUE(log.Open("line.log"));
    // Every control character becomes a question mark, so a message cannot start a second line in
    // the log.
    log.Write("+Call from %s", "x\r\n+ forged\x1b");
    log.Suspend();
    log.Write("+Dropped");
    log.Resume();
    log.WriteBlank();
    log.Write(":");
    EXPECT_EQ(Contents("line.log"), "+ 07 Mar 09:05:03 VAND Call from x??+ forged?\n\n: 07 Mar 09:05:03 VAND \n");
}

// A record that could not be stored is a failure of its own, which the exit status of a pass reports.
TEST(Log, CountsErrorsAndRecordsNotStored)
{
    TLog log;
    for (const std::string_view line : {"+Done", ":Detail", "!Unable to open x", "|Unable to update area A", "*Mail"})
        log.Write(line);
    EXPECT_EQ(log.ErrorCount(), 2u);
}
