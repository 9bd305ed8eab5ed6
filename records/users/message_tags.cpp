#include "records/users/message_tags.h"

#include "records/support/text.h"

bool TMsgTag::Load()
{
    const bool read = LoadList();
    First();
    return read;
}

bool TMsgTag::Read(std::string_view area)
{
    if (RecordList::Load(List.Find([&](const MSGTAG& tag) { return EqualsNoCase(tag.Area, area); })))
        return true;
    RecordList::Load(List.Last());
    return false;
}

void TMsgTag::ReadOrAdd(std::string_view area)
{
    const FixedString<16> key(area);
    if (Read(key))
        return;
    New();
    Area = key;
    Add();
}

void TMsgTag::SetLastRead(std::string_view area, uint32_t number)
{
    ReadOrAdd(area);
    LastRead = number;
    Update();
}

bool TMsgTag::Change(std::string_view oldArea, std::string_view newArea) const
{
    return EditAll([&](MSGTAG& tag) {
        if (EqualsNoCase(tag.Area, oldArea))
            tag.Area = newArea;
    });
}

bool TMsgTag::MovePointers(std::string_view area, const std::function<uint32_t(uint32_t)>& newNumber) const
{
    return EditAll([&](MSGTAG& tag) {
        if (EqualsNoCase(tag.Area, area))
            tag.LastRead = newNumber(tag.LastRead);
    });
}
