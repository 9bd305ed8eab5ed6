#pragma once

#include "records/support/record_cursor.h"

#include <array>

class TConfig;

constexpr int MinutesPerDay = 24 * 60;

// One record of the event file. A switch holds 1 for yes and 0 for no.
struct EVENT {
    FixedString<32> Title;
    uint8_t StartHour = 0, StartMinute = 0;
    le16 WeekDays;   // bit 0 is Sunday
    le16 Length = 1; // minutes; what lies past midnight is never reached
    le16 LastDay;    // the day of the year on which it last started, from 0
    uint8_t Dynamic = 0, Forced = 0, MailOnly = 0, ForcedPoll = 0;
    FixedString<32> ReservedFor; // the only node that may be called; empty: any
    uint8_t SendNormal = 0, SendCrash = 0, SendDirect = 0, SendImmediate = 0;
    le16 CallDelay = 30; // seconds
    uint8_t StartImport = 0, StartExport = 0;
    uint8_t ExportMail = 0, ImportNormal = 0, ImportKnown = 0, ImportProtected = 0; // after a mail session
    FixedString<64> RouteTag;
    FixedString<128> Command;
    le16 MaxTry, MaxFailed; // 0: no limit
    uint8_t AllowRequests = 0, MakeRequests = 0, ProcessTic = 0, ClockAdjust = 0;
    FixedString<128> Reserved;

    int StartTime() const { return StartHour * 60 + StartMinute; }
    int EndTime() const { return StartTime() + Length; }
    bool RunsOn(int weekDay) const { return (WeekDays >> weekDay & 1) != 0; }
};
static_assert(sizeof(EVENT) == 416);

// A line's schedule, held in memory: what the line may and must do at each time of the week. Several lines
// may share the file.
class TEvents : public RecordList<EVENT> {
public:
    std::array<uint8_t, 7> Days{}; // Sunday first; Add and Update make WeekDays from these
    uint16_t Number = 0;           // of the current event, from 1
    bool Started = false;          // set by SetCurrent: the running event has just started for this day

    // Set by TimeToNext. NextNumber is 0 when nothing starts today or tomorrow.
    uint16_t NextNumber = 0;
    std::string NextTitle;
    uint16_t MinutesToNext = 0; // at most a day

    // A name without any dot gets ".dat".
    explicit TEvents(std::string_view name = "events");
    // The line's own file, whatever the working directory is.
    explicit TEvents(const TConfig& config);

    // False when there is no event.
    bool Load();
    // Replaces the file with this list.
    [[nodiscard]] bool Save() const;
    // After a start: stores the current event's LastDay and nothing else, so that what was edited on another
    // line stays.
    [[nodiscard]] bool SaveStart() const;

    bool First();
    bool Next();
    bool Previous();
    bool Read(uint16_t number);

    void New();
    // These keep the list in the order of the end times.
    void Add();
    void Update();
    void Delete();

    // Makes the first event that is running now current. Without one the fields mean nothing.
    bool SetCurrent();
    // Whether an event is running that turns human callers away.
    bool IsMailOnlyNow() { return SetCurrent() && MailOnly; }
    void TimeToNext();

private:
    bool Follow(bool moved);

    std::string FileName;
};
