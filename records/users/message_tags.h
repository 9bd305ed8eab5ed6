#pragma once

#include "records/support/slot_file.h"

#include <functional>
#include <optional>
#include <vector>

// One slot of msgtags.dat: where one user stands in one message area.
struct MSGTAG {
    uint8_t Free = 0;
    uint8_t Tagged = 0; // the area goes into offline packets
    le32 UserCrc;
    FixedString<16> Area;
    le32 LastRead;
    le32 OlderMsg; // offline packets leave out what is older than this time; 0: nothing
};
static_assert(sizeof(MSGTAG) == 30);

// The message-area tags of the user that UserCrc names: the only place where last-read pointers are kept.
// Its own fields are the current tag.
class TMsgTag : public SlotList<MSGTAG, &MSGTAG::UserCrc> {
public:
    // The file lies beside the user base of that name.
    explicit TMsgTag(std::string_view userBase = {}) : SlotList(JoinPath(DirectoryOf(userBase), "msgtags.dat")) {}

    // False for a file that is there but cannot be read.
    bool Load();
    // Finds an area's tag, without regard to case. After a miss the fields are those of the last tag.
    bool Read(std::string_view area);
    // Read, which first adds an empty tag for an area that has none. Change the fields, then Update.
    void ReadOrAdd(std::string_view area);
    // Like every change, it reaches the disk with the user's record.
    void SetLastRead(std::string_view area, uint32_t number);

    // These work on the stored tags of all users.
    using SlotList::Change;
    [[nodiscard]] bool Change(std::string_view oldArea, std::string_view newArea) const;
    // The users' tags of an area whose pointers `newNumber` moves, as they are to be stored; nothing for a file
    // that cannot be read.
    std::optional<std::vector<MSGTAG>> MovedPointers(std::string_view area,
                                                     const std::function<uint32_t(uint32_t)>& newNumber) const;
    // Gives each stored tag of the same user and area the pointer of one of `moved`.
    [[nodiscard]] bool StorePointers(const std::vector<MSGTAG>& moved) const;
};
