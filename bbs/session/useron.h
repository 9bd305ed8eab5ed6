#pragma once

#include "records/support/record_file.h"

// One line's slot in useron.dat.
struct USERON {
    le16 Line; // 0 in an empty slot
    FixedString<32> Status;
    FixedString<48> Name, Location;
    le32 Speed;
    uint8_t NoDisturb = 0; // 1 until a user is logged in
    uint8_t Reserved = 0;
};
static_assert(sizeof(USERON) == 136);

// Who is online. Every line's session writes its own slot of useron.dat and may read all of them.
class TUseron : public USERON {
public:
    explicit TUseron(std::string_view directory);

    // Stores the fields in the slot of Line.
    bool Enable() const { return WriteSlot(*this); }
    // Empties the slot of Line.
    bool Disable() const { return WriteSlot({}); }

    // These step through the occupied slots.
    bool First();
    bool Next();

private:
    bool WriteSlot(const USERON& record) const;

    std::string FileName;
};
