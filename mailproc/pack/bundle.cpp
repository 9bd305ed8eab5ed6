#include "mailproc/pack/bundle.h"

#include "mailproc/outbound_packet.h"
#include "mailproc/work_directory.h"
#include "records/config/packer.h"
#include "records/nodes/nodes.h"
#include "records/outbound/flow_list.h"
#include "records/support/clock.h"
#include "records/support/crc.h"
#include "records/support/format.h"
#include "records/support/text.h"

#include <filesystem>
#include <map>
#include <span>

#include <sys/stat.h>

namespace {

constexpr int Digits = 10;

uint64_t SizeOf(std::string_view path)
{
    return StatusOf(path).value_or(FileStatus{}).Size;
}

// The first of `count` numbers for packet names. They follow the clock, but none is ever given twice: a second
// packet of the same name would replace the first inside its archive.
std::optional<uint32_t> ReservePacketNumbers(const TConfig& config, size_t count)
{
    const std::string counter = config.InSystemDirectory("pktname.dat");
    const uint32_t unused = FromBytes<le32>(ReadFile(counter).value_or(""));
    const uint32_t first = std::max(unused, static_cast<uint32_t>(Now()));
    if (!ReplaceFile(counter, AsBytes(le32(static_cast<uint32_t>(first + count)))))
        return std::nullopt;
    return first;
}

bool Readdress(std::string_view path, const TNodes& hub)
{
    File packet(path, OpenMode::Update);
    auto header = packet.ReadRecordAt<PacketHeader>(0);
    if (!header)
        return false;
    header->DestZone = header->DestZone2 = hub.Zone;
    header->DestNet = hub.Net;
    header->DestNode = hub.Node;
    header->DestPoint = hub.Point;
    header->Password.AssignUnterminated(hub.OutPacketPassword);
    return packet.WriteAt(0, AsBytes(*header));
}

// What an archive holds: the size and the CRC of each file, by name.
using Entries = std::map<std::string, std::pair<uint64_t, uint32_t>, std::less<>>;

bool Fingerprint(Entries& entries, const std::string& directory, const std::string& name)
{
    const auto bytes = ReadFile(JoinPath(directory, name));
    return bytes && entries.emplace(name, std::pair(bytes->size(), StringCrc32(*bytes))).second;
}

// Copies the packets into `directory`, as they are to be sent, and notes what each copy holds.
bool StagePackets(const TConfig& config, const TNodes& node, const std::vector<PendingPacket>& packets,
                  const std::string& directory, Entries& staged)
{
    auto number = ReservePacketNumbers(config, packets.size());
    return number && std::ranges::all_of(packets, [&](const PendingPacket& packet) {
               const std::string name = Format("%08lx.pkt", (*number)++), copy = JoinPath(directory, name);
               return CopyFile(packet.Path, copy) && (!packet.Readdress || !node.HasRecord || Readdress(copy, node)) &&
                      Fingerprint(staged, directory, name);
           });
}

// What the archive holds, as its compressor unpacks it into a directory of its own below `parent`. A compressor
// may keep the directories of what it packed, which count for nothing.
std::optional<Entries> EntriesOf(TPacker& packer, const std::string& archive, std::string_view parent)
{
    const WorkDirectory work(parent);
    if (!work || !packer.DoUnpack(archive, work.Path(), "*"))
        return std::nullopt;
    Entries entries;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(work.Path(), error), end; entry != end;
         entry.increment(error)) {
        if (!entry->is_directory() &&
            !Fingerprint(entries, entry->path().parent_path().string(), entry->path().filename().string()))
            return std::nullopt;
    }
    return error ? std::nullopt : std::optional(std::move(entries));
}

bool Holds(const std::optional<Entries>& found, const Entries& wanted)
{
    return found && std::ranges::all_of(wanted, [&](const auto& entry) {
               const auto match = found->find(entry.first);
               return match != found->end() && match->second == entry.second;
           });
}

// Keeps a line from truncating the bundle that it has sent while more mail is being added.
FileLock LockBundle(const TConfig& config, NetAddress destination, ArcMailName& name)
{
    for (;;) {
        name = MakeArcMailName(config, destination);
        FileLock lock = File(name.Path, OpenMode::Read).Lock();
        if (MakeArcMailName(config, destination).Path == name.Path)
            return lock;
    }
}

