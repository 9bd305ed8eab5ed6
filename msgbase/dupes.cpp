/*
 * Tells whether a message has been seen before by a CRC made from it, and keeps the latest 1000 of
 * these per area in a ring. RingOf brings a ring into memory on first use, and the other methods
 * work on that copy; one file holds the rings and the index file says where each one starts.
 * Writing goes through OpenForWriting, which takes the lock and catches up with the index, and
 * Save or a full Discard ends it. Each ring remembers its state at the last Save until the next
 * one succeeds.
 */
#include "msgbase/dupes.h"

#include "msgbase/formats/addressing.h"
#include "records/config/address.h"
#include "records/support/crc.h"
#include "records/support/record_file.h"
#include "records/support/text.h"

namespace {

std::string KeyOf(std::string_view tag)
{
    // Cut to what a record can hold, so that a long tag still matches its stored form. Longer tags
    // that begin alike share a ring.
    return strupr(tag.substr(0, decltype(DUPES::Area)::MaxLength));
}

// From the names, the subject and the minute it was written.
uint32_t HeaderCrc(const MessageHeader& header)
{
    const uint32_t crc = StringCrc32(header.Subject, StringCrc32(header.To, StringCrc32(header.From)));
    // Packets and some bases keep no seconds.
    MDATE minute = header.Written;
    // So 12:34:10 and 12:34:58 give the same identity.
    minute.Second = 0;
    return minute.Day == 0 ? crc : StringCrc32(FidoDateText(minute), crc);
}

// Without the zone, which a packet need not give, and the domain.
uint32_t AddressCrc(std::string_view text, uint32_t crc)
{
    const NetAddress address = ParseAddress(text);
    for (const uint16_t part : {address.Net, address.Node, address.Point})
        crc = StringCrc32(AsBytes(le16(part)), crc);
    return crc;
}

} // namespace

uint32_t EchoMailIdentity(const TMsgBase& message)
{
    for (const std::string& line : message.Text) {
        if (IsKludge(line, "MSGID: ") || IsKludge(line, "Message-ID: "))
            return StringCrc32(line);
        // The search ends at the first line of visible text, so an ID line quoted further down
        // does not count.
        if (!IsKludge(line) && !line.starts_with(AreaPrefix))
            break;
    }
    return HeaderCrc(message);
}

uint32_t NetMailIdentity(const TMsgBase& message)
{
    uint32_t identity = AddressCrc(message.ToAddress, AddressCrc(message.FromAddress, EchoMailIdentity(message)));
    for (const std::string& line : message.Text) {
        // Control lines, blank lines and trailing spaces may differ between two copies of a letter
        // without making them two letters.
        if (!line.empty() && !IsKludge(line))
            identity = StringCrc32(TrimRight(line), identity);
    }
    return identity;
}

uint32_t ContentOf(const TMsgBase& message)
{
    const auto isAddressLine = [](std::string_view line) {
        return IsKludge(line, IntlKeyword) || IsKludge(line, FromPointKeyword) || IsKludge(line, ToPointKeyword);
    };
    uint32_t content = StringCrc32(message.Subject, StringCrc32(message.To, StringCrc32(message.From)));
    for (const std::string& line : message.Text) {
        if (!isAddressLine(line))
            content = StringCrc32(line, content);
    }
    return content;
}

MailRing MailRing::Echo(std::string_view tag)
{
    return {Kind::EchoMail, KeyOf(tag)};
}

TDupes::TDupes(std::string_view directory, std::string_view stem) :
    DatPath(JoinPath(directory, std::string(stem) + ".dat")), IdxPath(JoinPath(directory, std::string(stem) + ".idx"))
{
}

bool TDupes::Load(std::string_view tag)
{
    return RingOf(tag).Stored;
}

bool TDupes::Check(std::string_view tag, uint32_t identity)
{
    Ring& ring = RingOf(tag);
    // Built only when somebody asks; from then on Add keeps it in step with the ring.
    if (!ring.Found)
        ring.Found = std::make_unique<Lookup>(ring.Record);
    return ring.Found->Has(ring.Record, identity);
}

uint16_t TDupes::Add(std::string_view tag, uint32_t identity)
{
    Ring& ring = RingOf(tag);
    // Must come before the ring is altered, since it keeps the state that Discard returns to.
    Change(ring);
    // The remainder keeps a position read from the file within the ring. After slot 999 the
    // position returns to 0, so a full ring loses its oldest identity first.
    const uint16_t slot = ring.Record.Position % DUPES::Slots;
    // The lookup needs the old identity, still in the slot, to find the chain that the slot
    // leaves.
    if (ring.Found)
        ring.Found->Replace(ring.Record, slot, identity);
    ring.Record.Id[slot] = identity;
    ring.Record.Position = (slot + 1) % DUPES::Slots;
    ring.Changed = true;
    return slot;
}

