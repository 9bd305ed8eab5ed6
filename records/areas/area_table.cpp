/*
 * Holds a table of area records in a data file with an index beside it, and uses the table
 * object's own fields as the current area. Walks and key lookups go through the index: a matching
 * entry leads to Load, which copies the record into the fields, and Arrive then notes its number.
 * LoadedNumber and CurrentKey tell Rearrange which area was loaded last. Add, Update and Amend
 * write one record, while Insert, Delete and MoveBehind pass an edit to Rearrange, which rebuilds
 * both files. These writers hold the file lock.
 */
#include "records/areas/area_table.h"

#include "records/areas/file_areas.h"
#include "records/areas/message_areas.h"
#include "records/support/text.h"

#include <set>

namespace {

AREAINDEX EntryFor(const auto& area)
{
    return {area.Key, area.Level, area.Flags, area.DenyFlags};
}

} // namespace

template <Record Area>
void AreaTable<Area>::New()
{
    // Assigns only the Area part. CurrentKey, LoadedNumber and the cursor stay, so after New an
    // Insert still goes behind the area loaded last.
    static_cast<Area&>(*this) = Area{};
}

template <Record Area>
bool AreaTable<Area>::First()
{
    if (Arrive(Files.First(std::bind_front(&AreaTable::Load, this))))
        return true;
    New();
    return false;
}

template <Record Area>
bool AreaTable<Area>::Next()
{
    return Arrive(Files.Next(std::bind_front(&AreaTable::Load, this)));
}

template <Record Area>
bool AreaTable<Area>::Previous()
{
    return Arrive(Files.Previous(std::bind_front(&AreaTable::Load, this)));
}

template <Record Area>
bool AreaTable<Area>::Last()
{
    return Arrive(Files.Last(std::bind_front(&AreaTable::Load, this)));
}

template <Record Area>
bool AreaTable<Area>::ReRead()
{
    const auto place = Files.Refresh() ? FindKey(CurrentKey) : std::nullopt;
    return place && Load(place->Value);
}

template <Record Area>
bool AreaTable<Area>::Read(std::string_view key)
{
    const std::string wanted(key); // it may be one of the fields
    New();
    return Arrive(Files.First([&](const AREAINDEX& entry) { return EqualsNoCase(entry.Key, wanted) && Load(entry); }));
}

template <Record Area>
bool AreaTable<Area>::ReadEcho(std::string_view tag)
{
    const std::string wanted = strupr(tag);
    New();
    if (wanted.empty() || !Files.Refresh())
        return false;
    if (LoadByKnownTag(wanted))
        return true;

    // The hint was missing or stale, so the numbers are gathered anew. try_emplace keeps the first
    // record when two share a tag.
    TagNumbers.clear();
    ScanRecords<Area>(Files.Data, 0, [&](size_t number, const Area& area) {
        TagNumbers.try_emplace(strupr(area.EchoTag), number);
        return true;
    });
    return LoadByKnownTag(wanted);
}

template <Record Area>
bool AreaTable<Area>::Add()
{
    const FileLock lock = Files.Lock();
    const Area area = Class2Struct();
    if (!lock || !Arrive(Files.MoveTo(Files.Append(EntryFor(area), AsBytes(area), sizeof(Area)))))
        return false;
    CurrentKey = area.Key;
    return true;
}

template <Record Area>
bool AreaTable<Area>::Insert()
{
    return Rearrange([&](std::vector<Area>& areas, size_t current) {
        // With 3 areas and number 1 current, the new one gets number 2. With none current,
        // `current` is 3 and min gives 3, the end.
        const size_t number = std::min(current + 1, areas.size());
        areas.insert(areas.begin() + number, Class2Struct());
        return number;
    });
}

template <Record Area>
bool AreaTable<Area>::Insert(const Area& other)
{
    static_cast<Area&>(*this) = other;
    this->NormalizePaths();
    return Insert();
}

template <Record Area>
bool AreaTable<Area>::Update(std::string_view newKey)
{
    const FileLock lock = Files.Lock();
    auto place = lock ? FindKey(this->Key) : std::nullopt;
    if (!place)
        return false;
    Area area = Class2Struct();
    if (!newKey.empty())
        area.Key = newKey;
    // Record and index entry must carry the same key. The lookup ignores case, so a field of abc
    // finds ABC and stores abc in both.
    place->Value.Key = area.Key;
    if (!Files.Write(*place, AsBytes(area)))
        return false;
    CurrentKey = this->Key = area.Key;
    return true;
}

template <Record Area>
bool AreaTable<Area>::Amend(const std::function<void(Area&)>& edit)
{
    const FileLock lock = Files.Lock();
    const auto place = lock ? FindKey(this->Key) : std::nullopt;
    if (!place || !Load(place->Value))
        return false;
    edit(*this);
    // Only the record is written, not the index, so `edit` must leave Key alone.
    return Files.Data.WriteAt(place->Value.Offset, AsBytes(Class2Struct()));
}