// Adds the staged packets to the archive, which is a copy of the waiting bundle if there is one; a bundle that
// exists keeps the compressor that made it. A compressor whose writes fail may still report success, so the
// archive is taken for whole only when it is known to hold the packets and all that it held before: as the
// compressor unpacks it, or by its size where the compressor cannot unpack. Whatever permissions the compressor
// gives it, the bundle is the owner's only, as the packets are: they hold the link's packet password.
bool AddToArchive(const TConfig& config, const TNodes& node, const std::string& archive, const std::string& directory,
                  Entries wanted)
{
    TPacker packer(config.SystemDirectory());
    packer.First();
    const bool existed = Exists(archive);
    if (!existed || !packer.CheckArc(archive))
        packer.Read(node.Compressor);
    const bool unpacks = !Trim(packer.UnpackCmd).empty();
    const uint64_t before = SizeOf(archive);
    if (existed && unpacks) {
        auto held = EntriesOf(packer, archive, directory);
        if (!held)
            return false;
        wanted.merge(*held);
    }
    if (!packer.DoPack(archive, directory, "*.pkt"))
        return false;
    const bool whole = unpacks ? Holds(EntriesOf(packer, archive, directory), wanted) : SizeOf(archive) > before;
    return whole && chmod(archive.c_str(), PrivateFile) == 0 && File(archive, OpenMode::Read).Sync();
}

// A bundle that is queued already stays under the flavour that it has.
bool QueueBundle(const OutboundLayout& layout, NetAddress destination, char flavour, const std::string& bundle)
{
    const auto isBundle = [&](const FlowLine& line) { return AbsolutePath(line.Path) == AbsolutePath(bundle); };
    for (const OutboundFile& file : layout.FilesOf(destination)) {
        const auto lines = file.Type == OutboundFile::Kind::FlowList ? ReadFlowList(file.Path) : std::nullopt;
        if (lines && std::ranges::any_of(*lines, isBundle))
            return true;
    }
    return AddToFlowList(layout.FlowFile(destination, flavour), {{bundle, AfterSending::Truncate}});
}

// A destination's bundles are named after it, by their day and then a digit.
std::string BundleStem(const TConfig& config, NetAddress destination)
{
    TAddress own = config.Addresses;
    own.First();
    return Format("%s%08lx", LayoutOf(config).NodeDirectory(destination),
                  StringCrc32(destination.Text(), StringCrc32(own.String)));
}

bool IsBundleOf(const TConfig& config, NetAddress destination, std::string_view path)
{
    const std::string stem = BundleStem(config, destination);
    const std::string_view rest = path.starts_with(stem) ? path.substr(stem.size()) : std::string_view{};
    const auto isDay = [&](std::string_view day) { return rest.starts_with(day); };
    return rest.size() == ArcFlags[0].size() + 1 && std::ranges::any_of(ArcFlags, isDay) && IsDigit(rest.back()) &&
           HasNoLinkInOutbound(config, path);
}

bool IsFlavourLetter(char letter)
{
    return std::string_view("HCDF").find(letter) != std::string_view::npos;
}

// The bundle that is about to take over, and the packets that are in it, from just before it does so until
// they are gone: its destination, flavour and file (by its inode, which a rename keeps), then a line for each.
std::string BundleRecordPath(const TConfig& config)
{
    return config.InSystemDirectory("bundling.dat");
}

std::string BundleRecord(NetAddress destination, char flavour, uint64_t inode, const std::string& bundle,
                         const std::vector<PendingPacket>& packets)
{
    std::string record = Format("%s %c %llu\n%s\n", destination.Text(), flavour, inode, bundle);
    for (const PendingPacket& packet : packets)
        record += packet.Path + '\n';
    return record;
}

} // namespace

