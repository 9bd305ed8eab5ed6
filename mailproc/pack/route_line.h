#pragma once

// The lines of route.cfg:
//
//     send-to  FLAVOUR ADDRESS...          each address's echomail goes into its own bundle
//     route-to FLAVOUR HUB ADDRESS...      it goes into the hub's bundle, with the hub's own
//     change   FLAVOUR FLAVOUR ADDRESS...  queued files move from the one flavour to the other

#include "records/outbound/layout.h"

enum class RouteCommand { Nothing, Unknown, SendTo, RouteTo, Change };

struct RouteFlavour {
    std::string Word;             // as written
    char Letter = Flavours::Hold; // a word that names no flavour means hold
};

struct RouteLine {
    RouteCommand Command = RouteCommand::Nothing;
    std::string Keyword;
    RouteFlavour Flavour;
    RouteFlavour NewFlavour;           // of a change
    std::vector<NetAddress> Addresses; // may hold wildcards; the hub of a route-to stands first
};

// An address takes what it leaves out from the one before it, and the first one from `main`.
RouteLine ParseRouteLine(std::string_view line, NetAddress main);

bool HasWildcard(NetAddress pattern);
