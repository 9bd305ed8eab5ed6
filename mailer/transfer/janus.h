#pragma once

#include "mailer/transfer/file_queue.h"
#include "mailer/transfer/janus_framing.h"

class TOutbound;

// A Janus session, in which both systems send and receive at once. Its creator fills in Com, Logger, Speed
// and the members below.
class TJanus : public TJanusFraming {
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
    // Whether both sides said that they had nothing more. A file cut short is named in the log.
    bool Complete = false;

private:
    class Sender;
    class Receiver;

    void Dispatch(JanusType type, Sender& sender, Receiver& receiver);
    void NoteProgress();
    void Halt() { Halted = true; }

    Deadline Stalled = Never; // when the session ends unless a file gets further
    bool Halted = false;
};
