#include "console/outbound_queue.h"

#include "console/globals.h"

void RebuildOutboundQueue()
{
    Log->Write("+Building the outbound queue");
    // First, so that a request made during the rebuild is not lost.
    RemoveFile("rescan.now");
    Outbound->BuildQueue(Cfg->OutboundPath);
    Log->Write("+%u queue record(s) in database", Outbound->NodeCount());
}