bool FinishBundle(const TConfig& config, TLog& log)
{
    const std::string path = BundleRecordPath(config);
    if (!Exists(path))
        return true;
    const auto record = ReadFile(path);
    const std::vector<std::string_view> lines = record ? SplitLines(*record) : std::vector<std::string_view>{};
    const std::vector<std::string_view> words = lines.empty() ? std::vector<std::string_view>{} : SplitWords(lines[0]);
    bool finished = record.has_value();
    if (finished && words.size() == 3 && words[1].size() == 1 && IsFlavourLetter(words[1][0]) && lines.size() >= 2) {
        const NetAddress destination = ParseAddress(words[0]);
        const std::string bundle(lines[1]);
        const auto status = StatusOf(bundle, Links::DoNotFollow);
        // A damaged record must reach no further than the destination's bundles and the links' packets.
        if (!IsBundleOf(config, destination, bundle)) {
            log.Write("!%s names %s, which is no bundle of %s: it is left as it is", path, bundle, destination.Text());
        } else if (status && status->Inode == static_cast<uint64_t>(LeadingNumber(words[2]))) {
            // Otherwise the packets were not packed, and the next pack takes them.
            finished =
                QueueBundle(LayoutOf(config), destination, words[1][0], bundle) && SyncDirectory(DirectoryOf(bundle));
            for (const std::string_view packet : std::span(lines).subspan(2)) {
                if (IsNodeFileOfLayout(config, packet, ExportExtension))
                    finished = finished && (!Exists(packet) || RemoveFile(packet));
                else
                    log.Write("!%s names %s, which is no link's packet: it is left as it is", path, packet);
            }
        }
    }
    if (finished && RemoveFile(path))
        return true;
    log.Write("!Unable to finish the bundle that %s names: nothing is packed until it is finished", path);
    return false;
}

ArcMailName MakeArcMailName(const TConfig& config, NetAddress destination)
{
    const std::string stem = BundleStem(config, destination) + std::string(ArcFlags[LocalTime().tm_wday]);
    const auto pathOf = [&](int digit) { return stem + std::to_string(digit % Digits); };
    for (int digit = 0; digit < Digits; ++digit) {
        if (const auto status = StatusOf(pathOf(digit)))
            return status->Size != 0 ? ArcMailName{pathOf(digit)} : ArcMailName{pathOf(digit + 1), pathOf(digit)};
    }
    return {pathOf(0)};
}

Bundled PackBundle(const TConfig& config, TLog& log, NetAddress destination, char flavour,
                   const std::vector<PendingPacket>& packets)
{
    const OutboundLayout layout = LayoutOf(config);
    TNodes node(config.NodelistPath);
    node.Read(destination);
    const WorkDirectory work(layout.NodeDirectory(destination));
    Entries staged;
    if (!work || !StagePackets(config, node, packets, work.Path(), staged))
        return Bundled::No;

    ArcMailName name;
    const FileLock oldBundle = LockBundle(config, destination, name);
    const std::string archive = JoinPath(work.Path(), FileNameOf(name.Path));
    if (SizeOf(name.Path) != 0 && !CopyFile(name.Path, archive))
        return Bundled::No;
    if (!AddToArchive(config, node, archive, work.Path(), std::move(staged))) {
        log.Write("!The compressor did not make a bundle for %s that holds its packets: they are kept", name.Path);
        return Bundled::No;
    }

    const FileLock newBundle = File(archive, OpenMode::Read).Lock();
    const std::string record = BundleRecordPath(config);
    const uint64_t inode = StatusOf(archive).value_or(FileStatus{}).Inode;
    if (!ReplaceFile(record, BundleRecord(destination, flavour, inode, name.Path, packets)))
        return Bundled::No;
    // From here on the record says how to go on from any step.
    if (MoveFile(archive, name.Path) && QueueBundle(layout, destination, flavour, name.Path)) {
        if (!name.Spent.empty())
            RemoveFile(name.Spent);
        if (std::ranges::all_of(packets, RemoveFile, &PendingPacket::Path) && RemoveFile(record))
            return Bundled::Yes;
    }
    log.Write("!Unable to put %s in place with its packets gone", name.Path);
    if (!FinishBundle(config, log))
        return Bundled::Unfinished;
    return StatusOf(name.Path).value_or(FileStatus{}).Inode == inode ? Bundled::Yes : Bundled::No;
}