bool TDupes::Prepare(std::string_view tag)
{
    Ring& ring = RingOf(tag);
    // Nor does Save keep a ring without a tag.
    if (ring.Stored || CurrentKey.empty())
        return true;
    return OpenForWriting() && WriteRing(CurrentKey, ring);
}

bool TDupes::Record(std::string_view tag, const TMsgBase& message)
{
    // Prepare returns early for a ring that has its place, without taking the lock, so that is
    // asked for here as well.
    if (!Prepare(tag) || !OpenForWriting())
        return false;
    Ring& ring = RingOf(tag);
    if (CurrentKey.empty()) {
        Add(tag, message);
        return true;
    }
    // Only the slot and then the position, unless the files are behind in more. A kill between the two
    // leaves the identity in the ring all the same.
    if (ring.Changed) {
        Add(tag, message);
        return WriteRing(CurrentKey, ring);
    }
    const uint16_t slot = Add(tag, message);
    const uint32_t offset = Index.at(CurrentKey).Offset;
    // Set before the writes, so that Discard also undoes one that got only halfway.
    ring.Written = Unsynced = true;
    // For slot 10 of the ring at offset 4066, the identity goes to 4066 + 66 + 40 = 4172 and the
    // position to 4066 + 64 = 4130. If either write fails, Changed stays set and the next Record
    // or Save writes the whole ring.
    ring.Changed =
        !RingFile.WriteAt(offset + offsetof(DUPES, Id) + slot * sizeof(le32), AsBytes(ring.Record.Id[slot])) ||
        !RingFile.WriteAt(offset + offsetof(DUPES, Position), AsBytes(ring.Record.Position));
    return !ring.Changed;
}

TDupes::Ring& TDupes::RingOf(std::string_view tag)
{
    // Nearly every call is for the ring of the call before.
    tag = tag.substr(0, decltype(DUPES::Area)::MaxLength);
    // The toss asks with the key itself, which a plain compare finds at once.
    if (Current && (tag == CurrentKey || EqualsNoCase(tag, CurrentKey)))
        return *Current;
    CurrentKey = KeyOf(tag);
    const auto [found, isNew] = Rings.try_emplace(CurrentKey);
    // A map's elements stay where they are when others are added, so the pointer holds until this
    // ring is erased.
    Ring& ring = *(Current = &found->second);
    if (isNew) {
        ReadIndex();
        const auto stored = ReadRing(File(DatPath, OpenMode::Read), CurrentKey);
        ring.Stored = stored.has_value();
        ring.Record = stored.value_or(DUPES{FixedString<64>(tag)});
    }
    return ring;
}

// Keeps what Discard puts back.
void TDupes::Change(Ring& ring)
{
    // Only the first change since the last Save makes the copy; a later one would keep a state
    // that was never saved.
    if (!ring.Saved)
        ring.Saved = ring.Record;
}

// Nobody else changes the files while the lock is held, so the index is read only when it is taken.
bool TDupes::OpenForWriting()
{
    if (Writing)
        return true;
    if (!RingFile && !RingFile.Open(DatPath, OpenMode::OpenOrCreate))
        return false;
    Writing = RingFile.Lock();
    return Writing && ReadIndex();
}

