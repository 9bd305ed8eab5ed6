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
