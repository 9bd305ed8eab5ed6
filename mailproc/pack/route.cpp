#include "mailproc/echo/scan_record.h"
#include "mailproc/mail_processor.h"
#include "mailproc/outbound_packet.h"
#include "mailproc/pack/bundle.h"
#include "mailproc/pack/route_line.h"
#include "mailproc/pass_lock.h"
#include "records/config/packer.h"
#include "records/outbound/flow_list.h"
#include "records/support/text.h"

#include <span>

namespace {

// The systems that a pattern stands for and that have a file with this extension. A wildcard for the net or
// the node takes in no points.
std::vector<NetAddress> Expand(const OutboundLayout& layout, NetAddress pattern, std::string_view extension)
{
    const bool nodes = pattern.Net == NetAddress::Wildcard || pattern.Node == NetAddress::Wildcard;
    const auto fits = [](uint16_t part, uint16_t wanted) { return wanted == NetAddress::Wildcard || part == wanted; };
    if (!HasWildcard(pattern))
        return IsRegularFile(layout.NodeFile(pattern, extension)) ? std::vector{pattern} : std::vector<NetAddress>{};

    std::vector<NetAddress> found;
    for (const std::string& name : ListDirectory(layout.NodeDirectory(nodes ? pattern.Boss() : pattern))) {
        const int64_t number = LeadingNumber(name, 16);
        const auto high = static_cast<uint16_t>(number >> 16), low = static_cast<uint16_t>(number);
        const NetAddress address =
            nodes ? NetAddress{pattern.Zone, high, low} : NetAddress{pattern.Zone, pattern.Net, pattern.Node, low};
        if (FileNameOf(layout.NodeFile(address, extension)) == name && fits(address.Net, pattern.Net) &&
            fits(address.Node, pattern.Node))
            found.push_back(address);
    }
    return found;
}

// Calls `visit` once for each of those systems, even if several patterns name it.
void ForEachWith(const OutboundLayout& layout, std::span<const NetAddress> patterns, std::string_view extension,
                 const auto& visit)
{
    std::set<NetAddress> visited;
    for (const NetAddress pattern : patterns) {
        for (const NetAddress address : Expand(layout, pattern, extension)) {
            if (visited.insert(address).second)
                visit(address, layout.NodeFile(address, extension));
        }
    }
}

} // namespace

void TMailProcessor::Pack(std::string_view routeFile)
{
    const FileLock pass = LockMailPass(Cfg, Log);
    if (!pass || FinishScan(Cfg, Log) == KilledScan::PacketsWait || !FinishBundle(Cfg, Log))
        return;
    Log.Write(":Pack outbound mail (%s)", routeFile);
    if (!TPacker(Cfg.SystemDirectory()).First())
        return Log.Write("!No compressor(s) defined");

    const std::string text = ReadFile(routeFile).value_or("");
    int number = 0;
    for (const std::string_view line : SplitLines(text)) {
        // A bundle that could not be finished would take its packets again.
        if (Halted)
            break;
        ++number;
        const RouteLine route = ParseRouteLine(line, Cfg.Addresses.Main());
        switch (route.Command) {
        case RouteCommand::SendTo: SendTo(route); break;
        case RouteCommand::RouteTo: RouteTo(route); break;
        case RouteCommand::Change: Change(route); break;
        case RouteCommand::Unknown: Log.Write("!Unknown keyword '%s' on line #%d", route.Keyword, number); break;
        case RouteCommand::Nothing: break;
        }
    }
}

void TMailProcessor::SendTo(const RouteLine& route)
{
    ForEachWith(LayoutOf(Cfg), route.Addresses, ExportExtension, [&](NetAddress to, const std::string& path) {
        PackFor(to, Format("%u:%u/%u.%u", to.Zone, to.Net, to.Node, to.Point), route.Flavour.Letter, {{path}});
    });
}

void TMailProcessor::RouteTo(const RouteLine& route)
{
    if (route.Addresses.empty() || HasWildcard(route.Addresses.front()))
        return Log.Write("!No hub to route to in '%s %s'", route.Keyword, route.Flavour.Word);
    const NetAddress hub = route.Addresses.front();
    std::vector<PendingPacket> packets;
    ForEachWith(LayoutOf(Cfg), route.Addresses, ExportExtension, [&](NetAddress address, const std::string& path) {
        packets.push_back({path, address != hub});
    });
    PackFor(hub, hub.Text(), route.Flavour.Letter, std::move(packets));
}

void TMailProcessor::Change(const RouteLine& route)
{
    const OutboundLayout layout = LayoutOf(Cfg);
    const std::string extension = Format(".%clo", ToLower(route.Flavour.Letter));
    ForEachWith(layout, route.Addresses, extension, [&](NetAddress address, const std::string& path) {
        Log.Write(":Changing %s from %s to %s", address.Text(), strupr(route.Flavour.Word),
                  strupr(route.NewFlavour.Word));
        if (!MergeFlowLists(path, layout.FlowFile(address, route.NewFlavour.Letter)))
            Log.Write("!Unable to change %s", path);
    });
}

// `name` is the destination as the log shows it.
void TMailProcessor::PackFor(NetAddress destination, std::string_view name, char flavour,
                             std::vector<PendingPacket> packets)
{
    uint64_t bytes = 0;
    std::erase_if(packets, [&](const PendingPacket& pending) {
        // A killed export may have left half a message, or not even one.
        PACKET packet;
        if (!packet.Open(pending.Path, PacketScan::Yes) || (packet.Damaged() && !packet.Repair())) {
            Log.Write("!Unable to read %s", pending.Path);
            return true;
        }
        if (packet.Number() == 0) {
            packet.Kill();
            return true;
        }
        bytes += StatusOf(pending.Path).value_or(FileStatus{}).Size;
        return false;
    });
    if (packets.empty())
        return;
    Log.Write("#Packing mail for %s (%lu bytes)", name, bytes);
    const Bundled bundled = PackBundle(Cfg, Log, destination, flavour, packets);
    if (bundled != Bundled::Yes)
        Log.Write("!Unable to pack the mail for %s", name);
    Halted |= bundled == Bundled::Unfinished;
}
