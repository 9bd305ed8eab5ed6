#pragma once

#include "msgbase/msg_base.h"
#include "records/support/file.h"

#include <array>
#include <map>

// One record of dupes.dat: the identities of an area's latest messages.
struct DUPES {
    static constexpr uint16_t Slots = 1000;

    FixedString<64> Area;
    le16 Position; // the slot that is written next
    std::array<le32, Slots> Id;
};
static_assert(sizeof(DUPES) == 4066);

// One entry of dupes.idx.
struct DUPESINDEX {
    FixedString<64> Area;
    le32 Offset;
};
static_assert(sizeof(DUPESINDEX) == 68);

// Recognises echomail that has passed through an area before. Echo tags are compared without regard to case.
//
// Every ring that has been used stays in memory with its changes, and nothing is written before Save. So a
// pass can move between areas freely, and save once its bases are on disk; an identity that was saved
// sooner would turn a message that a crash lost into a duplicate.
class TDupes {
public:
    explicit TDupes(std::string_view directory = {});

    // Makes the area's ring current, which Check and Add also do. False when the files have none for it.
    bool Load(std::string_view tag);
    bool Check(std::string_view tag, const TMsgBase& message);
    // Returns the slot that it wrote.
    uint16_t Add(std::string_view tag, const TMsgBase& message);

    // Writes the rings that have changed.
    bool Save();
    // Forgets what was added since the last Save, because those messages were not stored after all.
    void Discard();
    void Discard(std::string_view tag);
    // Removes the current area's ring from the files.
    bool Delete();

    // From the MSGID or Message-ID line, else from the names, the subject and the minute it was written.
    static uint32_t GetEID(const TMsgBase& message);

private:
    struct Ring {
        DUPES Record;
        bool Stored = false, Changed = false;
    };
    struct Place {
        uint32_t Entry, Offset; // in the index and in the ring file
    };

    Ring& RingOf(std::string_view tag);
    bool ReadIndex();
    std::optional<DUPES> ReadRing(const File& rings, const std::string& key) const;
    bool WriteRing(File& rings, const std::string& key, const DUPES& record);

    std::string DatPath, IdxPath;
    std::map<std::string, Ring> Rings;  // by tag in upper case
    std::map<std::string, Place> Index; // the same
    uint32_t IndexEntries = 0;
    std::string CurrentKey;
};
