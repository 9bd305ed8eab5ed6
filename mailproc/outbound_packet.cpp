/*
 * Maps systems to their packet files in the outbound and checks paths in the other direction.
 * Opening a packet looks up the destination's node record for the password and builds the
 * directory first. A path is checked by parsing it into the system it would belong to, building
 * that system's file name afresh and accepting only an exact match.
 */
#include "mailproc/outbound_packet.h"

#include "records/config/config.h"
#include "records/nodes/nodes.h"
#include "records/support/text.h"

namespace {

// The number of a name such as 0001000a.xpr, written as the layout writes it.
std::optional<uint32_t> NumberIn(std::string_view name, std::string_view extension)
{
    // The first character that is no lowercase hex digit must stand where the extension begins, so
    // capitals and shorter numbers fail.
    constexpr size_t Digits = 8;
    if (name.size() != Digits + extension.size() || !name.ends_with(extension) ||
        name.find_first_not_of("0123456789abcdef") != Digits)
        return std::nullopt;
    return static_cast<uint32_t>(LeadingNumber(name.substr(0, Digits), 16));
}

std::string_view WithoutSlash(std::string_view directory)
{
    return directory.ends_with('/') ? directory.substr(0, directory.size() - 1) : directory;
}

// The system that the path would be the file of, if the layout named it so.
std::optional<NetAddress> SystemOf(const OutboundLayout& layout, uint16_t ownZone, std::string_view path,
                                   std::string_view extension)
{
    const auto number = NumberIn(FileNameOf(path), extension);
    std::string_view zoneDirectory = DirectoryOf(path);
    // A point's file lies one level deeper, in a directory named after its boss:
    // 0001000a.pnt/00000003.xpr is point 3 of net 1, node 10.
    const auto boss = NumberIn(FileNameOf(WithoutSlash(zoneDirectory)), ".pnt");
    if (boss)
        zoneDirectory = DirectoryOf(WithoutSlash(zoneDirectory));
    if (!number || zoneDirectory.empty())
        return std::nullopt;
    // Any other zone is read from the directory's extension in hexadecimal, so .010 gives zone 16.
    const auto zone =
        zoneDirectory == layout.ZoneDirectory(ownZone)
            ? ownZone
            : static_cast<uint16_t>(LeadingNumber(TrimLeft(ExtensionOf(WithoutSlash(zoneDirectory)), "."), 16));
    const auto high = [](uint32_t value) { return static_cast<uint16_t>(value >> 16); };
    const auto low = [](uint32_t value) { return static_cast<uint16_t>(value); };
    return boss ? NetAddress{zone, high(*boss), low(*boss), low(*number)}
                : NetAddress{zone, high(*number), low(*number)};
}

} // namespace

OutboundLayout LayoutOf(const TConfig& config)
{
    return {config.OutboundPath, config.Addresses.Main().Zone};
}

bool OpenOutboundPacket(PACKET& packet, std::string_view path, const TConfig& config, NetAddress origin,
                        NetAddress destination)
{
    TNodes node(config.NodelistPath);
    node.Read(destination);
    packet.Password = node.OutPacketPassword;
    packet.FromAddress = origin.Text();
    packet.ToAddress = destination.Text();
    return BuildPath(DirectoryOf(path)) && packet.Open(path, PacketScan::No);
}

bool HasNoLinkInOutbound(const TConfig& config, std::string_view path)
{
    const size_t outbound = WithoutSlash(LayoutOf(config).ZoneDirectory(0)).size();
    // Climbs from the file towards the outbound by length alone, so the caller must first know
    // that the path lies there. A part that has no status passes.
    for (std::string_view part = WithoutSlash(path); part.size() > outbound; part = WithoutSlash(DirectoryOf(part))) {
        const auto status = StatusOf(part, Links::DoNotFollow);
        if (status && !status->IsRegular && !status->IsDirectory)
            return false;
    }
    return true;
}

bool IsNodeFileOfLayout(const TConfig& config, std::string_view path, std::string_view extension)
{
    const OutboundLayout layout = LayoutOf(config);
    const auto system = SystemOf(layout, config.Addresses.Main().Zone, path, extension);
    // Parsing is lenient, for instance it drops the upper half of a point's number, so the rebuilt
    // name decides. It must match before the links are looked at.
    return system && layout.NodeFile(*system, extension) == path && HasNoLinkInOutbound(config, path);
}

std::optional<uint32_t> LastContentIn(const std::string& path)
{
    // The netmail export creates and locks the file before it asks, so a new packet arrives here
    // empty.
    if (StatusOf(path).value_or(FileStatus{}).Size == 0)
        return std::nullopt;
    PACKET packet;
    // The export reads its netmail with WholeLines too, which keeps the two contents comparable.
    const bool read = packet.Open(path, PacketScan::Yes) && packet.Read(packet.Highest(), WholeLines);
    return read ? std::optional(ContentOf(packet)) : std::nullopt;
}
