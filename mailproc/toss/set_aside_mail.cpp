/*
 * Keeps a list of 16-byte entries in step with setaside.dat, and answers from memory whether a
 * message or a stored packet is in it. Entries pass through three lists: Record writes its entry
 * at once and holds it in Recorded, Add and Stored leave theirs in Pending, and Keep gathers both
 * into Kept and brings the file up to date. Known counts the entries of all three lists, so a step
 * that adds or drops one goes through Know or Unknow. TakeBack undoes only what is still in
 * Recorded, so it has to come before Keep.
 */
#include "mailproc/toss/set_aside_mail.h"

#include "records/support/crc.h"
#include "records/support/path.h"
#include "records/support/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <span>

namespace {

// A packet is read in pieces of this size, however big it is.
constexpr uint64_t ReadSize = 1 << 20;
// Room is taken for so many entries at a time.
constexpr uint64_t ReservedEntries = 256;

bool IsPacketEntry(const SETASIDE& entry)
{
    return entry.Kind == static_cast<uint8_t>(SetAsideKind::StoredPacket);
}

SETASIDE PacketEntry(PacketKey packet)
{
    // The hash is split over two fields: 0x1111111122222222 gives 0x22222222 as Packet and
    // 0x11111111 as Ring.
    return {packet.Tag(),
            static_cast<uint8_t>(SetAsideKind::StoredPacket),
            {},
            static_cast<uint32_t>(packet.Hash >> 32),
            packet.Size};
}

bool IsEntryOf(const SETASIDE& entry, PacketKey packet)
{
    return AsBytes(entry) == AsBytes(PacketEntry(packet));
}

// Every packet is read once more for it, so it takes eight bytes at a step: a CRC would cost a third of the toss.
uint64_t HashOf(std::string_view bytes, uint64_t hash)
{
    constexpr uint64_t Multiplier = 0x9E3779B97F4A7C15;
    constexpr int Rotation = 29;
    size_t offset = 0;
    for (; offset + sizeof(uint64_t) <= bytes.size(); offset += sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, bytes.data() + offset, sizeof(word));
        hash = std::rotl((hash ^ word) * Multiplier, Rotation);
    }
    // Thirteen bytes make one step of eight and five of one. ReadSize is a multiple of eight, so
    // only the last piece of a packet can leave single bytes.
    for (; offset < bytes.size(); ++offset)
        hash = std::rotl((hash ^ static_cast<uint8_t>(bytes[offset])) * Multiplier, Rotation);
    return hash;
}

} // namespace

std::optional<PacketKey> PacketKey::Of(std::string_view path)
{
    const File file(path, OpenMode::Read);
    if (!file)
        return std::nullopt;
    PacketKey key;
    std::string piece(ReadSize, '\0');
    for (uint64_t offset = 0;; offset += ReadSize) {
        const ssize_t count = pread(file.Descriptor(), piece.data(), ReadSize, static_cast<off_t>(offset));
        if (count < 0)
            return std::nullopt;
        key.Hash = HashOf(std::string_view(piece).substr(0, static_cast<size_t>(count)), key.Hash);
        key.Size += static_cast<uint32_t>(count);
        // A short read is the end, so a packet of exactly ReadSize bytes takes a second read,
        // which returns 0.
        if (static_cast<uint64_t>(count) < ReadSize)
            return key;
    }
}

SetAsideMail::SetAsideMail(std::string_view directory) : Path(JoinPath(directory, "setaside.dat"))
{
    if (!Exists(Path) || !Open())
        return;
    // A part of an entry that a kill left counts as nothing, and is written over.
    Kept = ParseRecords<SETASIDE>(Data.ReadAll().value_or(""));
    // From a file of 40 bytes this is 2, and the next entry goes to offset 32.
    KeptEntries = Kept.size();
    for (const SETASIDE& entry : Kept)
        Know(entry);
}

SETASIDE SetAsideMail::EntryOf(std::optional<PacketKey> packet, const MailRing& ring, uint32_t identity)
{
    const bool echo = ring.Of == MailRing::Kind::EchoMail;
    const auto kind = echo ? SetAsideKind::EchoMail : SetAsideKind::NetMail;
    return {packet ? packet->Tag() : 0,
            static_cast<uint8_t>(kind),
            {},
            ring.Tag.empty() ? 0 : StringCrc32(ring.Tag),
            identity};
}

void SetAsideMail::Know(const SETASIDE& entry)
{
    // The same mail from two packets counts twice, so Has still finds it when the entry of one is
    // dropped.
    ++Known[{entry.Kind, entry.Ring, entry.Identity}];
    StoredPackets += IsPacketEntry(entry);
}

void SetAsideMail::Unknow(const SETASIDE& entry)
{
    const auto known = Known.find({entry.Kind, entry.Ring, entry.Identity});
    if (known != Known.end() && --known->second == 0)
        Known.erase(known);
    StoredPackets -= IsPacketEntry(entry);
}

bool SetAsideMail::Has(const MailRing& ring, uint32_t identity) const
{
    const SETASIDE entry = EntryOf({}, ring, identity);
    return !Known.empty() && Known.contains({entry.Kind, entry.Ring, entry.Identity});
}

