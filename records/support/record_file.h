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

// A file of fixed-size records, numbered from 0, that several processes share. It is opened on demand
// and created by the first write; until then it reads as empty. Every operation works on the file that
// the path names at that moment, and every write is made under the file's lock.
template <Record T>
class RecordFile {
public:
    RecordFile() = default;
    explicit RecordFile(std::string_view path) : Name(path) {}

    const std::string& Path() const { return Name; }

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
        if (!OpenToRead())
            return std::nullopt;
        for (;;) {
            const auto block = ParseRecords<T>(Data.ReadAt(index * sizeof(T), BlockSize).value_or(""));
            if (block.empty())
                return std::nullopt;
            for (const T& record : block) {
                if (test(record))
                    return Found{index, record};
                ++index;
            }
        }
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
    static constexpr size_t BlockSize = (16 * 1024 / sizeof(T) + 1) * sizeof(T);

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
