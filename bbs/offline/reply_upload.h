#pragma once

#include "bbs/context.h"
#include "bbs/offline/packet_directory.h"

// Receives the caller's replies, unless they lie in the home directory already, and imports them in whichever
// format they are. An archive is deleted once it is imported; one that met with a fault is kept as replies.bad.
void ImportReplies(const BbsContext& context, PacketDirectory& workDir, std::string_view homeDir);
