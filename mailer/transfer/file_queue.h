#pragma once

#include "records/support/collection.h"

#include <cstdint>
#include <string>

struct FILEQUEUE {
    bool SentFlag = false; // an external protocol has reported it sent
    std::string Name;      // as shown or announced
    std::string Path;
    uint32_t Size = 0;
    bool DeleteAfter = false; // removing the entry deletes the file
    uint8_t Spare = 0;
};

// A list of files to send, or of files received. The object itself is the current entry.
class TFileQueue : public FILEQUEUE {
public:
    size_t Count() const { return Entries.Elements(); }

    void New() { Current() = {}; }
    bool Add();
    void Clear();

    // Where there is no such entry, the current one stays as it is.
    bool First() { return Load(Entries.First()); }
    bool Next() { return Load(Entries.Next()); }
    bool Previous() { return Load(Entries.Previous()); }

    // Stores the current entry at the cursor.
    bool Update() { return Entries.Replace(Current()); }
    // Removes the entry at the cursor, or the first of this name in any letter case.
    void Remove();
    void Remove(std::string_view name);

private:
    FILEQUEUE& Current() { return *this; }
    bool Load(const FILEQUEUE* entry);
    void Drop(const FILEQUEUE& entry);

    TCollection<FILEQUEUE> Entries;
};
