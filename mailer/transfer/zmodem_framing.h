#pragma once

#include "mailer/transfer/transfer_line.h"

// What ZModem's readers find on the line.
enum ZCode : int {
    ZNOCARRIER = -3,
    ZTIMEOUT = -2,
    ZERROR = -1, // a bad CRC, digit or escape, too much noise, or silence in the middle of binary data

    // The frame types.
    ZRQINIT = 0,
    ZRINIT,
    ZSINIT,
    ZACK,
    ZFILE,
    ZSKIP,
    ZNAK,
    ZABORT,
    ZFIN,
    ZRPOS,
    ZDATA,
    ZEOF,
    ZFERR,
    ZCRC,
    ZCHALLENGE,
    ZCOMPL,
    ZCAN,
    ZFREECNT,
    ZCOMMAND,

    // Escapes that stand for no data byte: this bit, and the character behind the ZDLE.
    GOTMARK = 0x100,
    GOTCAN = GOTMARK | 0x18,
    GOTCRCE = GOTMARK | 'h',
    GOTCRCG,
    GOTCRCQ,
    GOTCRCW,
};

// How a data subpacket ends.
enum ZFrameEnd : char {
    ZCRCE = 'h', // a header follows
    ZCRCG,       // more data follows
    ZCRCQ,       // more data follows, and a ZACK is expected
    ZCRCW,       // a header follows, and a ZACK is expected
};

// ZModem on the wire: headers in their three forms, data subpackets, escapes and CRCs. The four bytes of a header
// are handled as one number, least significant first, so the flag byte ZF0 is the topmost.
class TZFraming : public TransferLine {
public:
    static constexpr size_t MaxSubpacket = 8192;
    static constexpr int ZF0Shift = 24;
    // The receiver's capabilities in ZF0: full duplex, receiving while it writes, and CRC-32.
    static constexpr uint32_t CANFDX = 0x01, CANOVIO = 0x02, CANFC32 = 0x20;

    // Each goes out in one write, and not at all without a carrier.
    void ZSendHexHeader(ZCode type, uint32_t value = 0);
    void ZSendBinaryHeader(ZCode type, uint32_t value = 0);
    void ZSendData(std::string_view data, ZFrameEnd end);

    // Searches for the next header, and gives its type or an error. Five CANs count as ZCAN.
    ZCode ZGetHeader();
    // Skips what has arrived up to the start of a header, without waiting. False when there is none.
    bool ZHeaderWaiting();
    // Reads the subpacket that follows a header or another subpacket, and gives its end, ZCAN or ZERROR.
    ZCode ZReceiveData(std::string& data, size_t limit = MaxSubpacket);

    // Escapes 0x7F and 0xFF too, for a line that runs over Telnet.
    bool Telnet = false;
    // For the binary headers and the data that this side sends.
    bool UseCrc32 = false;
    int64_t RxTimeout = 2 * OneSecond;
    // The number in the last header received.
    uint32_t RxPosition = 0;

private:
    void ZSendLine(std::string_view bytes);
    void ZPutHex(std::string_view bytes);

    int ZGetByte();
    int ZGetHex();
    int ZDLRead();
    ZCode ZReceiveHexHeader();
    ZCode ZReceiveBinaryHeader();
    ZCode ReadHeader(int (TZFraming::*reader)());
    ZCode CheckSubpacket(std::string_view data, int end);
    std::optional<ZCode> ReadInto(std::string& bytes, size_t count, int (TZFraming::*reader)());
    bool ReceivingCrc32() const;

    std::string Outgoing;
    uint8_t LastSent = 0;
    char FrameKind = 0; // the form of the last header received
};
