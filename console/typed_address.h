#pragma once

#include "console/globals.h"

// An address as the operator typed it, with the zone and the net of `own` main address where it has none.
inline TAddress CompleteAddress(std::string_view text, const TAddress& own)
{
    TAddress address;
    address.Parse(text);
    address.Zone = own.WithZone(address).Zone;
    if (address.Net == 0)
        address.Net = own.Main().Net;
    address.String = address.Text(address.Domain);
    return address;
}

inline TAddress CompleteAddress(std::string_view text)
{
    return CompleteAddress(text, Cfg->Addresses);
}
