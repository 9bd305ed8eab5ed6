#pragma once

#include "bbs/context.h"
#include "bbs/internet/host_link.h"

// Relays between the caller and a Telnet host until either has gone, or the caller ends it behind Ctrl-].
void RunTelnet(const BbsContext& context, THostLink& host);
