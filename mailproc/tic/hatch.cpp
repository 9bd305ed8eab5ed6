#include "mailproc/outbound_packet.h"
#include "mailproc/tic/arrival.h"
#include "msgbase/own_lines.h"
#include "records/nodes/nodes.h"
#include "records/outbound/flow_list.h"
#include "records/support/clock.h"

namespace {

constexpr int NameCount = 1'000'000;

// The six digits start at the minute and the second, and count up to a name that is free.
std::string FreeTicPath(std::string_view directory)
{
    const std::tm now = LocalTime();
    const int first = (now.tm_min * 100 + now.tm_sec) * 100;
    for (int tried = 0; tried < NameCount; ++tried) {
        if (std::string path = JoinPath(directory, Format("vd%06d.tic", (first + tried) % NameCount)); !Exists(path))
            return path;
    }
    return "";
}

// As SEEN-BY does in echomail, the TIC names us among those that have the file, so that no system that the
// link passes it on to sends it back here.
void AddOwnSeenBy(Tic& tic, const TConfig& config, NetAddress destination)
{
    const std::string own = OwnAddressText(config, destination.Zone);
    const NetAddress numbers = ParseInOwnZone(config.Addresses, own);
    const auto isOwn = [&](const std::string& seen) { return ParseInOwnZone(config.Addresses, seen) == numbers; };
    if (!own.empty() && std::ranges::none_of(tic.SeenBy, isOwn))
        tic.SeenBy.push_back(own);
}

} // namespace

// False when a link could not be served. The TIC in the inbound then names those that were, so that the
// next pass tries only the others.
bool TTicProcessor::Forward(const Arrival& arrival)
{
    const auto hasIt = [&](NetAddress link) {
        const auto isLink = [&](const std::string& seen) { return ParseInOwnZone(Cfg.Addresses, seen) == link; };
        return link == arrival.Sender || std::ranges::any_of(arrival.SeenBy, isLink);
    };
    Tic next = arrival;
    next.From = OwnAddressText(Cfg);
    next.Path.push_back(TicPathLine(next.From, Now()));
    std::vector<ECHOLINK> receivers;
    for (const ECHOLINK& link : arrival.Links.Entries()) {
        if (!link.Passive && !link.SendOnly && !hasIt(link.Numbers())) {
            receivers.push_back(link);
            next.SeenBy.push_back(link.Address());
        }
    }

    bool complete = true;
    std::string served;
    for (const ECHOLINK& link : receivers) {
        Log.Write("+Sending %s to %s", arrival.File, link.Address());
        if (Hatch(next, arrival.FiledPath(), link.Numbers()))
            served += Format("\nSeenby %s", link.Address());
        else
            complete = false;
    }
    if (!complete && !AppendToFile(arrival.TicPath, served))
        Log.Write("!Unable to write %s", arrival.TicPath);
    return complete;
}

bool TTicProcessor::Hatch(Tic tic, const std::string& filePath, NetAddress destination)
{
    TNodes node(Cfg.NodelistPath);
    node.Read(destination);
    tic.Pw = node.TicPassword.Str();
    AddOwnSeenBy(tic, Cfg, destination);

    const OutboundLayout layout = LayoutOf(Cfg);
    const std::string ticPath = FreeTicPath(layout.NodeDirectory(destination));
    const bool written =
        !ticPath.empty() && layout.CreateNodeDirectory(destination) && ReplaceFile(ticPath, TicText(tic));
    // The file goes first: if a call broke off between the two, a TIC without its file would be refused.
    if (written &&
        AddToFlowList(layout.FlowFile(destination, Flavours::Normal), {{filePath}, {ticPath, AfterSending::Delete}}))
        return true;
    if (written)
        RemoveFile(ticPath);
    Log.Write("!Unable to queue %s for %s", tic.File, destination.Text());
    return false;
}
