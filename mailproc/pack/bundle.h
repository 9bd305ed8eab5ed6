#pragma once

// Arcmail bundles: the archives in which a destination's export packets travel.

#include "records/config/config.h"
#include "records/support/log.h"

#include <vector>

// A link's export packet (*.xpr) on its way into a bundle.
struct PendingPacket {
    std::string Path;
    bool Readdress = false; // to the bundle's destination, if that has a node record
};

// Today's bundle for a destination: the one that is waiting, or else a new one. A bundle that was sent stays
// behind empty, and the next one then has the next digit, so that the receiver never sees a name twice.
struct ArcMailName {
    std::string Path;
    std::string Spent; // the empty one, if any
};

ArcMailName MakeArcMailName(const TConfig& config, NetAddress destination);

enum class Bundled {
    Yes,
    No, // the packets are as they were
    // The bundle's record stands, and nothing may add to a link's packet or pack it until a pass finishes it.
    Unfinished,
};

// Packs the packets into the destination's bundle, queues that with the flavour, and only then deletes them.
// The bundle is replaced whole, and only by one that holds what it held and the packets, so a line never sends
// a half-written one. Hold the pass lock. Failures are logged.
[[nodiscard]] Bundled PackBundle(const TConfig& config, TLog& log, NetAddress destination, char flavour,
                                 const std::vector<PendingPacket>& packets);
// Completes a PackBundle that a kill or a failure stopped after its bundle took over and before its packets went,
// which would otherwise go into the next bundle again. Before anything adds to a link's packet, under the pass
// lock. False, and logged, when it could not: nothing may then add to a link's packet or pack it.
[[nodiscard]] bool FinishBundle(const TConfig& config, TLog& log);
