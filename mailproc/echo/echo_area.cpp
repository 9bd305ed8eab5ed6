/*
 * Gathers what a mail pass needs for one area: its base, its links, and each link's route and
 * sysop name. The lookups happen once, when the area is built, so that asking a link about a
 * message reads no nodelist. A message that goes out gets its trail and AREA lines here.
 */
#include "mailproc/echo/echo_area.h"

#include "mailproc/own_address.h"
#include "msgbase/open_base.h"
#include "records/config/config.h"
#include "records/nodes/nodes.h"
#include "records/support/text.h"

namespace {

bool GetsOnlyPersonalMail(const ECHOLINK& link)
{
    return link.PersonalOnly || link.Passive;
}

std::string SysopOf(const TConfig& config, NetAddress address)
{
    TNodes node(config.NodelistPath);
    node.Read(address, NodeLookup::WithNodelist);
    return node.SysopName.Str();
}

} // namespace

EchoRoute::EchoRoute(const TConfig& config, const MESSAGE& area, NetAddress to) :
    Origin(area.Address.empty() ? OwnAddressInZone(config.Addresses, to.Zone) : ParseAddress(area.Address)),
    Destination(to), OriginText(Origin.Text()), DestinationText(to.Text())
{
}

bool AreaLink::Wants(const MessageHeader& message) const
{
    if (SendOnly)
        return false;
    // A restricted link whose sysop is unknown gets nothing; without the test for an empty name, a
    // message with an empty To would match it.
    return !GetsOnlyPersonalMail(*this) || (!SysopName.empty() && EqualsNoCase(SysopName, message.To));
}

// HeldElsewhere is declared before Base, so its false is set first. The other way round, that
// initializer would wipe out what OpenMsgBase reports.
EchoArea::EchoArea(const TConfig& config, const MESSAGE& record, TEchoLink& links) :
    Record(record), Base(OpenMsgBase(config, record, &HeldElsewhere))
{
    for (bool more = links.First(); more; more = links.Next()) {
        const NetAddress address = config.Addresses.WithZone(links.Numbers());
        Links.push_back({links, links.ShortAddress(), EchoRoute(config, record, address),
                         GetsOnlyPersonalMail(links) ? SysopOf(config, address) : ""});
    }
}

const AreaLink* EchoArea::FindLink(NetAddress address) const
{
    const auto link = std::ranges::find(Links, address, [](const AreaLink& l) { return l.Route.Destination; });
    return link == Links.end() ? nullptr : &*link;
}

NetAddress AreaAddress(const TConfig& config, const MESSAGE& area)
{
    return area.Address.empty() ? config.Addresses.Main() : ParseAddress(area.Address);
}

void PrepareForExport(TMsgBase& message, EchoTrail& trail, const TConfig& config, const MESSAGE& area)
{
    if (message.Local && config.ReplaceTearline)
        ReplaceTearLine(message.Text, config.Tearline);
    // Our address has to be in the trail before the trail's lines are written.
    trail.PassThrough(AreaAddress(config, area));
    trail.AppendExported(message.Text, config.PointFakeNet);
    AddAreaLine(message.Text, area.EchoTag);
}