// The index only grows, so it is enough to read what has been added to it.
bool TDupes::ReadIndex()
{
    // With 3 entries known, reading starts at byte 3 * 68 = 204.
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

// The whole ring, where it is or at the end of the files.
bool TDupes::WriteRing(const std::string& key, Ring& ring)
{
    // Prepare writes rings that nothing was added to, and PutBack relies on a saved copy for
    // whatever was written.
    Change(ring);
    ring.Written = Unsynced = true;
    if (ring.Stored && ReadRing(RingFile, key)) {
        ring.Changed = !RingFile.WriteAt(Index.at(key).Offset, AsBytes(ring.Record));
        return !ring.Changed;
    }

    const auto known = Index.find(key);
    // A known tag keeps its index entry and only gets a new offset. The offset is rounded down to
    // whole rings: a file of 9000 bytes holds two, so the new one starts at 8132 and covers the
    // partial one.
    const Place place{known == Index.end() ? IndexEntries : known->second.Entry,
                      static_cast<uint32_t>(RingFile.Size() / sizeof(DUPES) * sizeof(DUPES))};
    const DUPESINDEX entry{ring.Record.Area, place.Offset};
    IndexUnsynced = true;
    // The ring goes before its index entry, so a kill in between leaves a ring that nothing points
    // to, not an entry without a ring.
    if (!RingFile.AppendAt(place.Offset, AsBytes(ring.Record)) ||
        !File(IdxPath, OpenMode::Update).WriteAt(place.Entry * sizeof(DUPESINDEX), AsBytes(entry)))
        return false;
    Index[key] = place;
    IndexEntries = std::max(IndexEntries, place.Entry + 1);
    ring.Stored = true;
    ring.Changed = false;
    return true;
}

bool TDupes::Save()
{
    if (Rings.empty())
        return true;
    if (!OpenForWriting())
        return false;
    bool saved = true;
    for (auto& [key, ring] : Rings) {
        // The current ring gets its place even when nothing was added to it; others that were only
        // looked at do not.
        if (!key.empty() && (ring.Changed || (key == CurrentKey && !ring.Stored)))
            saved &= WriteRing(key, ring);
    }
    saved &= SyncFiles();
    // After a failure the saved copies stay, so that Discard can still go back to them.
    if (saved) {
        for (auto& [key, ring] : Rings) {
            ring.Saved.reset();
            ring.Written = false;
        }
    }
    Writing = {};
    return saved;
}

bool TDupes::Discard()
{
    bool restored = true;
    for (auto& [key, ring] : Rings)
        restored &= PutBack(key, ring);
    Rings.clear();
    Current = nullptr;
    restored &= SyncFiles();
    Writing = {};
    return restored;
}

bool TDupes::Discard(std::string_view tag)
{
    const auto ring = Rings.find(KeyOf(tag));
    if (ring == Rings.end())
        return true;
    // The lock stays, because other rings may have changes that are not saved yet.
    const bool restored = PutBack(ring->first, ring->second) && SyncFiles();
    if (&ring->second == Current)
        Current = nullptr;
    Rings.erase(ring);
    return restored;
}

// What a ring was at the last Save goes back into the files.
bool TDupes::PutBack(const std::string& key, Ring& ring)
{
    // Additions that never left memory need no work on the files; they go when the caller drops
    // the ring.
    if (!ring.Written || !ring.Stored)
        return true;
    ring.Record = *ring.Saved;
    ring.Found.reset();
    return OpenForWriting() && WriteRing(key, ring);
}

bool TDupes::SyncFiles()
{
    bool synced = !Unsynced || RingFile.Sync();
    synced &= !IndexUnsynced || File(IdxPath, OpenMode::Update).Sync();
    Unsynced = IndexUnsynced = false;
    return synced;
}

TDupes::Lookup::Lookup(const DUPES& ring)
{
    // End is above the last slot number, 999, so it cannot be taken for a slot.
    First.fill(End);
    for (uint16_t slot = 0; slot < DUPES::Slots; ++slot)
        Link(slot, ring.Id[slot]);
}

bool TDupes::Lookup::Has(const DUPES& ring, uint32_t identity) const
{
    if (identity == 0)
        return Zeros != 0;
    // Identities 5 and 1029 share bucket 5. If slot 7 holds the first and slot 9 then takes the
    // second, the chain runs from 9 to 7 to End, so each identity has to be compared in full.
    for (uint16_t slot = First[identity % Buckets]; slot != End; slot = Next[slot]) {
        if (ring.Id[slot] == identity)
            return true;
    }
    return false;
}

void TDupes::Lookup::Replace(const DUPES& ring, uint16_t slot, uint32_t identity)
{
    Unlink(slot, ring.Id[slot]);
    Link(slot, identity);
}

void TDupes::Lookup::Link(uint16_t slot, uint32_t identity)
{
    if (identity == 0) {
        ++Zeros;
        return;
    }
    uint16_t& first = First[identity % Buckets];
    Next[slot] = first;
    first = slot;
}

void TDupes::Lookup::Unlink(uint16_t slot, uint32_t identity)
{
    if (identity == 0) {
        --Zeros;
        return;
    }
    // Points at whatever leads to the slot, the bucket or another slot's Next, so the head of a
    // chain needs no case of its own.
    uint16_t* link = &First[identity % Buckets];
    while (*link != End && *link != slot)
        link = &Next[*link];
    if (*link == slot)
        *link = Next[slot];
}

bool TDupes::Delete()
{
    Current = nullptr;
    // CurrentKey keeps its value after this, and the edit below still needs it.
    if (Rings.erase(CurrentKey) == 0)
        return false;
    // Rings behind the removed one move forward, so every known offset may be wrong and the index
    // is read again from its start.
    Index.clear();
    IndexEntries = 0;
    // The ring file is rewritten, and this one is no longer it.
    Writing = {};
    RingFile.Close();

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
