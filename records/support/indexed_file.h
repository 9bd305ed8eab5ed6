#pragma once

#include "records/support/file_pair.h"
#include "records/support/record_file.h"

// One entry of an index, with its number there.
template <Record Entry>
struct IndexPlace {
    size_t Number = 0;
    Entry Value;
};

// Blocks of data, found through an index of fixed-size entries: the shape of the area tables, the user base and
// the file base. An entry says whether it `IsLive()` and `HasKeyOf()` another, and its member `Offset` is where its
// block begins. The cursor stays on its entry also when another process rewrites the files.
template <Record Entry, le32 Entry::*Offset>
class IndexedFile : public FilePair {
public:
    using FilePair::FilePair;
    using Place = IndexPlace<Entry>;

    std::optional<Place> Cursor;

    // These move the cursor to the nearest live entry that `load` takes. Without one it stays.
    bool First(const auto& load) { return Refresh() && MoveTo(Find(load)); }
    bool Last(const auto& load) { return Refresh() && MoveTo(FindBefore(Count(), load)); }
    bool Next(const auto& load) { return RefreshCursor() && MoveTo(Find(load, Cursor ? Cursor->Number + 1 : 0)); }
    bool Previous(const auto& load) { return RefreshCursor() && Cursor && MoveTo(FindBefore(Cursor->Number, load)); }

    bool MoveTo(const std::optional<Place>& place)
    {
        if (place)
            Cursor = place;
        return place.has_value();
    }

    // The operations below work on the open files: Refresh or Lock comes first.

    size_t Count() const { return Index.Size() / sizeof(Entry); }

    // The first live entry from `number` on that passes `test`.
    std::optional<Place> Find(const auto& test, size_t number = 0) const
    {
        std::optional<Place> found;
        ScanRecords<Entry>(Index, number, [&](size_t at, const Entry& entry) {
            if (entry.IsLive() && test(entry))
                found = Place{at, entry};
            return !found;
        });
        return found;
    }

    // Tries entry `likely` before it searches, which also picks the right one of two with the same key.
    std::optional<Place> FindNear(size_t likely, const auto& test) const
    {
        const auto entry = EntryAt(likely);
        return entry && entry->IsLive() && test(*entry) ? Place{likely, *entry} : Find(test);
    }

    // Where an entry that was seen earlier is now, unless it was deleted.
    std::optional<Place> FindAgain(const Place& place) const
    {
        return FindNear(place.Number, [&](const Entry& entry) { return entry.HasKeyOf(place.Value); });
    }

    template <Record T>
    std::optional<T> RecordOf(const Entry& entry) const
    {
        return Data.ReadRecordAt<T>(entry.*Offset);
    }

    [[nodiscard]] bool WriteEntry(const Place& place)
    {
        if (Cursor && Cursor->Number == place.Number)
            Cursor = place;
        return Index.WriteAt(place.Number * sizeof(Entry), AsBytes(place.Value));
    }

    // Overwrites the start of an entry's block, and then the entry.
    [[nodiscard]] bool Write(const Place& place, std::string_view bytes)
    {
        return Data.WriteAt(place.Value.*Offset, bytes) && WriteEntry(place);
    }

    // Stores a new block and points entry `number`, by default a new one, at it. The block goes first, so that no
    // entry ever leads nowhere. Blocks of one size pass it as `unit`, and so stay in step after a torn write.
    [[nodiscard]] std::optional<Place> Append(Entry entry, std::string_view block, size_t unit = 1,
                                              std::optional<size_t> number = {})
    {
        const uint64_t end = Data.Size() / unit * unit;
        entry.*Offset = static_cast<uint32_t>(end);
        const Place place{number.value_or(Count()), entry};
        if (end + block.size() > UINT32_MAX || !Data.AppendAt(end, block))
            return std::nullopt;
        if (number ? WriteEntry(place) : Index.AppendAt(place.Number * sizeof(Entry), AsBytes(entry)))
            return place;
        std::ignore = Data.Truncate(end);
        return std::nullopt;
    }

    // Replaces both files. `fill` is handed a function that takes each entry with its block.
    [[nodiscard]] bool Rebuild(const auto& fill)
    {
        return Rewrite([&](File& data, File& index) {
            std::vector<Entry> entries;
            uint64_t size = 0;
            const auto add = [&](const Entry& entry, std::string_view block) {
                entries.emplace_back(entry).*Offset = static_cast<uint32_t>(size);
                size += block.size();
                return size <= UINT32_MAX && data.Write(block);
            };
            return fill(add) && index.Write(JoinRecords(entries));
        });
    }

    // Keeps only the live entries and their blocks. `blockOf` gives nothing for a read error, and an empty text
    // for a block that is not worth keeping.
    [[nodiscard]] bool Pack(const auto& blockOf)
    {
        return Rebuild([&](const auto& add) {
            // Data without any index has lost its index, and has not been deleted.
            bool copied = Count() != 0 || Data.Size() == 0;
            const bool read = ScanRecords<Entry>(Index, 0, [&](size_t, const Entry& entry) {
                const std::optional<std::string> block = entry.IsLive() ? blockOf(entry) : std::string();
                return copied = block && (block->empty() || add(entry, *block));
            });
            return read && copied;
        });
    }

    // Pack, where every block is one record.
    template <Record T>
    [[nodiscard]] bool PackRecords()
    {
        return Pack([&](const Entry& entry) {
            auto block = Data.ReadAt(entry.*Offset, sizeof(T));
            if (block && block->size() < sizeof(T))
                block->clear();
            return block;
        });
    }

private:
    std::optional<Entry> EntryAt(size_t number) const { return Index.ReadRecordAt<Entry>(number * sizeof(Entry)); }

    std::optional<Place> FindBefore(size_t number, const auto& test) const
    {
        while (number-- > 0) {
            if (const auto entry = EntryAt(number); entry && entry->IsLive() && test(*entry))
                return Place{number, *entry};
        }
        return std::nullopt;
    }

    bool RefreshCursor()
    {
        if (!Refresh())
            return false;
        const auto entry = Cursor ? EntryAt(Cursor->Number) : std::nullopt;
        if (Cursor && !(entry && entry->HasKeyOf(Cursor->Value)))
            MoveTo(FindAgain(*Cursor));
        return true;
    }
};