void SetAsideMail::Add(std::optional<PacketKey> packet, const MailRing& ring, uint32_t identity)
{
    Know(Pending.emplace_back(EntryOf(packet, ring, identity)));
}

bool SetAsideMail::Record(std::optional<PacketKey> packet, const MailRing& ring, uint32_t identity)
{
    const SETASIDE& entry = Recorded.emplace_back(EntryOf(packet, ring, identity));
    Know(entry);
    // The entry is already in Recorded, hence the 1 taken off: with three kept, the first goes to
    // offset 48.
    return Open() && Data.AppendAt((KeptEntries + Recorded.size() - 1) * sizeof(SETASIDE), AsBytes(entry));
}

bool SetAsideMail::Reserve()
{
    const uint64_t next = (KeptEntries + Recorded.size() + 1) * sizeof(SETASIDE);
    if (next <= Reserved)
        return true;
    if (!Open())
        return false;
    // For an empty file, next is 16 and room is 4112, enough for 257 entries. The size of the file
    // stays as it was, so the spare room is not read back as entries.
    const uint64_t room = next + ReservedEntries * sizeof(SETASIDE);
    // Where the file system cannot do it, the Record itself finds out.
    if (fallocate(Data.Descriptor(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(room)) != 0 && errno != EOPNOTSUPP)
        return false;
    Reserved = room;
    return true;
}

void SetAsideMail::Stored(PacketKey packet)
{
    // The entry that names a stored packet bears the same tag, and is spared here.
    Drop([&](const SETASIDE& entry) { return entry.Packet == packet.Tag() && !IsPacketEntry(entry); });
    Know(Pending.emplace_back(PacketEntry(packet)));
}

bool SetAsideMail::WasStored(PacketKey packet) const
{
    const SETASIDE entry = PacketEntry(packet);
    // The key in Known lacks the packet's tag, so a hit there only leads to the comparison of
    // whole entries. A packet given to Stored is found once Keep has moved it to Kept.
    return StoredPackets != 0 && Known.contains({entry.Kind, entry.Ring, entry.Identity}) &&
           std::ranges::any_of(Kept, [&](const SETASIDE& kept) { return IsEntryOf(kept, packet); });
}

void SetAsideMail::Removed(PacketKey packet)
{
    Drop([&](const SETASIDE& entry) { return IsEntryOf(entry, packet); });
}

void SetAsideMail::Drop(const auto& test)
{
    const auto drop = [&](std::vector<SETASIDE>& entries) -> size_t {
        return std::erase_if(entries, [&](const SETASIDE& entry) {
            if (!test(entry))
                return false;
            Unknow(entry);
            return true;
        });
    };
    // Entries of these two lists may be in the file already, so losing one means writing it anew.
    // Those in Pending were never written.
    Dropped |= (drop(Kept) + drop(Recorded)) != 0;
    drop(Pending);
}

bool SetAsideMail::Keep()
{
    if (Pending.empty() && Recorded.empty() && !Dropped && !Created)
        return true;
    // Recorded goes first because its entries already follow the kept ones in the file. With three
    // kept and two recorded, the pending ones start at offset 80.
    std::ranges::move(Recorded, std::back_inserter(Kept));
    const size_t appended = Kept.size();
    std::ranges::move(Pending, std::back_inserter(Kept));
    Recorded.clear();
    Pending.clear();

    bool kept = true;
    if (Kept.empty() || Dropped) {
        // The path is about to lose its file or get another, and the open descriptor would still
        // lead to the old one.
        Data.Close();
        Reserved = 0;
    }
    if (Kept.empty()) {
        kept = RemoveFile(Path) && SyncDirectory(DirectoryOf(Path));
    } else if (Dropped) {
        // Written anew beside it, and renamed into place.
        kept = ReplaceFile(Path, JoinRecords(Kept));
    } else {
        const std::string added = JoinRecords(std::span(Kept).subspan(appended));
        kept = Open() && Data.AppendAt(appended * sizeof(SETASIDE), added) && Data.Sync() &&
               (!Created || SyncDirectory(DirectoryOf(Path)));
    }
    if (kept) {
        KeptEntries = Kept.size();
        Created = false;
    }
    // What the file holds after a failure is not known, so the next call writes it anew.
    Dropped = !kept;
    return kept;
}

bool SetAsideMail::TakeBack()
{
    for (const SETASIDE& entry : Recorded)
        Unknow(entry);
    Recorded.clear();
    // The file ends again where the last Keep left it. If it was never opened, nothing was
    // written.
    return !Data || Data.Truncate(KeptEntries * sizeof(SETASIDE));
}

bool SetAsideMail::Forget()
{
    Known.clear();
    Kept.clear();
    Recorded.clear();
    Pending.clear();
    StoredPackets = 0;
    KeptEntries = Reserved = 0;
    Dropped = Created = false;
    Data.Close();
    // Should it come back after a crash, it would take mail that has come since for mail that was stored.
    return !Exists(Path) || (RemoveFile(Path) && SyncDirectory(DirectoryOf(Path)));
}

bool SetAsideMail::Open()
{
    if (Data)
        return true;
    // Asked before the open, which may create the file. The flag then stays set until a Keep
    // succeeds or Forget clears it.
    Created |= !Exists(Path);
    return Data.Open(Path, OpenMode::OpenOrCreate);
}
