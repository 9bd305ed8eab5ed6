#pragma once

// Reads the outbound anew, which also answers a request that another program left as rescan.now.
void RebuildOutboundQueue();
