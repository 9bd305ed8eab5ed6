#pragma once

#include "mailer/transfer/file_queue.h"
#include "mailer/transfer/transfer_line.h"

class TOutbound;

// A Janus session, in which both systems send and receive at once. Its creator fills in Com, Logger, Speed
// and the members below.
class TJanus : public TransferLine {
public:
    // Returns when both directions are done, or the session has failed. What was not sent stays queued.
    void Transfer();

    std::string InboundPath;
    // All optional. SendQueue goes out first, and ReceivedQueue gets an entry for every file that arrives.
    TFileQueue* SendQueue = nullptr;
    TOutbound* OutboundQueue = nullptr;
    TFileQueue* ReceivedQueue = nullptr;

    // What the session has moved.
    unsigned FilesReceived = 0, FilesSent = 0;
    uint64_t BytesReceived = 0, BytesSent = 0;
};
