#pragma once

#include "msgbase/dupes.h"
#include "records/support/fields.h"
#include "records/support/file.h"

#include <unordered_map>
#include <vector>

// What a packet is, whatever its name now: a hash of its bytes, and its size.
struct PacketKey {
    uint64_t Hash = 0;
    uint32_t Size = 0;

    // Nothing when it cannot be read.
    static std::optional<PacketKey> Of(std::string_view path);

    // What names it beside the mail that it brought.
    uint32_t Tag() const { return static_cast<uint32_t>(Hash); }

    auto operator<=>(const PacketKey&) const = default;
};

enum class SetAsideKind : uint8_t { EchoMail, NetMail, StoredPacket };

// One entry of setaside.dat.
struct SETASIDE {
    le32 Packet;  // PacketKey::Tag of the packet that brought the mail, or that was stored; 0 where no pass knew it
    uint8_t Kind; // SetAsideKind
    std::array<uint8_t, 3> Reserved;
    le32 Ring;     // StringCrc32 of MailRing::Tag, 0 for the netmail base; the rest of a stored packet's hash
    le32 Identity; // of the message, as its ring counts it; the size of a packet that was stored
};
static_assert(sizeof(SETASIDE) == 16);

// The mail that reached a base or a link from packets that are set aside, or may be: those of a pass that was
// killed, or whose commit failed. Tossed again, however late and however big, such a packet finds its mail
// here, where a ring of a thousand would have forgotten it under newer mail. Each entry goes with the packet
// that brought it, once that is tossed in full; an entry whose packet no pass knew, once nothing is set aside.
//
// It also names the packets that were stored in full and may not have been removed yet, because a kill came
// first: those are never tossed again, whatever their names have become.
//
// The file setaside.dat of the system directory holds them, and goes when it would be empty. Hold the pass lock.
class SetAsideMail {
public:
    explicit SetAsideMail(std::string_view directory);

    bool Has(const MailRing& ring, uint32_t identity) const;
    // For a message that is found in its base and whose packet is not known: it is known at once, and written
    // at the next Keep.
    void Add(const MailRing& ring, uint32_t identity) { Add({}, ring, identity); }
    // The same for what a packet brought that stays set aside.
    void Add(std::optional<PacketKey> packet, const MailRing& ring, uint32_t identity);
    // For a message of the packet in hand that has gone where nobody can look for it, such as a link's packet:
    // written at once.
    [[nodiscard]] bool Record(std::optional<PacketKey> packet, const MailRing& ring, uint32_t identity);
    // Takes room on the disk for the next Record beforehand, so that a full disk refuses it before the message
    // goes where it cannot be taken back from.
    [[nodiscard]] bool Reserve();

    // The packet has been stored in full: its mail is forgotten, and the packet is known until it is Removed.
    void Stored(PacketKey packet);
    bool WasStored(PacketKey packet) const;
    bool HasStoredPackets() const { return StoredPackets != 0; }
    // Its file is gone, and the directory synced.
    void Removed(PacketKey packet);

    // Puts on disk all that changed since the last call.
    [[nodiscard]] bool Keep();
    // Takes back what was recorded since the last Keep, because it may not have gone after all.
    [[nodiscard]] bool TakeBack();
    // Once nothing is set aside. False when the file may still be there.
    [[nodiscard]] bool Forget();

private:
    // An entry without its packet, by which Has finds it.
    struct Key {
        uint8_t Kind;
        uint32_t Ring, Identity;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const { return (size_t{key.Ring} << 32 | key.Identity) ^ key.Kind; }
    };

    static SETASIDE EntryOf(std::optional<PacketKey> packet, const MailRing& ring, uint32_t identity);
    void Know(const SETASIDE& entry);
    void Unknow(const SETASIDE& entry);
    // Leaves out the entries that pass the test, in memory.
    void Drop(const auto& test);
    bool Open();

    std::string Path;
    File Data;
    std::unordered_map<Key, uint32_t, KeyHash> Known; // how many entries have the key
    uint32_t StoredPackets = 0;
    std::vector<SETASIDE> Kept;     // as the file held them at the last Keep, less what was dropped since
    std::vector<SETASIDE> Recorded; // written after those since the last Keep, and not yet synced
    std::vector<SETASIDE> Pending;  // added, and not yet written
    uint64_t KeptEntries = 0;       // in the file at the last Keep
    uint64_t Reserved = 0;          // the bytes of the file that the disk has given it, whatever its size
    bool Dropped = false;           // the file must be written anew
    bool Created = false;           // the directory does not know the file for certain
};
