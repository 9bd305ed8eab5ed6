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

// Copies the packets into `directory`, as they are to be sent.
bool StagePackets(const TConfig& config, const TNodes& node, const std::vector<PendingPacket>& packets,
                  std::string_view directory)
{
    auto number = ReservePacketNumbers(config, packets.size());
    return number && std::ranges::all_of(packets, [&](const PendingPacket& packet) {
               const std::string copy = JoinPath(directory, Format("%08lx.pkt", (*number)++));
               return CopyFile(packet.Path, copy) && (!packet.Readdress || !node.HasRecord || Readdress(copy, node));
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

// A bundle that exists keeps the compressor that made it. Whatever permissions the compressor gives it, the
// bundle is the owner's only, as the packets are: they hold the link's packet password.
bool AddToArchive(const TConfig& config, const TNodes& node, const std::string& archive, std::string_view directory)
{
    TPacker packer(config.SystemDirectory());
    packer.First();
    if (!Exists(archive) || !packer.CheckArc(archive))
        packer.Read(node.Compressor);
    return packer.DoPack(archive, directory, "*.pkt") && SizeOf(archive) != 0 &&
           chmod(archive.c_str(), PrivateFile) == 0 && File(archive, OpenMode::Read).Sync();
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

void FinishBundle(const TConfig& config, TLog& log)
{
    const std::string path = BundleRecordPath(config);
    const auto record = ReadFile(path);
    if (!record)
        return;
    const std::vector<std::string_view> lines = SplitLines(*record);
    const std::vector<std::string_view> words = lines.empty() ? std::vector<std::string_view>{} : SplitWords(lines[0]);
    bool finished = true;
    if (words.size() == 3 && words[1].size() == 1 && lines.size() >= 2) {
        const std::string bundle(lines[1]);
        const auto status = StatusOf(bundle);
        // Otherwise the packets were not packed, and the next pack takes them.
        if (status && status->Inode == static_cast<uint64_t>(LeadingNumber(words[2]))) {
            finished = QueueBundle(LayoutOf(config), ParseAddress(words[0]), words[1][0], bundle);
            for (const std::string_view packet : std::span(lines).subspan(2))
                finished &= !Exists(packet) || RemoveFile(packet);
        }
    }
    if (!finished || !RemoveFile(path))
        log.Write("!Unable to finish the bundle that %s names", path);
}

ArcMailName MakeArcMailName(const TConfig& config, NetAddress destination)
{
    TAddress own = config.Addresses;
    own.First();
    const std::string stem =
        Format("%s%08lx%s", LayoutOf(config).NodeDirectory(destination),
               StringCrc32(destination.Text(), StringCrc32(own.String)), ArcFlags[LocalTime().tm_wday]);
    const auto pathOf = [&](int digit) { return stem + std::to_string(digit % Digits); };
    for (int digit = 0; digit < Digits; ++digit) {
        if (const auto status = StatusOf(pathOf(digit)))
            return status->Size != 0 ? ArcMailName{pathOf(digit)} : ArcMailName{pathOf(digit + 1), pathOf(digit)};
    }
    return {pathOf(0)};
}

bool PackBundle(const TConfig& config, NetAddress destination, char flavour, const std::vector<PendingPacket>& packets)
{
    const OutboundLayout layout = LayoutOf(config);
    TNodes node(config.NodelistPath);
    node.Read(destination);
    const WorkDirectory work(layout.NodeDirectory(destination));
    if (!work || !StagePackets(config, node, packets, work.Path()))
        return false;

    ArcMailName name;
    const FileLock oldBundle = LockBundle(config, destination, name);
    const std::string archive = JoinPath(work.Path(), FileNameOf(name.Path));
    if ((SizeOf(name.Path) != 0 && !CopyFile(name.Path, archive)) || !AddToArchive(config, node, archive, work.Path()))
        return false;

    const FileLock newBundle = File(archive, OpenMode::Read).Lock();
    const std::string record = BundleRecordPath(config);
    const uint64_t inode = StatusOf(archive).value_or(FileStatus{}).Inode;
    if (!ReplaceFile(record, BundleRecord(destination, flavour, inode, name.Path, packets)))
        return false;
    if (!MoveFile(archive, name.Path)) {
        RemoveFile(record);
        return false;
    }
    if (!QueueBundle(layout, destination, flavour, name.Path))
        return false;
    if (!name.Spent.empty())
        RemoveFile(name.Spent);
    return std::ranges::all_of(packets, RemoveFile, &PendingPacket::Path) && RemoveFile(record);
}
