#pragma once

#include "msgbase/msg_base.h"
#include "records/support/file.h"

#include <array>
#include <map>
#include <memory>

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

// What makes two messages one message. The duplicate database, the toss, the links' packets and the record of
// mail that was set aside all go by these, so that they never disagree.
//
// Echomail is one message when it has one MSGID or Message-ID line, and else when it has the names, subject and
// minute of writing.
uint32_t EchoMailIdentity(const TMsgBase& message);
// Netmail has no tag and often no MSGID, and two boards may well write each other the same request in the same
// minute, or one board two letters that differ only in what they say: its origin and destination addresses and
// its visible text are part of it. Zones are not, since a packet need not give them.
uint32_t NetMailIdentity(const TMsgBase& message);
// A copy in a link's packet is the same as another when the link would receive the same: names, subject and
// every line but the address lines, which a packet keeps apart from the text.
uint32_t ContentOf(const TMsgBase& message);

// The mail within which identities tell messages apart: the echomail of one area, or all netmail, which belongs
// to no area and whose ring is kept in files of its own (TDupes::NetMailFiles).
struct MailRing {
    enum class Kind : uint8_t { EchoMail, NetMail };

    Kind Of = Kind::EchoMail;
    std::string Tag; // in upper case; empty for the netmail base

    static MailRing Echo(std::string_view tag);
    static MailRing NetMail() { return {Kind::NetMail, {}}; }
    // The copies of netmail in the users' mailbox, which are counted apart from the netmail base's.
    static MailRing UserMail() { return {Kind::NetMail, "EMAIL"}; }

    uint32_t IdentityOf(const TMsgBase& message) const
    {
        return Of == Kind::NetMail ? NetMailIdentity(message) : EchoMailIdentity(message);
    }

    auto operator<=>(const MailRing&) const = default;
};

// Recognises echomail that has passed through an area before. Echo tags are compared without regard to case.
//
// Every ring that has been used stays in memory with its changes. There are two ways to keep them:
// - Add changes the ring in memory only, and Save writes it. So a pass can move between areas freely, and
//   save once its bases are on disk; an identity that was saved sooner would turn a message that a crash
//   lost into a duplicate.
// - Record writes the identity into the files at once, for a message that has just gone into files that are
//   written at once, and Save commits it. So a kill that leaves the message there leaves its identity too.
// Discard takes back, in memory and in the files, all that either has done since the last Save.
class TDupes {
public:
    // The netmail's ring, which is no area's, under the tag NetMailTag.
    static constexpr std::string_view NetMailFiles = "netdupes", NetMailTag = "NETMAIL";

    // The files are "dupes.dat" and "dupes.idx", or those of another stem.
    explicit TDupes(std::string_view directory = {}, std::string_view stem = "dupes");

    // Makes the area's ring current, which Check and Add also do. False when the files have none for it.
    bool Load(std::string_view tag);
    bool Check(std::string_view tag, const TMsgBase& message) { return Check(tag, GetEID(message)); }
    bool Check(std::string_view tag, uint32_t identity);
    // Returns the slot that it wrote.
    uint16_t Add(std::string_view tag, const TMsgBase& message) { return Add(tag, GetEID(message)); }
    uint16_t Add(std::string_view tag, uint32_t identity);

    // Gives the area's ring its place in the files, so that Record only overwrites what is there: a disk
    // that fills up cannot refuse the identity of a message that is already stored. Call it before storing.
    [[nodiscard]] bool Prepare(std::string_view tag);
    [[nodiscard]] bool Record(std::string_view tag, const TMsgBase& message);

    // Writes the rings that have changed, and puts all that was written on disk. The files stay locked
    // from the first Prepare or Record until then.
    [[nodiscard]] bool Save();
    // Because those messages were not stored after all. False when the files could not be put back.
    [[nodiscard]] bool Discard();
    [[nodiscard]] bool Discard(std::string_view tag);
    // Removes the current area's ring from the files.
    bool Delete();

    // The identity of echomail.
    static uint32_t GetEID(const TMsgBase& message) { return EchoMailIdentity(message); }

private:
    // Finds an identity in a ring without a scan: the slots chained by the identity's low bits. Unwritten
    // slots hold 0, which is only counted, because a new ring has a thousand of them.
    class Lookup {
    public:
        explicit Lookup(const DUPES& ring);
        bool Has(const DUPES& ring, uint32_t identity) const;
        // Before the slot takes its new identity.
        void Replace(const DUPES& ring, uint16_t slot, uint32_t identity);

    private:
        static constexpr uint16_t Buckets = 1024, End = UINT16_MAX;
        void Link(uint16_t slot, uint32_t identity);
        void Unlink(uint16_t slot, uint32_t identity);

        std::array<uint16_t, Buckets> First;
        std::array<uint16_t, DUPES::Slots> Next;
        uint16_t Zeros = 0;
    };

    struct Ring {
        DUPES Record;
        std::unique_ptr<Lookup> Found; // made by the first Check
        // As the files held it at the last Save, once the ring has changed since.
        std::optional<DUPES> Saved;
        bool Stored = false;  // the files have a place for it
        bool Changed = false; // in memory only
        bool Written = false; // in the files, and not yet saved
    };
    struct Place {
        uint32_t Entry, Offset; // in the index and in the ring file
    };

    Ring& RingOf(std::string_view tag);
    void Change(Ring& ring);
    bool OpenForWriting();
    bool PutBack(const std::string& key, Ring& ring);
    bool ReadIndex();
    std::optional<DUPES> ReadRing(const File& rings, const std::string& key) const;
    bool WriteRing(const std::string& key, Ring& ring);
    bool SyncFiles();

    std::string DatPath, IdxPath;
    std::map<std::string, Ring> Rings;  // by tag in upper case
    std::map<std::string, Place> Index; // the same
    uint32_t IndexEntries = 0;
    std::string CurrentKey;
    Ring* Current = nullptr; // CurrentKey's
    File RingFile;           // for writing, under Writing
    FileLock Writing;
    bool Unsynced = false, IndexUnsynced = false;
};
