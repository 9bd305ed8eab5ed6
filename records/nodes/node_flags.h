#pragma once

#include "records/support/record_cursor.h"

// One record of nodeflag.dat.
struct NODEFLAG {
    le16 Size;
    FixedString<64> Flags; // separated by blanks or commas
    FixedString<64> Command;
};
static_assert(sizeof(NODEFLAG) == 130);

// The operator's table of dial commands by nodelist flag. It is read at once, and stays in memory until saved.
class TNodeFlags : public RecordList<NODEFLAG> {
public:
    explicit TNodeFlags(std::string_view directory = {});

    // Loads the first entry that has a flag which occurs anywhere in `nodeFlags`, even inside a longer one.
    bool Read(std::string_view nodeFlags);
    void DeleteAll() { List.Clear(); }
    [[nodiscard]] bool Save() const { return ReplaceFile(FileName, JoinRecords(List)); }

private:
    std::string FileName;
};
