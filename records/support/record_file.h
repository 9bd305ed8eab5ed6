#pragma once

#include "records/support/file.h"
#include "records/support/path.h"

#include <vector>

// The whole records in `bytes`. A partial last one is ignored.
template <Record T>
std::vector<T> ParseRecords(std::string_view bytes)
{
    std::vector<T> records(bytes.size() / sizeof(T));
    bytes.copy(reinterpret_cast<char*>(records.data()), records.size() * sizeof(T));
    return records;
}

// The stored form of any sequence of records.
std::string JoinRecords(const auto& records)
{
    std::string bytes;
    for (const auto& record : records)
        bytes += AsBytes(record);
    return bytes;
}

// Shows `visit` the records of a file with their numbers, from `index` on, until it returns false.
// Returns false for a read error.
template <Record T>
bool ScanRecords(const File& file, size_t index, const auto& visit)
{
    // A walk wants the very next record and a search most of the file, so only the first read is small.
    char block[(32 * 1024 / sizeof(T) + 1) * sizeof(T)];
    for (size_t length = (256 / sizeof(T) + 1) * sizeof(T);; length = sizeof(block)) {
        const ssize_t count = file.ReadAt(index * sizeof(T), block, length);
        for (ssize_t offset = 0; offset + ssize_t{sizeof(T)} <= count; offset += sizeof(T)) {
            if (!visit(index++, FromBytes<T>({block + offset, sizeof(T)})))
                return true;
        }
        if (count != static_cast<ssize_t>(length))
            return count >= 0;
    }
}

// A file of fixed-size records, numbered from 0, that several processes share. It is opened on demand
// and created by the first write; until then it reads as empty. Every operation works on the file that
// the path names at that moment, and every write is made under the file's lock.
template <Record T>
class RecordFile {
public:
    RecordFile() = default;
    explicit RecordFile(std::string_view path) : Name(path) {}

    const std::string& Path() const { return Name; }

    // Leaves an empty file where there is none.
    void Create()
    {
        if (!OpenToRead())
            Writable = Data.Open(Name, OpenMode::OpenOrCreate);
    }

    size_t Count() { return OpenToRead() ? Data.Size() / sizeof(T) : 0; }

    std::optional<T> Read(size_t index)
    {
        return OpenToRead() ? Data.template ReadRecordAt<T>(index * sizeof(T)) : std::nullopt;
    }

    // Nothing when the file is there but cannot be read, which must not pass for an empty one.
    std::optional<std::vector<T>> ReadAll()
    {
        if (!OpenToRead() && !Exists(Name))
            return std::vector<T>{};
        const auto bytes = Data.ReadAll();
        return bytes ? std::optional(ParseRecords<T>(*bytes)) : std::nullopt;
    }

    struct Found {
        size_t Index;
        T Value;
    };

    // The first record from `index` on that passes `test`.
    std::optional<Found> Find(const auto& test, size_t index = 0)
    {
        std::optional<Found> found;
        if (OpenToRead()) {
            ScanRecords<T>(Data, index, [&](size_t number, const T& record) {
                if (test(record))
                    found = Found{number, record};
                return !found;
            });
        }
        return found;
    }

    // Hold this around a read and the write that depends on it.
    FileLock Lock()
    {
        if (!Data || !Writable)
            Writable = Data.Open(Name, OpenMode::OpenOrCreate);
        return Data.Lock();
    }

    // Overwrites a record that exists.
    [[nodiscard]] bool Write(size_t index, const T& record)
    {
        const FileLock lock = Lock();
        return lock && index < Count() && Data.WriteAt(index * sizeof(T), AsBytes(record));
    }

    // The new record's number.
    [[nodiscard]] std::optional<size_t> Append(const T& record)
    {
        const FileLock lock = Lock();
        const size_t index = Count();
        if (!lock || !Data.AppendAt(index * sizeof(T), AsBytes(record)))
            return std::nullopt;
        return index;
    }

    // Overwrites the first record that passes `test`, or else appends.
    [[nodiscard]] bool Store(const T& record, const auto& test)
    {
        const FileLock lock = Lock();
        const auto found = Find(test);
        return found ? Write(found->Index, record) : Append(record).has_value();
    }

    [[nodiscard]] bool Rewrite(const auto& records) { return ReplaceFile(Name, JoinRecords(records)); }

    // Hands `edit` all records as they now stand, and rewrites the file if it returns true.
    [[nodiscard]] bool Edit(const auto& edit)
    {
        const FileLock lock = Lock();
        auto records = ReadAll();
        return lock && records && edit(*records) && Rewrite(*records);
    }

    [[nodiscard]] bool Sync() { return !Writable || Data.Sync(); }

private:
    bool OpenToRead()
    {
        if (Data.IsCurrent())
            return true;
        Writable = false;
        return Data.Open(Name, OpenMode::Read);
    }

    std::string Name;
    File Data;
    bool Writable = false;
};
