/*
 * Each choice searches the own addresses in their order: the first match wins, and a fallback
 * serves when none fits.
 */
#include "mailproc/own_address.h"

namespace {

NetAddress FirstOr(const TAddress& own, NetAddress otherwise, const auto& test)
{
    const auto entry = std::ranges::find_if(own.Entries(), test, &ADDRESS::Numbers);
    return entry == own.Entries().end() ? otherwise : entry->Numbers();
}

} // namespace

NetAddress OwnAddressInZone(const TAddress& own, uint16_t zone)
{
    return FirstOr(own, own.Main(), [&](NetAddress address) { return address.Zone == zone; });
}

NetAddress OwnAddressToward(const TAddress& own, NetAddress destination)
{
    // With own addresses 2:5/1 and 2:6/1, mail for 2:6/1.4 leaves from 2:6/1, and mail for 2:7/1
    // from 2:5/1, the first in the zone.
    return FirstOr(own, OwnAddressInZone(own, destination.Zone),
                   [&](NetAddress address) { return address.Boss() == destination.Boss(); });
}

uint16_t ZoneOfPacket(const TAddress& own, NetAddress destination)
{
    if (destination.Zone != 0)
        return destination.Zone;
    return FirstOr(own, own.Main(),
                   [&](NetAddress address) {
                       // Only the copy loses its zone, to equal the destination's zero; the entry
                       // found still has the zone to return.
                       address.Zone = 0;
                       return address == destination;
                   })
        .Zone;
}

NetAddress ParseInOwnZone(const TAddress& own, std::string_view text)
{
    return own.WithZone(ParseAddress(text));
}
