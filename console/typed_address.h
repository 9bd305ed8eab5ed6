#pragma once

#include "console/globals.h"

// An address as the operator typed it, with the zone and the net of our own where it has none.
inline TAddress CompleteAddress(std::string_view text)
{
    TAddress address;
    address.Parse(text);
    address.Zone = Cfg->Addresses.WithZone(address).Zone;
    if (address.Net == 0)
        address.Net = Cfg->Addresses.Main().Net;
    address.String = address.Text(address.Domain);
    return address;
}
