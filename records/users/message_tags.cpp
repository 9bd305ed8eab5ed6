/*
 * Keeps a user's tags for message areas and moves last-read pointers for all users. Read and
 * ReadOrAdd select a tag, whose fields Update puts back into the list. Pointers move in two steps:
 * MovedPointers collects the changed tags without writing, and StorePointers applies them to the
 * file.
 */
#include "records/users/message_tags.h"

#include "records/support/text.h"

#include <map>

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
    // The search thus compares the form that the field would store. The copy also survives Read
    // and New, which overwrite the fields that `area` may point into.
    const FixedString<16> key(area);
    if (Read(key))
        return;
    New();
    Area = key;
    Add();
}

void TMsgTag::SetLastRead(std::string_view area, uint32_t number)
{
    // Makes the area's tag current, since Update replaces whichever tag is current.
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

std::optional<std::vector<MSGTAG>> TMsgTag::MovedPointers(std::string_view area,
                                                          const std::function<uint32_t(uint32_t)>& newNumber) const
{
    std::vector<MSGTAG> moved;
    const bool read = VisitAll([&](const MSGTAG& tag) {
        // `newNumber` is called again for a tag that moves, so it must give the same answer for
        // the same number.
        if (EqualsNoCase(tag.Area, area) && newNumber(tag.LastRead) != tag.LastRead) {
            moved.push_back(tag);
            moved.back().LastRead = newNumber(tag.LastRead);
        }
    });
    return read ? std::optional(std::move(moved)) : std::nullopt;
}

bool TMsgTag::StorePointers(const std::vector<MSGTAG>& moved) const
{
    // Keyed by user and area rather than by slot, because a Save in between may reuse slots. If a
    // key occurs twice in `moved`, the later pointer counts.
    std::map<std::pair<uint32_t, std::string>, uint32_t> pointers;
    for (const MSGTAG& tag : moved)
        pointers[{tag.UserCrc, strupr(tag.Area)}] = tag.LastRead;
    return pointers.empty() || EditAll([&](MSGTAG& tag) {
               if (const auto pointer = pointers.find({tag.UserCrc, strupr(tag.Area)}); pointer != pointers.end())
                   tag.LastRead = pointer->second;
           });
}
