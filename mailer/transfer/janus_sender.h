#pragma once

#include "mailer/transfer/janus.h"
#include "mailer/transfer/outgoing_file.h"

// The sending half of a Janus session. A file leaves its queue only when the other side has said that it has it.
class TJanus::Sender {
public:
    explicit Sender(TJanus& session);

    bool Done() const { return SendState == State::Done; }
    // When Step has something to do, if no packet comes before.
    Deadline Due() const;
    // Sends at most one block or name. `receiverWaits` is whether our own receiver waits for a name.
    void Step(bool receiverWaits);

    void OnNameAnswer(std::string_view data);
    void OnResend(std::string_view data);
    void OnWaiting();
    void OnRequest();
    // At the end of the session.
    void ReportCutShort() const;

private:
    enum class State {
        Done,
        Naming,    // the name is to be sent
        Named,     // and its answer is awaited
        Sending,   // blocks are to be sent
        AllSent,   // and the receiver's word is awaited
        Declining, // a request is to be declined
        Resting,   // the name is due when the time-out has passed
    };

    void Await(State state);
    void SendName();
    void SendBlock();
    void StartAt(uint32_t position);
    void Conclude();
    void GetNextFile();
    bool NextFromSendQueue();
    bool NextFromOutbound();

    TJanus& Session;
    const size_t BlockSize;
    State SendState = State::Naming;
    Deadline Expiry = Never;

    std::optional<OutgoingFile> File; // none when there is nothing more to send
    bool FromOutbound = false;
    time_t LastPacketTime = 0;
    int NamesSent = 0; // for this file

    time_t Started = 0;
    uint32_t Start = 0, Position = 0, LastBlock = 0;
    uint32_t Confirmed = 0; // the furthest position that the receiver has asked for
    uint32_t Furthest = 0;  // what has been sent since then
};
