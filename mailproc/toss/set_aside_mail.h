#pragma once

#include "records/support/fields.h"
#include "records/support/file.h"

#include <unordered_set>
#include <vector>

// One entry of setaside.dat.
struct SETASIDE {
    le32 Ring;     // StringCrc32 of the ring's name in upper case
    le32 Identity; // of the message, as its ring counts it
};
static_assert(sizeof(SETASIDE) == 8);

// The identities of mail that reached a base or a link from packets that were set aside, or may have been:
// those of a pass that was killed, or whose commit failed. Tossed again, however late and however big, such a
// packet finds its mail here, where a ring of a thousand would have forgotten it under newer mail. The file
// setaside.dat of the system directory holds them until nothing is set aside any more. Hold the pass lock.
class SetAsideMail {
public:
    explicit SetAsideMail(std::string_view directory);

    bool Has(std::string_view ring, uint32_t identity) const;
    // For a message that is found in its base: it is known at once, and written at the next Keep.
    void Add(std::string_view ring, uint32_t identity);
    // For a message that has gone where nobody can look for it, such as a link's packet: written at once.
    [[nodiscard]] bool Record(std::string_view ring, uint32_t identity);
    // Puts on disk all that was added and recorded since the last call.
    [[nodiscard]] bool Keep();
    // Takes back what was recorded since the last Keep, because it may not have gone after all.
    [[nodiscard]] bool TakeBack();
    // Once nothing is set aside.
    bool Forget();

private:
    static uint64_t KeyOf(std::string_view ring, uint32_t identity);
    bool Open();

    std::string Path;
    File Data;
    std::unordered_set<uint64_t> Known;
    std::string Pending;            // added, and not yet written
    std::vector<uint64_t> Recorded; // since the last Keep
    uint64_t Kept = 0;              // the size of the file at the last Keep
};
