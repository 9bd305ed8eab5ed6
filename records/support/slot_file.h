#pragma once

#include "records/support/record_cursor.h"

// The records of one owner, out of a file in which those of all owners lie mixed: the links of an area, the tags
// of a user. The member `Key` names a record's owner, and a slot whose `Free` is set waits to be used again.
// Nothing reaches the file before Save.
template <Record T, le32 T::*Key>
class SlotList : public RecordList<T> {
public:
    // Empties the fields, all but the owner.
    void New() { this->Fields() = Owned(T{}); }

    void Clear()
    {
        this->List.Clear();
        New();
    }

    // Makes the list the owner's complete set. It takes the owner's old slots and free ones, in file order, and the
    // file grows only by what does not fit.
    [[nodiscard]] bool Save()
    {
        File file(FileName, OpenMode::OpenOrCreate);
        const FileLock lock = file.Lock();
        auto pending = this->List.begin();
        const auto fill = [&](T& slot) {
            if (pending != this->List.end() && (slot.Free || IsOwn(slot)))
                slot = Owned(*pending++);
            else if (IsOwn(slot))
                slot = FreeSlot();
        };
        const auto changes = lock ? ChangesBy(fill, file) : std::nullopt;

        // Growing can fail, so it comes first: the slots may hold records that move to the end.
        std::string rest;
        for (; pending != this->List.end(); ++pending)
            rest += AsBytes(Owned(*pending));
        return changes && file.AppendAt(file.Size() / sizeof(T) * sizeof(T), rest) && Write(*changes, file);
    }

    // Gives every stored record of one owner to another.
    [[nodiscard]] bool Change(uint32_t oldKey, uint32_t newKey)
    {
        const auto rekey = [&](T& record) {
            if (record.*Key == oldKey)
                record.*Key = newKey;
        };
        if (!EditAll(rekey))
            return false;
        std::ranges::for_each(this->List, rekey);
        rekey(*this);
        return true;
    }

protected:
    explicit SlotList(std::string_view fileName) : FileName(fileName) {}

    // Fills the list with the owner's records and leaves the fields alone. False for a file that is there but
    // cannot be read.
    bool LoadList()
    {
        this->List.Clear();
        File file(FileName, OpenMode::Read);
        if (!file)
            return !Exists(FileName);
        const FileLock lock = file.Lock(); // in the middle of a Save, a record may be in no slot
        return ScanRecords<T>(file, 0, [&](size_t, const T& slot) {
            if (IsOwn(slot))
                this->List.Add(slot);
            return true;
        });
    }

    // Shows `visit` the stored records of all owners. False for a file that is there but cannot be read.
    [[nodiscard]] bool VisitAll(const auto& visit) const
    {
        File file(FileName, OpenMode::Read);
        if (!file)
            return !Exists(FileName);
        const FileLock lock = file.Lock();
        return lock && ScanRecords<T>(file, 0, [&](size_t, const T& slot) {
                   if (!slot.Free)
                       visit(slot);
                   return true;
               });
    }

    // Lets `edit` change the stored records of all owners.
    [[nodiscard]] bool EditAll(const auto& edit) const
    {
        if (!Exists(FileName))
            return true;
        File file(FileName, OpenMode::Update);
        const FileLock lock = file.Lock();
        const auto editUsed = [&](T& slot) {
            if (!slot.Free)
                edit(slot);
        };
        const auto changes = lock ? ChangesBy(editUsed, file) : std::nullopt;
        return changes && Write(*changes, file);
    }

    std::string FileName;

private:
    using Changes = std::vector<std::pair<size_t, T>>;

    static T FreeSlot()
    {
        T slot{};
        slot.Free = 1;
        return slot;
    }

    static std::optional<Changes> ChangesBy(const auto& edit, const File& file)
    {
        Changes changes;
        const bool read = ScanRecords<T>(file, 0, [&](size_t number, const T& before) {
            T slot = before;
            edit(slot);
            if (AsBytes(slot) != AsBytes(before))
                changes.emplace_back(number, slot);
            return true;
        });
        return read ? std::optional(changes) : std::nullopt;
    }

    static bool Write(const Changes& changes, File& file)
    {
        return std::ranges::all_of(changes, [&](const auto& change) {
            return file.WriteAt(change.first * sizeof(T), AsBytes(change.second));
        });
    }

    bool IsOwn(const T& slot) const { return slot.*Key == this->*Key && !slot.Free; }

    T Owned(T record) const
    {
        record.*Key = this->*Key;
        return record;
    }
};
