#pragma once

#include "records/support/slot_file.h"

// One slot of filetags.dat: a file that waits for a user to download it.
struct FILETAG {
    uint8_t Free = 0;
    le32 UserCrc;
    le16 Number;             // from 1; a removal leaves a gap until Reindex or Load
    FixedString<16> Library; // the area's key, "PERSONAL" or "Offline-Reader"
    FixedString<32> Name;
    le32 Size;
    FixedString<128> Path;
    le16 DeleteAfter; // the file is a temporary copy, and goes with its tag
    le16 CdRom;

    bool IsSameFile(const FILETAG& other) const
    {
        return Name == other.Name && Path == other.Path && DeleteAfter == other.DeleteAfter;
    }
};
static_assert(sizeof(FILETAG) == 191);

// The tagged files of the user that UserCrc names. Its own fields are the current tag, and names are compared
// without regard to case.
class TFileTag : public SlotList<FILETAG, &FILETAG::UserCrc> {
public:
    // The file lies beside the user base of that name.
    explicit TFileTag(std::string_view userBase = {});

    size_t Count() const { return List.Elements(); }
    uint64_t TotalBytes() const;

    // False for a file that is there but cannot be read.
    bool Load();
    // Takes in the tags that others have stored or removed since the last Load or Save, and then stores the list.
    // A user who is online would otherwise wipe out a file that was sent to him meanwhile.
    [[nodiscard]] bool Save();
    // Empties the fields, and sets Number to what Add will give.
    void New();
    void Add();
    // The same for a tag that is filled in already. It becomes current.
    void Add(const FILETAG& tag);
    // False when there is no current tag.
    bool Update();
    void Reindex();

    bool Check(std::string_view name);
    bool Check(std::string_view name, std::string_view library);
    bool Select(unsigned number);

    // Remove the current or the named tag, and its file if that is a temporary copy. The following tag becomes
    // current, else the last. False when none is left.
    bool Remove();
    bool Remove(std::string_view name);

    // These work on the stored tags of all users.
    using SlotList::Change;
    [[nodiscard]] bool Change(std::string_view oldLibrary, std::string_view newLibrary) const;

private:
    uint16_t NextNumber() const { return static_cast<uint16_t>(Count() + 1); }
    void TakeInChanges(const TCollection<FILETAG>& stored);

    std::optional<TCollection<FILETAG>> LastStored;
};
