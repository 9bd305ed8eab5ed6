#pragma once

#include "bbs/context.h"
#include "bbs/offline/packet_directory.h"

// Archives a finished packet in the caller's home directory, and sends it or tags it for later. The archive stays
// only when it is tagged.
//
// True when the caller has the packet, or has turned it down at the last question. After false, the same messages
// must be offered again.
bool DeliverPacket(const BbsContext& context, const PacketDirectory& contents, std::string_view homeDir,
                   std::string_view name);
