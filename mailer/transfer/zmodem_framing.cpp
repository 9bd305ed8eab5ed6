#include "mailer/transfer/zmodem_framing.h"

#include "mailer/transfer/control_codes.h"
#include "records/support/crc.h"

namespace {

constexpr char ZPAD = '*';
constexpr char ZDLE = ascii::CAN;
constexpr char ZBIN = 'A', ZHEX = 'B', ZBIN32 = 'C';
constexpr char ZRUB0 = 'l', ZRUB1 = 'm';
constexpr uint8_t EscapeBit = 0x40;
constexpr uint8_t SevenBits = 0x7F;

constexpr std::string_view HexDigits = "0123456789abcdef";
constexpr size_t HeaderSize = 5; // the type and the number
constexpr int GarbageAllowance = 2400;
constexpr int CancelLength = 5;
constexpr int64_t LineEndTimeout = OneSecond / 5;
// A subpacket that is too long is read to its end, but a stream without any end is not.
constexpr size_t EndlessSubpacket = 4 * TZFraming::MaxSubpacket;

enum class Escape : uint8_t { No, Always, AfterAtSign, OverTelnet };

constexpr auto Escapes = [] {
    std::array<Escape, 256> table{};
    for (const int byte : {ascii::DLE, ascii::XON, ascii::XOFF})
        table[byte] = table[byte | 0x80] = Escape::Always;
    table[ZDLE] = Escape::Always;
    table['\r'] = table['\r' | 0x80] = Escape::AfterAtSign;
    table[0x7F] = table[0xFF] = Escape::OverTelnet;
    return table;
}();

std::string HeaderBytes(ZCode type, uint32_t value)
{
    return static_cast<char>(type) + std::string(AsBytes(le32(value)));
}

// The CRC of `data` followed by `end`, as it goes on the line.
std::string CrcBytes(bool crc32, std::string_view data, std::string_view end = {})
{
    if (crc32)
        return std::string(AsBytes(le32(~StringCrc32(end, StringCrc32(data)))));
    const uint16_t crc = StringCrc16(end, StringCrc16(data));
    return {static_cast<char>(crc >> 8), static_cast<char>(crc)};
}

constexpr size_t CrcSize(bool crc32)
{
    return crc32 ? sizeof(uint32_t) : sizeof(uint16_t);
}

bool IsDataByte(int code)
{
    return code >= 0 && code < GOTMARK;
}

int Unescape(uint8_t byte)
{
    if (byte == ascii::CAN || (byte >= ZCRCE && byte <= ZCRCW))
        return GOTMARK | byte;
    if (byte == ZRUB0 || byte == ZRUB1)
        return byte == ZRUB0 ? 0x7F : 0xFF;
    return (byte & 0x60) == EscapeBit ? byte ^ EscapeBit : ZERROR;
}

} // namespace

void TZFraming::ZSendHexHeader(ZCode type, uint32_t value)
{
    const std::string header = HeaderBytes(type, value);
    Outgoing = {ZPAD, ZPAD, ZDLE, ZHEX};
    ZPutHex(header + CrcBytes(false, header));
    Outgoing += "\r\n";
    if (type != ZFIN)
        Outgoing += ascii::XON;
    SendNow(Outgoing);
}

void TZFraming::ZSendBinaryHeader(ZCode type, uint32_t value)
{
    const std::string header = HeaderBytes(type, value);
    // Two pads, as a hex header has: a sender that has just read the tail of a repeated ZRINIT swallows one.
    Outgoing = {ZPAD, ZPAD, ZDLE, UseCrc32 ? ZBIN32 : ZBIN};
    ZSendLine(header + CrcBytes(UseCrc32, header));
    SendNow(Outgoing);
}

void TZFraming::ZSendData(std::string_view data, ZFrameEnd end)
{
    const std::string letter(1, end);
    Outgoing.clear();
    ZSendLine(data);
    Outgoing += ZDLE + letter;
    ZSendLine(CrcBytes(UseCrc32, data, letter));
    SendNow(Outgoing);
}

void TZFraming::ZPutHex(std::string_view bytes)
{
    for (const uint8_t byte : bytes)
        Outgoing += {HexDigits[byte >> 4], HexDigits[byte & 0x0F]};
}

void TZFraming::ZSendLine(std::string_view bytes)
{
    // Every byte of a file passes here, so the loop writes through a pointer into room for the worst case.
    const size_t start = Outgoing.size();
    Outgoing.resize(start + 2 * bytes.size());
    char* out = Outgoing.data() + start;
    uint8_t last = LastSent;
    for (uint8_t byte : bytes) {
        if (const Escape rule = Escapes[byte]; rule != Escape::No) [[unlikely]] {
            if (rule == Escape::Always || (rule == Escape::AfterAtSign && (last & SevenBits) == '@')) {
                *out++ = ZDLE;
                byte ^= EscapeBit;
            } else if (rule == Escape::OverTelnet && Telnet) {
                *out++ = ZDLE;
                byte = byte == 0x7F ? ZRUB0 : ZRUB1;
            }
        }
        *out++ = static_cast<char>(last = byte);
    }
    LastSent = last;
    Outgoing.resize(static_cast<size_t>(out - Outgoing.data()));
}

