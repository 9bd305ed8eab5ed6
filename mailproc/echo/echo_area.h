#pragma once

#include "mailproc/echo/echo_text.h"
#include "msgbase/msg_base.h"
#include "records/areas/echo_links.h"
#include "records/areas/message_areas.h"

#include <memory>

class TConfig;

// Which way echomail goes to one system.
struct EchoRoute {
    EchoRoute(const TConfig& config, const MESSAGE& area, NetAddress to);

    NetAddress Origin;      // the area's own address, else ours in the destination's zone
    NetAddress Destination; // with its zone, so that one system has one packet
    std::string OriginText, DestinationText;
};

// A link of an area, with all that is asked about it for every message.
struct AreaLink : ECHOLINK {
    std::string ShortAddress;
    EchoRoute Route;
    std::string SysopName; // of a passive or personal-only link; empty when it is not known

    bool Wants(const MessageHeader& message) const;
};

// An echo area as a mail pass works with it.
struct EchoArea {
    EchoArea(const TConfig& config, const MESSAGE& record, TEchoLink& links);

    const AreaLink* FindLink(NetAddress address) const;

    MESSAGE Record; // without a key for an area that stands only in AREAS.BBS
    std::vector<AreaLink> Links;
    // Another program kept the base locked: nothing is written to it in this pass.
    bool HeldElsewhere = false;
    std::unique_ptr<TMsgBase> Base; // null when it cannot be opened

    // Of the message in hand, which an export fills anew for each: so their room is kept.
    EchoTrail Trail;
    std::vector<const AreaLink*> Receivers;
    std::vector<const EchoRoute*> Routes;
};

// The address that we have in an area's SEEN-BY and PATH lines.
NetAddress AreaAddress(const TConfig& config, const MESSAGE& area);

// Makes a stored message fit to be sent. `trail` was taken from its text, and names the receivers by now.
void PrepareForExport(TMsgBase& message, EchoTrail& trail, const TConfig& config, const MESSAGE& area);
