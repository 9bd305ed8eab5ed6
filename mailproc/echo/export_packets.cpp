#include "mailproc/echo/export_packets.h"

#include "mailproc/echo/scan_record.h"
#include "mailproc/outbound_packet.h"

#include <sys/resource.h>

#include <algorithm>
#include <utility>

namespace {

// With the bases of a toss, this many stay below the usual limit of 1,024 descriptors.
constexpr size_t LeastOpenPackets = 300, DescriptorsBesidePackets = 1024 - LeastOpenPackets;
constexpr size_t MostOpenPackets = 1000;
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
        if (open && NoteUnsynced(route->Destination, *open) &&
            open->Packet.AddPacked(Packed, {route->Origin, route->Destination})) {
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

std::optional<std::vector<PacketLength>> ExportPackets::Lengths(std::span<const EchoRoute* const> routes)
{
    std::vector<PacketLength> lengths;
    for (const EchoRoute* route : routes) {
        const NetAddress destination = route->Destination;
        std::string path = PathOf(destination);
        // A packet whose end was never found is opened again.
        if (const auto closed = Closed.find(destination); closed != Closed.end() && closed->second.Length != 0) {
            lengths.push_back({std::move(path), closed->second.Length + PacketEnd.size()});
            continue;
        }
        if (!Packets.contains(destination) && !Exists(path)) {
            lengths.push_back({std::move(path), std::nullopt});
            continue;
        }
        OpenPacket* open = Open(*route);
        if (!open || (open->Packet.Length() == 0 && !open->Packet.Repair())) {
            Log.Write("!Unable to write to %s", path);
            return std::nullopt;
        }
        lengths.push_back({std::move(path), open->Packet.Length() + PacketEnd.size()});
    }
    return lengths;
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
    for (auto& [destination, closed] : Closed) {
        if (std::exchange(closed.Unsynced, false) && !File(PathOf(destination), OpenMode::Read).Sync()) {
            Log.Write("!Unable to write to %s", PathOf(destination));
            Intact = false;
        }
    }
    // What a packet holds after a failure is found out by opening it again.
    if (!Intact) {
        Packets.clear();
        Closed.clear();
    } else
        Unsynced.clear();
    return std::exchange(Intact, true);
}

bool ExportPackets::TakeBack()
{
    Packets.clear();
    Closed.clear();
    std::vector<PacketLength> lengths;
    for (auto& [destination, length] : std::exchange(Unsynced, {}))
        lengths.push_back(std::move(length));
    return CutBack(lengths);
}

void ExportPackets::Forget()
{
    Packets.clear();
    Closed.clear();
    Unsynced.clear();
}

// Before the first message that goes into the packet after a Sync.
bool ExportPackets::NoteUnsynced(NetAddress destination, OpenPacket& open)
{
    if (Unsynced.contains(destination))
        return true;
    PACKET& packet = open.Packet;
    if (packet.Length() == 0 && !packet.Repair())
        return false;
    const auto length = packet.IsNew() ? std::nullopt : std::optional(packet.Length() + PacketEnd.size());
    Unsynced.emplace(destination, PacketLength{PathOf(destination), length});
    return true;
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

    // Links are served in address order, so the last packet is the one that is needed again last.
    if (Packets.size() >= MostOpen)
        Close(Packets.extract(std::prev(Packets.end())));
    OpenPacket& open = Packets[destination];
    if (Reopen(destination, open)) {
        if (Gathering)
            open.Packet.Gather(GatherBound);
        return &open;
    }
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

size_t ExportPackets::RoomForPackets()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return LeastOpenPackets;
    // Nothing here waits in select, which could not take the descriptors above 1,023.
    const rlim_t wanted = std::min<rlim_t>(limit.rlim_max, DescriptorsBesidePackets + MostOpenPackets);
    if (limit.rlim_cur < wanted) {
        const rlimit raised{wanted, limit.rlim_max};
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    const size_t descriptors = limit.rlim_cur;
    return std::clamp(descriptors - std::min(descriptors, DescriptorsBesidePackets), LeastOpenPackets, MostOpenPackets);
}

// The file is synced with the others, at the next Sync; only a new one is synced at once, with its directory.
void ExportPackets::Close(std::map<NetAddress, OpenPacket>::node_type packet)
{
    OpenPacket& open = packet.mapped();
    const bool isNew = open.Packet.IsNew();
    if (isNew)
        SyncOne(packet.key(), open);
    else if (!open.Packet.Flush()) {
        Log.Write("!Unable to write to %s", PathOf(packet.key()));
        Intact = false;
    }
    if (Intact)
        Closed[packet.key()] = {open.Packet.Length(), open.Last, !isNew && open.Changed};
}

// An area of more links than can stay open closes and opens some of their packets for every message, which must
// then cost no more than the message itself.
bool ExportPackets::Reopen(NetAddress destination, OpenPacket& open)
{
    const auto closed = Closed.extract(destination);
    if (closed.empty())
        return false;
    open.Changed = closed.mapped().Unsynced;
    // Opening an empty file would make a packet of it.
    const std::string path = PathOf(destination);
    if (StatusOf(path).value_or(FileStatus{}).Size == 0 || !open.Packet.Open(path, PacketScan::No) ||
        !open.Packet.ResumeAt(closed.mapped().Length)) {
        open.Packet.Close();
        return false;
    }
    open.Last = closed.mapped().Last;
    return true;
}

std::string ExportPackets::PathOf(NetAddress destination) const
{
    return LayoutOf(Cfg).NodeFile(destination, ExportExtension);
}
