#include "mailer/transfer/janus_framing.h"

#include "mailer/transfer/control_codes.h"
#include "records/support/crc.h"

#include <utility>

namespace {

constexpr uint8_t EscapeBit = 0x40;
constexpr size_t MaxPacket = TJanusFraming::MaxBlock + 8;

// Behind a DLE these characters frame a packet. The byte readers give them negated.
constexpr int StartCrc16 = '!', PacketEnd = '"', StartCrc32 = '#';
constexpr int NoByte = -1, NoCarrier = -2;

// Most significant byte first, and the CRC-32 without the usual final inversion.
std::string CrcBytes(bool crc32, std::string_view bytes)
{
    const uint32_t crc = crc32 ? StringCrc32(bytes) : StringCrc16(bytes);
    std::string result;
    for (int shift = crc32 ? 24 : 8; shift >= 0; shift -= 8)
        result += static_cast<char>(crc >> shift);
    return result;
}

} // namespace

void TJanusFraming::SendPacket(JanusType type, std::string_view data)
{
    // The name packet is the one that says whether CRC-32 is understood.
    const bool crc32 = type != JanusType::Name;
    const char letter = static_cast<char>(type);

    Outgoing = {ascii::DLE, static_cast<char>(crc32 ? StartCrc32 : StartCrc16)};
    for (const char byte : data)
        SendByte(byte);
    Outgoing += {letter, ascii::DLE, PacketEnd};
    for (const char byte : CrcBytes(crc32, std::string(data) + letter))
        SendByte(byte);
    SendNow(Outgoing);
}

void TJanusFraming::SendByte(uint8_t byte)
{
    if (byte == ascii::DLE || byte == ascii::XON || byte == ascii::XOFF || (byte == '\r' && LastSent == '@')) {
        Outgoing += ascii::DLE;
        byte ^= EscapeBit;
    }
    Outgoing += static_cast<char>(LastSent = byte);
}

JanusType TJanusFraming::GetPacket()
{
    // One buffer's worth at a time, so that endless noise cannot keep the caller from its time limits.
    for (size_t count = 0; count < TCom::RxCapacity; ++count) {
        const int code = GetByte(false);
        if (code == NoByte)
            break;
        if (code == NoCarrier)
            return JanusType::Halt;

        if (Collecting == Check::NoPacket)
            StartOver(code);
        else if (code == -PacketEnd)
            return EndPacket();
        else if (code < 0 || Incoming.size() == MaxPacket)
            return StartOver(code);
        else
            Incoming += static_cast<char>(code);
    }
    return JanusType::None;
}

JanusType TJanusFraming::EndPacket()
{
    const bool crc32 = std::exchange(Collecting, Check::NoPacket) == Check::Crc32;
    bool good = !Incoming.empty();
    for (const uint8_t expected : CrcBytes(crc32, Incoming)) {
        const int code = GetByte(true);
        if (code < 0)
            return StartOver(code);
        good = good && code == expected;
    }
    if (!good)
        return JanusType::Bad;
    const auto type = static_cast<JanusType>(Incoming.back());
    Incoming.pop_back();
    return type;
}

// Drops what has been collected, and begins a new packet if that is what `code` says.
JanusType TJanusFraming::StartOver(int code)
{
    Incoming.clear();
    Collecting = code == -StartCrc16 ? Check::Crc16 : code == -StartCrc32 ? Check::Crc32 : Check::NoPacket;
    return code == NoCarrier ? JanusType::Halt : JanusType::Bad;
}

int TJanusFraming::GetByte(bool wait)
{
    int code = GetRawByte(wait);
    if (code != ascii::DLE)
        return code;
    code = GetRawByte(true);
    if (code == StartCrc16 || code == StartCrc32 || code == PacketEnd)
        return -code;
    return code < 0 ? code : code ^ EscapeBit;
}

int TJanusFraming::GetRawByte(bool wait)
{
    if (const std::optional<uint8_t> byte = TimedRead(wait ? Timeout : 0))
        return *byte;
    return AbortSession() ? NoCarrier : NoByte;
}
