#pragma once

#include "records/users/user_record.h"

// Loads the message or file area with this key if the user may read it, else the first that the user may read.
// When there is none the fields are empty.
template <typename Table>
bool ReadOrFirstReadable(Table& area, std::string_view key, const USER& user)
{
    if (area.Read(key) && area.ReadAccess().Admits(user))
        return true;
    for (bool more = area.First(); more; more = area.Next()) {
        if (area.ReadAccess().Admits(user))
            return true;
    }
    area.New();
    return false;
}
