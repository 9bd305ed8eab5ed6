#pragma once

#include "mailer/transfer/zmodem_framing.h"

// The two sides of a ZModem batch. Sessions use them through TTransfer.
class TZModem : public TZFraming {
protected:
    enum class Opening { Wake, OnlyListen };
    enum class SendResult { Sent, Refused, Failed };

    // Waits for the sender to offer a file (true), to end the batch, or to prove absent.
    bool ZInitReceiver();
    // Receives the offered file, and gives its path when that is complete or was there before.
    std::optional<std::string> ZReceiveFile(std::string_view directory, mode_t permissions);

    // Waits for the receiver to say that it is ready.
    bool ZInitSender(Opening opening);
    SendResult ZSendFile(std::string_view path, std::string_view name);
    void ZEndSender();

    unsigned BatchCount = 0; // files sent or refused since the sender's handshake
    size_t MaxBlock = 1024;

private:
    class Reception;
    class Transmission;

    bool ReceiveRequest(size_t limit = MaxSubpacket);
    void DeclineCommand();
    void ZAckBiBi();
    std::string Outcome(std::string_view verb) const { return Format("%s-Z%s", verb, UseCrc32 ? "/32" : ""); }

    std::string Attn;   // what the sender wants to be interrupted with
    std::string Buffer; // the last subpacket received
};
