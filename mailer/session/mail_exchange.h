#pragma once

#include "mailer/transfer/transfer.h"
#include "records/config/config.h"
#include "records/outbound/outbound.h"

struct Tally {
    void Count(uint64_t size) { ++Files, Bytes += size; }

    unsigned Files = 0;
    uint64_t Bytes = 0;
};

// The transfers of one mail session. What the outbound holds for the remote's addresses goes out, and leaves
// the queue file by file as the remote confirms it.
class MailExchange {
public:
    MailExchange(const TransferLine& line, const TConfig& cfg, const TAddress& remote, std::string_view inbound);

    // Both ways at once, and the same on either side.
    void RunJanus();
    // With ZModem the caller sends first. Only the answering side serves file requests; its report on them
    // travels in a packet with the given password.
    void CallWithZModem();
    void AnswerWithZModem(std::string_view reportPassword);

    bool LargeBlocks = false;
    Tally Received, Sent; // requested files and their report count as sent
    // Whether all went that was to go, and all arrived whole that came.
    bool Complete = true;

private:
    bool Connected() const { return !Transfer.AbortSession(); }
    // Counts what it sends.
    bool Send(std::string_view path, std::string_view name);
    void EndBatch() { Transfer.SendZModem(); }
    void SendQueue();
    bool SendQueuedFiles();
    std::vector<std::string> ReceiveBatch();
    void ClearAttempts();
    void ServeRequests(const std::vector<std::string>& requests, std::string_view reportPassword);

    const TConfig& Cfg;
    const TAddress& Remote;
    std::string Inbound;
    TTransfer Transfer;
    TOutbound Queue;
    time_t LastPacketTime = 0;
    bool RequestSent = false;
};
