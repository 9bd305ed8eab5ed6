/*
 * Keeps a schedule in memory and works out which event runs now and which comes next. The object's
 * own fields are a copy of the event at the list's cursor: Follow refreshes them after a move, and
 * Add or Update carries edits back. When SetCurrent reports a start, SaveStart puts the day it
 * noted into the file.
 */
#include "records/config/events.h"

#include "records/config/config.h"
#include "records/support/clock.h"

#include <climits>

namespace {

std::string EventFileName(std::string_view name)
{
    return LowerFileName(AdjustPath(name)) + (name.find('.') == std::string_view::npos ? ".dat" : "");
}

int MinuteOfDay(const std::tm& time)
{
    return time.tm_hour * 60 + time.tm_min;
}

bool SameButForLastDay(EVENT a, const EVENT& b)
{
    a.LastDay = b.LastDay;
    return AsBytes(a) == AsBytes(b);
}

// How long it is until the event starts, today or tomorrow.
std::optional<int> MinutesUntil(const EVENT& event, const std::tm& now)
{
    const int minutes = event.StartTime() - MinuteOfDay(now);
    // An event that starts this very minute or has already run today counts for tomorrow. At 22:00
    // an event for 06:00 gives 360 - 1320 = -960, and a day more makes 480 minutes.
    if (minutes > 0 && event.RunsOn(now.tm_wday) && event.LastDay != now.tm_yday)
        return minutes;
    if (event.RunsOn((now.tm_wday + 1) % 7))
        return minutes + MinutesPerDay;
    return std::nullopt;
}

} // namespace

TEvents::TEvents(std::string_view name) : FileName(EventFileName(name)) {}

TEvents::TEvents(const TConfig& config) : FileName(config.InSystemDirectory(EventFileName(config.EventsFile))) {}

bool TEvents::Load()
{
    Assign(ReadFile(FileName).value_or(""));
    Number = 0;
    return First();
}

bool TEvents::Save() const
{
    return ReplaceFile(FileName, JoinRecords(List));
}

bool TEvents::SaveStart() const
{
    const EVENT* own = List.Value();
    if (!own)
        return false;
    RecordFile<EVENT> file(FileName);
    // Held until the write is done, so that the record found is still the one at that index.
    const FileLock lock = file.Lock();
    auto stored = file.Find([&](const EVENT& event) { return SameButForLastDay(event, *own); });
    // It may itself have been edited since this list was read.
    if (!stored)
        stored = file.Find([&](const EVENT& e) { return e.Title == own->Title && e.StartTime() == own->StartTime(); });
    // The event is gone from the file, so there is nothing to store; that counts as success if the
    // lock was obtained.
    if (!stored)
        return bool(lock);
    stored->Value.LastDay = own->LastDay;
    return file.Write(stored->Index, stored->Value);
}

bool TEvents::First()
{
    return Follow(List.First());
}

bool TEvents::Next()
{
    return Follow(List.Next());
}

bool TEvents::Previous()
{
    return Follow(List.Previous());
}

bool TEvents::Read(uint16_t number)
{
    return Follow(List.Find([&](const EVENT&) { return --number == 0; }));
}

// Loads the event at the list's cursor, if that has moved.
bool TEvents::Follow(bool moved)
{
    if (!moved)
        return false;
    Fields() = *List.Value();
    Number = static_cast<uint16_t>(List.Position());
    for (int day = 0; uint8_t & runs : Days)
        runs = RunsOn(day++);
    return true;
}

void TEvents::New()
{
    Fields() = {};
    Days = {};
}

void TEvents::Add()
{
    WeekDays = 0;
    // Only a 1 sets a bit: Monday and Friday give 2 + 32 = 34.
    for (int day = 0; const uint8_t runs : Days)
        WeekDays |= static_cast<uint16_t>((runs == 1) << day++);
    Reserved.clear();
    // An event with the same end time goes in front of the older one. Because of this order,
    // SetCurrent picks the one that ends first when events overlap.
    List.InsertBefore([&](const EVENT& event) { return event.EndTime() >= EndTime(); }, Fields());
    Follow(true);
}

void TEvents::Update()
{
    if (List.empty())
        return;
    List.Remove();
    Add();
}

void TEvents::Delete()
{
    if (List.empty())
        return;
    List.Remove();
    if (!Follow(List.Value())) {
        Number = 0;
        New();
    }
}

bool TEvents::SetCurrent()
{
    const std::tm now = LocalTime();
    EVENT* running = List.Find([&](const EVENT& event) {
        return event.RunsOn(now.tm_wday) && event.StartTime() <= MinuteOfDay(now) && MinuteOfDay(now) < event.EndTime();
    });
    // Worked out before LastDay is overwritten below; a second call on the same day therefore
    // finds Started false.
    Started = running && running->LastDay != now.tm_yday;
    if (running)
        running->LastDay = static_cast<uint16_t>(now.tm_yday);
    else
        Number = static_cast<uint16_t>(List.Elements());
    return Follow(running);
}

void TEvents::TimeToNext()
{
    const std::tm now = LocalTime();
    int nearest = INT_MAX;
    NextNumber = 0;
    NextTitle.clear();
    for (uint16_t number = 0; const EVENT& event : List) {
        ++number;
        if (const auto minutes = MinutesUntil(event, now); minutes && *minutes < nearest) {
            nearest = *minutes;
            NextNumber = number;
            NextTitle = event.Title;
        }
    }
    // The limit matters for an event that runs tomorrow but not today: at 10:00, one for 12:00 is
    // 1560 minutes away and reads as 1440. So does an empty schedule.
    MinutesToNext = static_cast<uint16_t>(std::min(nearest, MinutesPerDay));
}