bool TZFraming::ZHeaderWaiting()
{
    if (!Com->BytesReady())
        return false;
    const std::string_view waiting = Com->PeekBytes();
    Com->SkipBytes(std::min({waiting.find(ZPAD), waiting.find(ascii::CAN), waiting.size()}));
    return Com->RxBytes() != 0;
}

ZCode TZFraming::ZGetHeader()
{
    enum { Searching, AfterPad, AfterEscape } state = Searching;
    int cancels = 0;
    for (int garbage = 0; garbage < GarbageAllowance; ++garbage) {
        const int c = ZGetByte();
        if (c < 0)
            return static_cast<ZCode>(c);
        if (state == AfterEscape && (c == ZBIN || c == ZHEX || c == ZBIN32)) {
            FrameKind = static_cast<char>(c);
            return c == ZHEX ? ZReceiveHexHeader() : ZReceiveBinaryHeader();
        }
        cancels = c == ascii::CAN ? cancels + 1 : 0;
        if (cancels == CancelLength)
            return ZCAN;
        state = c == ZPAD ? AfterPad : (c == ZDLE && state == AfterPad) ? AfterEscape : Searching;
    }
    return ZERROR;
}

ZCode TZFraming::ZReceiveHexHeader()
{
    const ZCode type = ReadHeader(&TZFraming::ZGetHex);
    if (type >= 0 && TimedRead(LineEndTimeout) == '\r')
        TimedRead(LineEndTimeout);
    return type;
}

ZCode TZFraming::ZReceiveBinaryHeader()
{
    return ReadHeader(&TZFraming::ZDLRead);
}

ZCode TZFraming::ReadHeader(int (TZFraming::*reader)())
{
    std::string bytes;
    if (const auto failure = ReadInto(bytes, HeaderSize + CrcSize(ReceivingCrc32()), reader))
        return *failure;
    if (!bytes.ends_with(CrcBytes(ReceivingCrc32(), bytes.substr(0, HeaderSize))))
        return ZERROR;
    RxPosition = FromBytes<le32>(bytes.substr(1));
    return static_cast<ZCode>(static_cast<uint8_t>(bytes[0]));
}

ZCode TZFraming::ZReceiveData(std::string& data, size_t limit)
{
    data.clear();
    while (data.size() < EndlessSubpacket) {
        const std::string_view waiting = Com->PeekBytes();
        const std::string_view plain = waiting.substr(0, waiting.find(ZDLE));
        data += plain;
        Com->SkipBytes(plain.size());

        const int c = ZDLRead();
        if (IsDataByte(c))
            data += static_cast<char>(c);
        else if (c == GOTCAN || c == ZERROR)
            return c == GOTCAN ? ZCAN : ZERROR;
        else if (const ZCode end = CheckSubpacket(data, c); end == ZCAN || data.size() <= limit)
            return end;
        else
            break;
    }
    return ZERROR;
}

ZCode TZFraming::CheckSubpacket(std::string_view data, int end)
{
    std::string crc;
    if (const auto failure = ReadInto(crc, CrcSize(ReceivingCrc32()), &TZFraming::ZDLRead))
        return *failure;
    const std::string letter(1, static_cast<char>(end));
    return crc == CrcBytes(ReceivingCrc32(), data, letter) ? static_cast<ZCode>(end) : ZERROR;
}

// Gives what stopped the reading, or nothing when all the bytes came.
std::optional<ZCode> TZFraming::ReadInto(std::string& bytes, size_t count, int (TZFraming::*reader)())
{
    while (bytes.size() < count) {
        const int c = (this->*reader)();
        if (!IsDataByte(c))
            return c == GOTCAN ? ZCAN : c < 0 ? static_cast<ZCode>(c) : ZERROR;
        bytes += static_cast<char>(c);
    }
    return std::nullopt;
}

bool TZFraming::ReceivingCrc32() const
{
    return FrameKind == ZBIN32;
}

// A byte without its top bit, and never one of flow control.
int TZFraming::ZGetByte()
{
    const Deadline deadline = TimerSet(RxTimeout);
    do {
        const std::optional<uint8_t> byte = Com->ReadByteUntil(deadline);
        if (!byte)
            break;
        if (const int c = *byte & SevenBits; c != ascii::XON && c != ascii::XOFF)
            return c;
    } while (!TimeUp(deadline));
    return AbortSession() ? ZNOCARRIER : ZTIMEOUT;
}

int TZFraming::ZGetHex()
{
    int byte = 0;
    for (int half = 0; half < 2; ++half) {
        const int c = ZGetByte();
        if (c < 0)
            return c;
        const size_t digit = HexDigits.find(static_cast<char>(c));
        if (digit == std::string_view::npos)
            return ZERROR;
        byte = byte << 4 | static_cast<int>(digit);
    }
    return byte;
}

// A data byte with its escape undone, one of the GOT codes, or ZERROR.
int TZFraming::ZDLRead()
{
    std::optional<uint8_t> byte = TimedRead(RxTimeout);
    if (byte != ZDLE)
        return byte ? int{*byte} : ZERROR;
    for (int cancels = 1; cancels < CancelLength && byte == ascii::CAN; ++cancels)
        byte = TimedRead(RxTimeout);
    return byte ? Unescape(*byte) : ZERROR;
}
