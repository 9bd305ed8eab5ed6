#pragma once

// The two ways in which a class is the current record of a flat file: RecordCursor works on the file itself,
// RecordList on a copy in memory. In both, a move that finds nothing changes nothing.

#include "records/support/collection.h"
#include "records/support/record_file.h"

#include <cstddef>

// A record as it is stored: one that begins with its own size gets it here. A Size further on is a file's.
template <Record T>
T WithSize(T record)
{
    if constexpr (requires {
                      requires offsetof(T, Size)
                      == 0;
                  })
        record.Size = sizeof(T);
    return record;
}

// The fields of the current record of a shared file, and the place they were loaded from. The first search
// creates a missing file.
template <Record T>
class RecordCursor : public T {
public:
    void New() { Fields() = T{}; }
    bool First() { return FirstThat(Any); }
    bool Next() { return NextThat(Any); }
    bool Previous() { return PreviousThat(Any); }

    // Appends the fields as a new record, which becomes the current one.
    [[nodiscard]] bool Add()
    {
        const auto index = Records.Append(WithSize(Fields()));
        if (index)
            Place = index;
        return index.has_value();
    }

    // Stores the fields in the record that was loaded last.
    [[nodiscard]] bool Update() { return Place && Records.Write(*Place, WithSize(Fields())); }

protected:
    explicit RecordCursor(std::string_view path) : Records(path) {}

    static bool Any(const T&) { return true; }

    T& Fields() { return *this; }

    bool FirstThat(const auto& test) { return LoadFrom(0, test); }
    bool NextThat(const auto& test) { return Place && LoadFrom(*Place + 1, test); }
    bool PreviousThat(const auto& test) { return Place && LoadBefore(*Place, test); }

    // The first record from `index` on that passes `test`.
    bool LoadFrom(size_t index, const auto& test)
    {
        Records.Create();
        const auto found = Records.Find(test, index);
        return found && Load(found->Index, found->Value);
    }

    bool LoadBefore(size_t index, const auto& test)
    {
        while (index-- > 0) {
            if (const auto record = Records.Read(index); record && test(*record))
                return Load(index, *record);
        }
        return false;
    }

    // After a deletion at `index`: the record that moved up, else the one before it, else empty fields.
    void LoadNear(size_t index, const auto& test)
    {
        if (LoadFrom(index, test) || LoadBefore(index, test))
            return;
        Place.reset();
        New();
    }

    // Removes every record that passes `test`, and loads a neighbour. False when nothing was removed.
    [[nodiscard]] bool DeleteThose(const auto& test)
    {
        size_t gap = 0;
        const bool deleted = Records.Edit([&](std::vector<T>& records) {
            gap = std::ranges::find_if(records, test) - records.begin();
            return std::erase_if(records, test) != 0;
        });
        if (deleted)
            LoadNear(gap, Any);
        return deleted;
    }

    RecordFile<T> Records;
    std::optional<size_t> Place;

private:
    bool Load(size_t index, const T& record)
    {
        Fields() = record;
        Place = index;
        return true;
    }
};

// The fields of the current record of a list in memory. Changes to them reach the list through Add and
// Update, and the file when the derived class saves the list.
template <Record T>
class RecordList : public T {
public:
    bool First() { return Load(List.First()); }
    bool Next() { return Load(List.Next()); }
    bool Previous() { return Load(List.Previous()); }

    void Add() { List.Add(WithSize(Fields())); }
    void Update() { List.Replace(WithSize(Fields())); }
    // The following record becomes current, else the one before. False when none is left.
    bool Delete()
    {
        List.Remove();
        return Load(List.Value());
    }

    // For a look at all records that leaves the cursor alone.
    const TCollection<T>& Entries() const { return List; }

protected:
    T& Fields() { return *this; }

    bool Load(const T* record)
    {
        if (record)
            Fields() = *record;
        return record != nullptr;
    }

    // The list becomes the whole records in `bytes`, with the first one current.
    void Assign(std::string_view bytes)
    {
        List.Clear();
        for (const T& record : ParseRecords<T>(bytes))
            List.Add(record);
        List.First();
    }

    TCollection<T> List;
};
