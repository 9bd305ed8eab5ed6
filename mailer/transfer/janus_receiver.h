#pragma once

#include "mailer/transfer/incoming_file.h"
#include "mailer/transfer/janus.h"

// The receiving half of a Janus session. A file that cannot be stored ends the session, since any answer
// would make the other side delete it.
class TJanus::Receiver {
public:
    explicit Receiver(TJanus& session) : Session(session) {}

    bool Done() const { return ReceiveState == State::Done; }
    bool WaitsForName() const { return ReceiveState == State::WaitingForName; }

    void OnName(std::string_view data);
    void OnBlock(std::string_view data);
    void OnBadPacket();
    // At the end of the session.
    void ReportCutShort() const;

private:
    enum class State { Done, WaitingForName, Receiving };

    bool ProcessFileName(std::string_view data);
    void Store(std::string_view bytes);
    void Conclude();
    void AskForResend();

    TJanus& Session;
    State ReceiveState = State::WaitingForName;
    std::optional<IncomingFile> File; // while receiving
    std::string LastOffer;
    time_t Started = 0;
    uint32_t Start = 0;

    // About a run of blocks that are damaged or out of place.
    struct Trouble {
        uint32_t LastSeen = 0;
        Deadline NextRequest = 0;
        time_t Since = 0;
    } Resending;
};