template <Record Area>
bool AreaTable<Area>::Delete()
{
    return Rearrange([&](std::vector<Area>& areas, size_t current) -> std::optional<size_t> {
        if (current == areas.size())
            return std::nullopt;
        areas.erase(areas.begin() + current);
        // The number now belongs to the next area. After number 2 of 3 is erased nothing is there,
        // and Rearrange falls back to Last, number 1.
        return current;
    });
}

template <Record Area>
bool AreaTable<Area>::MoveBehind(std::string_view key)
{
    return Rearrange([&](std::vector<Area>& areas, size_t current) -> std::optional<size_t> {
        if (current == areas.size())
            return std::nullopt;
        const Area moved = areas[current];
        areas.erase(areas.begin() + current);
        // Searched after the erase, so an area cannot be put behind itself. In A B C D with B
        // current and D as the key, A C D remains, B is inserted at 3 and 3 is returned.
        const auto other = std::ranges::find_if(areas, [&](const Area& area) { return area.Key == key; });
        if (other == areas.end())
            return std::nullopt;
        const auto place = areas.insert(other + 1, moved);
        return place - areas.begin();
    });
}

template <Record Area>
bool AreaTable<Area>::Pack()
{
    return Files.template PackRecords<Area>();
}

template <Record Area>
Area AreaTable<Area>::Class2Struct() const
{
    Area record = *this;
    record.Size = sizeof(Area);
    return record;
}

template <Record Area>
void AreaTable<Area>::Struct2Class(const Area& record)
{
    static_cast<Area&>(*this) = record;
    this->NormalizePaths();
    CurrentKey = record.Key;
}

template <Record Area>
bool AreaTable<Area>::Load(const AREAINDEX& entry)
{
    const auto record = Files.template RecordOf<Area>(entry);
    if (record)
        Struct2Class(*record);
    return record.has_value();
}

template <Record Area>
bool AreaTable<Area>::Arrive(bool moved)
{
    if (moved)
        LoadedNumber = Files.Cursor->Number;
    return moved;
}

template <Record Area>
bool AreaTable<Area>::LoadByKnownTag(const std::string& tag)
{
    const auto known = TagNumbers.find(tag);
    if (known == TagNumbers.end())
        return false;
    // Number 3 of FILES lies at 3 * 738 = 2214. The number may be out of date, so the tag read
    // there must still match. The cursor is not touched, which keeps a walk in its place.
    const auto record = Files.Data.template ReadRecordAt<Area>(known->second * sizeof(Area));
    if (!record || !EqualsNoCase(record->EchoTag, tag))
        return false;
    Struct2Class(*record);
    LoadedNumber = known->second;
    return true;
}

template <Record Area>
auto AreaTable<Area>::FindKey(std::string_view key) const -> std::optional<Place>
{
    return Files.FindNear(LoadedNumber, [&](const AREAINDEX& entry) { return EqualsNoCase(entry.Key, key); });
}

// Rebuilds both files from the records, so that even a lost index costs no area. `edit` is told which of them is
// the current one, or their count when none is, and returns the one to load afterwards.
template <Record Area>
bool AreaTable<Area>::Rearrange(const std::function<std::optional<size_t>(std::vector<Area>&, size_t)>& edit)
{
    const FileLock lock = Files.Lock();
    std::set<size_t> dead;
    std::vector<Area> areas;
    const auto noteDead = [&](size_t, const AREAINDEX& entry) {
        // Offsets turn into record numbers: for MESSAGE, 1518 / 759 is 2. A record that no entry
        // mentions counts as live.
        if (!entry.IsLive())
            dead.insert(entry.Offset / sizeof(Area));
        return true;
    };
    const auto collect = [&](size_t number, const Area& area) {
        if (!dead.contains(number))
            areas.push_back(area);
        return true;
    };
    if (!lock || !ScanRecords<AREAINDEX>(Files.Index, 0, noteDead) || !ScanRecords<Area>(Files.Data, 0, collect))
        return false;

    const auto isCurrent = [&](const Area& area) { return area.Key == CurrentKey; };
    // Dropped dead records shift the positions: with number 1 dead, the area loaded as 3 sits at
    // 2, so the key is checked before the number is believed. Trying the number first picks the
    // right one among equal keys.
    const bool unmoved = LoadedNumber < areas.size() && isCurrent(areas[LoadedNumber]);
    const auto next = edit(areas, unmoved ? LoadedNumber : std::ranges::find_if(areas, isCurrent) - areas.begin());
    const auto fill = [&](const auto& add) {
        return std::ranges::all_of(areas, [&](const Area& area) { return add(EntryFor(area), AsBytes(area)); });
    };
    if (!next || !Files.Rebuild(fill))
        return false;

    const bool loaded =
        Files.Refresh() && Arrive(Files.MoveTo(Files.Find(std::bind_front(&AreaTable::Load, this), *next)));
    if (!loaded && !Last()) {
        // Struct2Class empties CurrentKey too, and New then restores the defaults that
        // NormalizePaths may have changed. The rebuild itself succeeded, hence the true below.
        Struct2Class(Area{});
        New();
        Files.Cursor.reset();
    }
    return true;
}

// The member bodies are visible only here, so a table for another record type needs its own line.
template class AreaTable<MESSAGE>;
template class AreaTable<FILES>;
