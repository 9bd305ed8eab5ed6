#pragma once

#include "msgbase/dupes.h"
#include "records/support/fields.h"
#include "records/support/file.h"

#include <unordered_set>
#include <vector>

// One entry of setaside.dat.
struct SETASIDE {
    uint8_t Kind; // MailRing::Kind
    std::array<uint8_t, 3> Reserved;
    le32 Ring;     // StringCrc32 of the echo tag in upper case; 0 for netmail
    le32 Identity; // of the message, as its ring counts it
};
static_assert(sizeof(SETASIDE) == 12);

// The identities of mail that reached a base or a link from packets that were set aside, or may have been:
// those of a pass that was killed, or whose commit failed. Tossed again, however late and however big, such a
// packet finds its mail here, where a ring of a thousand would have forgotten it under newer mail. The file
// setaside.dat of the system directory holds them until nothing is set aside any more. Hold the pass lock.
class SetAsideMail {
public:
    explicit SetAsideMail(std::string_view directory);

    bool Has(const MailRing& ring, uint32_t identity) const;
    // For a message that is found in its base: it is known at once, and written at the next Keep.
    void Add(const MailRing& ring, uint32_t identity);
    // For a message that has gone where nobody can look for it, such as a link's packet: written at once.
    [[nodiscard]] bool Record(const MailRing& ring, uint32_t identity);
    // Puts on disk all that was added and recorded since the last call.
    [[nodiscard]] bool Keep();
    // Takes back what was recorded since the last Keep, because it may not have gone after all.
    [[nodiscard]] bool TakeBack();
    // Once nothing is set aside.
    bool Forget();

private:
    struct Key {
        SETASIDE Entry;
        bool operator==(const Key& other) const { return AsBytes(Entry) == AsBytes(other.Entry); }
    };
    struct KeyHash {
        size_t operator()(const Key& key) const
        {
            return (size_t{key.Entry.Ring} << 32 | key.Entry.Identity) ^ key.Entry.Kind;
        }
    };

    static Key KeyOf(const MailRing& ring, uint32_t identity);
    bool Open();

    std::string Path;
    File Data;
    std::unordered_set<Key, KeyHash> Known;
    std::string Pending;       // added, and not yet written
    std::vector<Key> Recorded; // since the last Keep
    uint64_t Kept = 0;         // the size of the file at the last Keep
};
