#pragma once

#include "msgbase/dupes.h"
#include "msgbase/packet.h"
#include "records/outbound/layout.h"

class TConfig;

// Echomail waits in a packet of this type, one for each link, until the route file packs it.
constexpr std::string_view ExportExtension = ".xpr";

OutboundLayout LayoutOf(const TConfig& config);

// Opens a packet of the outbound for adding to it. A new one, whose directory is created too, gets these
// addresses and the password for `destination`.
[[nodiscard]] bool OpenOutboundPacket(PACKET& packet, std::string_view path, const TConfig& config, NetAddress origin,
                                      NetAddress destination);

// The ContentOf the last message in the packet, if it has one.
std::optional<uint32_t> LastContentIn(const std::string& path);
