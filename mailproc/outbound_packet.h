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

// Whether nothing on the path below the outbound directory, the file included, is a symbolic link. The outbound
// directory itself is used as it is configured.
bool HasNoLinkInOutbound(const TConfig& config, std::string_view path);
// Whether the path names a file of the outbound tree as the layout names it for some system, with this
// extension, and not through a symbolic link. The records of a pass name no other files.
bool IsNodeFileOfLayout(const TConfig& config, std::string_view path, std::string_view extension);

// The ContentOf the last message in the packet, if it has one.
std::optional<uint32_t> LastContentIn(const std::string& path);
