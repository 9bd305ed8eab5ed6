#include "mailproc/outbound_packet.h"

#include "records/config/config.h"
#include "records/nodes/nodes.h"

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

std::optional<uint32_t> LastContentIn(const std::string& path)
{
    if (StatusOf(path).value_or(FileStatus{}).Size == 0)
        return std::nullopt;
    PACKET packet;
    const bool read = packet.Open(path, PacketScan::Yes) && packet.Read(packet.Highest(), WholeLines);
    return read ? std::optional(ContentOf(packet)) : std::nullopt;
}
