#include "mailproc/echo/export_packets.h"

#include "mailproc/outbound_packet.h"

#include <utility>

namespace {

// With the bases of a toss, this stays below the usual limit of 1,024 descriptors.
constexpr size_t MaxOpenPackets = 300;
// Between two syncs a packet gathers this much at most, so that an area of hundreds of links stays small.
constexpr size_t GatherBound = 64 * 1024;

} // namespace

bool ExportPackets::Add(const EchoRoute& route, TMsgBase& message)
{
    const EchoRoute* const routes[] = {&route};
    return Add(routes, message) == 1;
}

size_t ExportPackets::Add(std::span<const EchoRoute* const> routes, TMsgBase& message)
{
    // The text of echomail is the same for every link, and so it is packed once.
    const bool sameText = HasAreaLine(message.Text);
    size_t added = 0;
    bool packed = false;
    for (const EchoRoute* route : routes) {
        message.FromAddress = route->OriginText;
        message.ToAddress = route->DestinationText;
        OpenPacket* open = Open(*route);
        // Other messages may come first. Mail that has the same content as the last one is a duplicate, which
        // the caller does not hand on.
        if (open && open->Last && *open->Last == ContentOf(message)) {
            open->Last.reset();
            ++added;
            continue;
        }
        if (!std::exchange(packed, true) || !sameText)
            PACKET::PackMessage(Packed, message, message.Text);
        if (open && open->Packet.AddPacked(Packed, {route->Origin, route->Destination})) {
            open->Changed = true;
            ++added;
            continue;
        }
        // A failed write may have cost the messages that the packet had gathered, which its Sync tells.
        if (open)
            open->Changed = true;
        Log.Write("!Unable to write to %s", PathOf(route->Destination));
    }
    return added;
}

void ExportPackets::StartSync()
{
    for (auto& [destination, open] : Packets) {
        if (open.Changed)
            open.Packet.StartSync();
    }
}

bool ExportPackets::Sync()
{
    StartSync();
    for (auto& [destination, open] : Packets)
        SyncOne(destination, open);
    // What a packet holds after a failure is found out by opening it again.
    if (!Intact)
        Packets.clear();
    return std::exchange(Intact, true);
}

void ExportPackets::SyncOne(NetAddress destination, OpenPacket& open)
{
    if (std::exchange(open.Changed, false) && !open.Packet.Sync()) {
        Log.Write("!Unable to write to %s", PathOf(destination));
        Intact = false;
    }
}

ExportPackets::OpenPacket* ExportPackets::Open(const EchoRoute& route)
{
    const NetAddress destination = route.Destination;
    if (const auto known = Packets.find(destination); known != Packets.end())
        return &known->second;

    if (Packets.size() >= MaxOpenPackets) {
        // Links are served in address order, so the last packet is the one that is needed again last.
        auto last = Packets.extract(std::prev(Packets.end()));
        SyncOne(last.key(), last.mapped());
    }
    OpenPacket& open = Packets[destination];
    const std::string path = PathOf(destination);
    if (PassingOver)
        open.Last = LastContentIn(path);
    if (OpenOutboundPacket(open.Packet, path, Cfg, route.Origin, destination)) {
        if (Gathering)
            open.Packet.Gather(GatherBound);
        return &open;
    }
    Packets.erase(destination);
    return nullptr;
}

std::string ExportPackets::PathOf(NetAddress destination) const
{
    return LayoutOf(Cfg).NodeFile(destination, ExportExtension);
}
