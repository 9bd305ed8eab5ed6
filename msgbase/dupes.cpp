#include "msgbase/dupes.h"

#include "records/support/crc.h"
#include "records/support/record_file.h"
#include "records/support/text.h"

namespace {

std::string KeyOf(std::string_view tag)
{
    return strupr(tag.substr(0, decltype(DUPES::Area)::MaxLength));
}

uint32_t HeaderCrc(const MessageHeader& header)
{
    const uint32_t crc = StringCrc32(header.Subject, StringCrc32(header.To, StringCrc32(header.From)));
    // Packets and some bases keep no seconds.
    MDATE minute = header.Written;
    minute.Second = 0;
    return minute.Day == 0 ? crc : StringCrc32(FidoDateText(minute), crc);
}

} // namespace

TDupes::TDupes(std::string_view directory) :
    DatPath(JoinPath(directory, "dupes.dat")), IdxPath(JoinPath(directory, "dupes.idx"))
{
}

uint32_t TDupes::GetEID(const TMsgBase& message)
{
    for (const std::string& line : message.Text) {
        if (IsKludge(line, "MSGID: ") || IsKludge(line, "Message-ID: "))
            return StringCrc32(line);
        if (!IsKludge(line) && !line.starts_with(AreaPrefix))
            break;
    }
    return HeaderCrc(message);
}

bool TDupes::Load(std::string_view tag)
{
    return RingOf(tag).Stored;
}

bool TDupes::Check(std::string_view tag, const TMsgBase& message)
{
    const le32 identity = GetEID(message);
    return std::ranges::any_of(RingOf(tag).Record.Id, [&](const le32& id) { return AsBytes(id) == AsBytes(identity); });
}

uint16_t TDupes::Add(std::string_view tag, const TMsgBase& message)
{
    Ring& ring = RingOf(tag);
    const uint16_t slot = ring.Record.Position % DUPES::Slots;
    ring.Record.Id[slot] = GetEID(message);
    ring.Record.Position = (slot + 1) % DUPES::Slots;
    ring.Changed = true;
    return slot;
}

TDupes::Ring& TDupes::RingOf(std::string_view tag)
{
    CurrentKey = KeyOf(tag);
    const auto [found, isNew] = Rings.try_emplace(CurrentKey);
    Ring& ring = found->second;
    if (isNew) {
        ReadIndex();
        const auto stored = ReadRing(File(DatPath, OpenMode::Read), CurrentKey);
        ring.Stored = stored.has_value();
        ring.Record = stored.value_or(DUPES{FixedString<64>(tag)});
    }
    return ring;
}

// The index only grows, so it is enough to read what has been added to it.
bool TDupes::ReadIndex()
{
    const auto added = File(IdxPath, OpenMode::OpenOrCreate).ReadAt(IndexEntries * sizeof(DUPESINDEX), UINT32_MAX);
    for (const DUPESINDEX& entry : ParseRecords<DUPESINDEX>(added.value_or("")))
        Index.try_emplace(KeyOf(entry.Area), Place{IndexEntries++, entry.Offset});
    return added.has_value();
}

// Nothing also when the index points at something that is not this area's ring.
std::optional<DUPES> TDupes::ReadRing(const File& rings, const std::string& key) const
{
    const auto place = Index.find(key);
    const auto record = place == Index.end() ? std::nullopt : rings.ReadRecordAt<DUPES>(place->second.Offset);
    return record && KeyOf(record->Area) == key ? record : std::nullopt;
}

bool TDupes::WriteRing(File& rings, const std::string& key, const DUPES& record)
{
    if (ReadRing(rings, key))
        return rings.WriteAt(Index.at(key).Offset, AsBytes(record));

    const auto known = Index.find(key);
    const Place place{known == Index.end() ? IndexEntries : known->second.Entry,
                      static_cast<uint32_t>(rings.Size() / sizeof(DUPES) * sizeof(DUPES))};
    const DUPESINDEX entry{record.Area, place.Offset};
    if (!rings.AppendAt(place.Offset, AsBytes(record)) ||
        !File(IdxPath, OpenMode::Update).WriteAt(place.Entry * sizeof(DUPESINDEX), AsBytes(entry)))
        return false;
    Index[key] = place;
    IndexEntries = std::max(IndexEntries, place.Entry + 1);
    return true;
}

bool TDupes::Save()
{
    if (Rings.empty())
        return true;
    File rings(DatPath, OpenMode::OpenOrCreate);
    const FileLock lock = rings.Lock();
    if (!lock || !ReadIndex())
        return false;
    bool saved = true;
    for (auto& [key, ring] : Rings) {
        if (key.empty() || !(ring.Changed || (key == CurrentKey && !ring.Stored)))
            continue;
        if (WriteRing(rings, key, ring.Record)) {
            ring.Stored = true;
            ring.Changed = false;
        } else {
            saved = false;
        }
    }
    return saved;
}

void TDupes::Discard()
{
    Rings.clear();
}

void TDupes::Discard(std::string_view tag)
{
    Rings.erase(KeyOf(tag));
}

bool TDupes::Delete()
{
    if (Rings.erase(CurrentKey) == 0)
        return false;
    Index.clear();
    IndexEntries = 0;

    RecordFile<DUPES> rings(DatPath);
    std::vector<DUPESINDEX> index;
    const bool removed = rings.Edit([&](std::vector<DUPES>& records) {
        std::erase_if(records, [&](const DUPES& record) { return KeyOf(record.Area) == CurrentKey; });
        for (const DUPES& record : records)
            index.push_back({record.Area, static_cast<uint32_t>(index.size() * sizeof(DUPES))});
        return true;
    });
    return removed && ReplaceFile(IdxPath, JoinRecords(index));
}
