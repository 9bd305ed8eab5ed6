#pragma once

#include "records/support/indexed_file.h"

#include <unordered_map>

// One entry of msg.idx and file.idx. Level and flags are those of the last rebuild: only the record's count.
struct AREAINDEX {
    static constexpr uint8_t Dead = 0x01;

    FixedString<16> Key;
    le16 Level;
    le32 Flags, DenyFlags, Offset;
    uint8_t Status = 0, Reserved = 0;

    bool IsLive() const { return !(Status & Dead); }
    bool HasKeyOf(const AREAINDEX& other) const { return Key == other.Key; }
};
static_assert(sizeof(AREAINDEX) == 32);

// A table of areas, message or file, whose own fields are the current area. Keys and tags are compared without
// regard to case. No operation depends on the files being open, so a walk goes on from wherever First, Read, Add,
// Insert or Delete left it. Next and Previous change nothing at either end.
template <Record Area>
class AreaTable : public Area {
public:
    // The key that the current area had when it was loaded, whatever has become of the field.
    FixedString<16> CurrentKey;

    // Never needed, but it tells a table that cannot be used from an empty one.
    bool Open() { return Files.Refresh(); }
    void New();

    bool First();
    bool Next();
    bool Previous();
    bool Last();
    bool ReRead();

    // These leave the fields empty when there is no such area.
    bool Read(std::string_view key);
    // Costs one record read for a tag that exists. It does not disturb a walk, and an empty tag finds nothing.
    bool ReadEcho(std::string_view tag);

    // Store the fields as a new area, which becomes current: at the end, or behind the area that was loaded last.
    [[nodiscard]] bool Add();
    [[nodiscard]] bool Insert();
    [[nodiscard]] bool Insert(const Area& other);

    // Stores all fields in the area that `Key` names, and renames it when a new key is given.
    [[nodiscard]] bool Update(std::string_view newKey = {});
    // The way to store a counter or a mark. The area that `Key` names is read afresh, changed by `edit` and written
    // under one lock, so that nothing another process stored meanwhile is undone. The fields follow.
    [[nodiscard]] bool Amend(const std::function<void(Area&)>& edit);

    // Removes the area that was loaded last. The next one becomes current, else the one before, else none.
    [[nodiscard]] bool Delete();
    // Puts the area that was loaded last, as it is stored, behind another. It stays current.
    [[nodiscard]] bool MoveBehind(std::string_view key);
    [[nodiscard]] bool Pack();

    Area Class2Struct() const;
    // Takes over a record, with its paths in their normal form.
    void Struct2Class(const Area& record);

protected:
    explicit AreaTable(std::string_view name) : Files(name) {}

private:
    using Place = IndexPlace<AREAINDEX>;

    bool Load(const AREAINDEX& entry);
    bool Arrive(bool moved);
    bool LoadByKnownTag(const std::string& tag);
    std::optional<Place> FindKey(std::string_view key) const;
    bool Rearrange(const std::function<std::optional<size_t>(std::vector<Area>&, size_t current)>& edit);

    IndexedFile<AREAINDEX, &AREAINDEX::Offset> Files;
    size_t LoadedNumber = 0;
    // Where each tag, in upper case, was last seen. Only a hint: every hit is checked against the file.
    std::unordered_map<std::string, size_t> TagNumbers;
};
