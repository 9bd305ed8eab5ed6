#pragma once

#include "mailer/transfer/transfer_line.h"

// The type letter of a Janus packet, and what its data is.
enum class JanusType : char {
    None = 0,        // no whole packet has come yet
    Bad = '@',       // one came damaged
    Name = 'A',      // a file offer, a NUL and the capabilities; an empty name ends the batch
    NameAnswer,      // the position to start from, or -1 to refuse, and the capabilities
    Block,           // a position, and the file's bytes from there
    Resend,          // the position to go back to, and when the trouble began
    Waiting,         // nothing: the receiver waits for a name, so it has the last file
    Halt,            // nothing; lost carrier reads as this too
    HaltAnswer,      // nothing
    Request,         // a file request
    RequestDeclined, // nothing
};

// Janus on the wire: packets with their escapes and CRCs.
class TJanusFraming : public TransferLine {
public:
    static constexpr size_t MaxBlock = 2048;
    // The capabilities that this side states. Bit 7 is CRC-32.
    static constexpr char Capabilities = '\xC0';

    void SendPacket(JanusType type, std::string_view data = {});
    // Goes through the bytes that have arrived. Part of a packet is kept for the next call.
    JanusType GetPacket();
    // Of the last good packet, until the next call of GetPacket.
    std::string_view PacketData() const { return Incoming; }

    // For a byte that must follow another, and for every acknowledgement.
    int64_t Timeout = 10 * OneSecond;

private:
    enum class Check { NoPacket, Crc16, Crc32 };

    void SendByte(uint8_t byte);
    int GetByte(bool wait);
    int GetRawByte(bool wait);
    JanusType EndPacket();
    JanusType StartOver(int code);

    std::string Outgoing;
    uint8_t LastSent = 0;
    std::string Incoming;
    Check Collecting = Check::NoPacket;
};
