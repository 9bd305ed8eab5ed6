#pragma once

#include "records/support/record_cursor.h"
#include "records/support/text.h"

// One record of okfile.dat.
struct OKFILE {
    le16 Size;
    FixedString<32> Name;
    FixedString<128> Path;
    FixedString<32> Spare;
    uint8_t SpareFlags[3]{};
};
static_assert(sizeof(OKFILE) == 197);

// The files that other systems may request by a name of their own, outside the file base.
class TOkFile : public RecordCursor<OKFILE> {
public:
    explicit TOkFile(std::string_view directory = {}) : RecordCursor(JoinPath(directory, "okfile.dat")) {}

    bool Read(std::string_view name)
    {
        return FirstThat([&](const OKFILE& file) { return EqualsNoCase(file.Name, name); });
    }

    bool DeleteAll()
    {
        Place.reset();
        return RemoveFile(Records.Path());
    }
};
