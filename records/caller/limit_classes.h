#pragma once

#include "records/support/record_cursor.h"

// One record of limits.dat.
struct LIMITS {
    le16 Size;
    FixedString<16> Key;
    FixedString<32> Description;
    le16 Level; // these three replace the user's own at login, each if its Override switch is 1
    le32 Flags, DenyFlags;
    le32 Reserved60;
    FixedString<16> Reserved64;
    le16 Reserved80;
    le32 Reserved82, Reserved86;
    le16 CallTime, DayTime; // minutes; a DayTime of 0 is no limit
    le16 Reserved94, Reserved96;
    le32 Reserved98, Reserved102;
    le32 DownloadLimit; // kilobytes a day
    le32 Reserved110, Reserved114, Reserved118;
    le16 Reserved122, Reserved124;
    le32 Reserved126, Reserved130;
    uint8_t OverrideLevel = 0, OverrideFlags = 0, OverrideDenyFlags = 0;
};
static_assert(sizeof(LIMITS) == 137);

// The classes of limits.dat: what a caller may do in a call and in a day. A search that finds nothing leaves
// the fields empty, so that no caller is given another class's limits.
class TLimits : public RecordCursor<LIMITS> {
public:
    explicit TLimits(std::string_view directory = {});

    bool First() { return Note(RecordCursor::First()); }
    bool Next() { return Note(RecordCursor::Next()); }
    bool Previous() { return Note(RecordCursor::Previous()); }
    bool Read(std::string_view key);

    [[nodiscard]] bool Add();
    // Stores the fields, which may hold a new key, in the class that was read or added last.
    [[nodiscard]] bool Update();
    // Removes every record with exactly the current key.
    [[nodiscard]] bool Delete();

private:
    bool Note(bool found);

    FixedString<16> ReadKey;
};
