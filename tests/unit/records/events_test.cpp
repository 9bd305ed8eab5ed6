/*
 * Checks the event table: its order, its stored form, which event runs now and how long the next
 * one is away. A TestClock supplies the time, so starts and midnight can be stepped through.
 * SetCurrent picks the running event and sets Started only on its first run of the day; SaveStart
 * puts that start on disk for others to see.
 */
#include "records/config/events.h"

#include "records/config/config.h"
#include "records/support/clock.h"
#include "tests/support/fixtures.h"

#include <unistd.h>

namespace {

constexpr int Friday = 5, Saturday = 6, Sunday = 0;
constexpr int64_t OneMinute = 60 * OneSecond;

time_t SaturdayAt(int hour, int minute)
{
    // Months count from 0 and years from 1900, so this is 6 June 2026, a Saturday.
    return FromLocalTime({.tm_min = minute, .tm_hour = hour, .tm_mday = 6, .tm_mon = 5, .tm_year = 126});
}

void Add(TEvents& events, std::string_view title, uint8_t hour, uint16_t length, std::optional<int> day = {})
{
    events.New();
    events.Title = title;
    events.StartHour = hour;
    events.Length = length;
    // Without a day all flags become 1. With one they are cleared first, and only that day is set
    // below.
    events.Days.fill(!day);
    events.Days[day.value_or(0)] = 1;
    events.Add();
}

std::string Titles(const TEvents& events)
{
    std::string titles;
    for (const EVENT& event : events.Entries())
        titles += event.Title;
    return titles;
}

TEST(Events, StoredFormAndOrderOfEnds)
{
    TEvents events("Events");
    Add(events, "c", 12, 60);
    Add(events, "a", 1, 60, Saturday);
    Add(events, "b", 11, 120);
    // The order follows the end time. Here b and c both end at 13:00; with 500 minutes b ends at
    // 19:20 and moves behind c.
    EXPECT_EQ(Titles(events), "abc");
    EXPECT_EQ(events.Number, 2);

    events.Length = 500;
    events.Command = "run";
    events.ClockAdjust = 1;
    events.Update();
    EXPECT_EQ(Titles(events), "acb");
    // Numbers count from 1. Deleting c, the second entry, moves b up to number 2.
    ASSERT_TRUE(events.Read(2));
    events.Delete();
    EXPECT_EQ(std::pair(events.Title.Str(), events.Number), std::pair("b"s, uint16_t{2}));
    EXPECT_FALSE(events.Read(3) || events.Read(0));

    ASSERT_TRUE(events.Save());
    const std::string bytes = Contents("events.dat");
    ASSERT_EQ(bytes.size(), 2 * 416u);
    // Bit 6 is Saturday, as in the day numbering where Sunday is 0.
    EXPECT_EQ(NumberAt(bytes, 34, 2), 0x40u);
    EXPECT_EQ(NumberAt(bytes, 416 + 36, 2), 500u);
    EXPECT_EQ(NumberAt(bytes, 416 + 80, 2), 30u);
    EXPECT_EQ(TextAt(bytes, 416 + 152), "run");
    EXPECT_EQ(NumberAt(bytes, 416 + 287, 1), 1u);

    const FileSizeLimit full(100);
    EXPECT_FALSE(events.Save());
    EXPECT_EQ(Contents("events.dat"), bytes);
}

TEST(Events, TheFirstRunningOneStartsOnceADayAndEndsAtMidnight)
{
    TestClock clock(SaturdayAt(23, 30));
    TEvents events;
    Add(events, "late", 22, 180);
    Add(events, "longer", 23, 600);
    events.First();
    events.MailOnly = 1;
    events.Update();

    ASSERT_TRUE(events.SetCurrent());
    EXPECT_TRUE(events.Title == "late" && events.Started);
    // IsMailOnlyNow looks up the current event again, which clears Started, so the two operands
    // must stay in this order.
    EXPECT_TRUE(events.IsMailOnlyNow() && !events.Started);
    // It is now 00:30 on Sunday. The 180 minutes from 22:00 would last until 01:00, but midnight
    // has ended the event.
    clock.Advance(60 * OneMinute);
    EXPECT_FALSE(events.IsMailOnlyNow());
    // At 22:30 on Sunday a new day has begun for the event, so it starts again.
    clock.Advance(22 * 60 * OneMinute);
    EXPECT_TRUE(events.SetCurrent() && events.Started);
}

TEST(Events, TimeToNext)
{
    const TestClock clock(SaturdayAt(10, 0));
    const struct {
        uint8_t Hour;
        std::optional<int> Day;
        int Number, Minutes;
    } cases[] = {
        {11, {}, 1, 60}, {9, {}, 1, 1380}, {10, Saturday, 0, 1440}, {12, Sunday, 1, 1440}, {11, Friday, 0, 1440}};
    for (const auto& row : cases) {
        TEvents events;
        Add(events, "e", row.Hour, 1, row.Day);
        events.TimeToNext();
        EXPECT_EQ(events.NextNumber, row.Number) << int{row.Hour};
        EXPECT_EQ(events.MinutesToNext, row.Minutes) << int{row.Hour};
    }

    TEvents moved;
    Add(moved, "ran", 10, 5, Saturday);
    ASSERT_TRUE(moved.SetCurrent());
    // The event has already started today, so moving it to 15:00 does not make it due a second
    // time.
    moved.StartHour = 15;
    moved.Update();
    moved.TimeToNext();
    EXPECT_EQ(moved.NextNumber, 0);
}

TEST(Events, AStartKeepsWhatAnotherLineEditedInTheSystemDirectory)
{
    const TestClock clock(SaturdayAt(10, 0));
    TConfig config;
    config.Load();
    config.SystemPath = "System/";
    config.EventsFile = "events";
    BuildPath("System");
    TEvents line(config);
    Add(line, "day", 9, 600);
    ASSERT_TRUE(line.Save());

    // The editor works from inside System, yet both objects must reach the same events file.
    ASSERT_EQ(chdir("System"), 0);
    TEvents editor(config);
    ASSERT_TRUE(editor.Load());
    editor.Command = "edited";
    editor.Update();
    Add(editor, "dawn", 5, 10);
    ASSERT_TRUE(editor.Save());

    // The line still holds its old copy in memory. SaveStart must add the start to the file
    // without writing that copy over the edit; Load then shows both.
    ASSERT_TRUE(line.SetCurrent() && line.SaveStart() && line.Load());
    EXPECT_EQ(Titles(line), "dawnday");
    EXPECT_TRUE(line.SetCurrent() && !line.Started && line.Command == "edited");
}

} // namespace
