// EMSI sequences and packets on the line.

#include "comm/com.h"
#include "mailer/handshake/emsi_packet.h"
#include "mailer/session/detect.h"
#include "records/support/text.h"

namespace {

constexpr size_t LengthDigits = 4;
constexpr size_t SequenceCrcDigits = 4;
constexpr size_t MaxPacketText = 2047;

// For a remote that keeps bytes trickling. The longest packet takes 70 seconds at 300 bit/s.
constexpr int64_t SequenceLimit = 10 * OneSecond;
constexpr int64_t FrameLimit = 120 * OneSecond;

uint32_t HexNumber(std::string_view digits)
{
    return static_cast<uint32_t>(std::max<int64_t>(LeadingNumber(digits, 16), 0));
}

} // namespace

// Reads on behind two stars. The rest of a packet is left on the line.
TDetect::Sequence TDetect::CheckEMSIPacket()
{
    enum class Tail { Packet, OwnCrc, AnyCrc };
    static constexpr struct {
        std::string_view Name;
        Sequence Meaning;
        Tail Follows;
        std::string_view Crc;
    } Known[] = {
        {"ICI", Sequence::Ici, Tail::Packet},
        {"DAT", Sequence::Dat, Tail::Packet},
        {"INQ", Sequence::Inquiry, Tail::OwnCrc, "C816"},
        {"REQ", Sequence::Request, Tail::OwnCrc, "A77E"},
        {"NAK", Sequence::Nak, Tail::OwnCrc, "EEC3"},
        {"ACK", Sequence::Ack, Tail::AnyCrc},
        {"HBT", Sequence::None, Tail::AnyCrc},
    };
    const auto follows = [this](std::string_view text) {
        return std::ranges::all_of(text, [this](char expected) { return TimedRead() == expected; });
    };

    const Deadline limit = TimerSet(SequenceLimit);
    std::optional<uint8_t> first = TimedRead();
    while (first == '*' && !TimeUp(limit))
        first = TimedRead();
    if (first != 'E' || !follows("MSI_"))
        return Sequence::None;

    const std::string letters = TimedRead(3, limit);
    for (const auto& [name, meaning, tail, crc] : Known) {
        if (!EqualsNoCase(letters, name))
            continue;
        if (tail == Tail::AnyCrc)
            TimedRead(SequenceCrcDigits, limit);
        return follows(crc) ? meaning : Sequence::None;
    }
    return Sequence::None;
}

// None also when the deadline passes or the carrier drops.
TDetect::Sequence TDetect::NextSequence(Deadline deadline)
{
    uint8_t previous = 0;
    while (const auto byte = ReadBefore(deadline)) {
        if (*byte == '*' && previous == '*')
            return CheckEMSIPacket();
        previous = *byte;
    }
    return Sequence::None;
}

// An overlong text is read and checked to its end, and then cut.
EmsiFrame TDetect::ReadFrame(const EmsiFrameType& type)
{
    const Deadline limit = TimerSet(FrameLimit);
    EmsiFrame frame{.Bytes = TimedRead(LengthDigits, limit)};
    if (frame.Bytes.size() < LengthDigits)
        return frame;

    const size_t length = HexNumber(frame.Bytes);
    frame.Bytes += TimedRead(length + type.CrcDigits, limit);
    frame.Complete = frame.Bytes.size() == LengthDigits + length + type.CrcDigits;
    if (!frame.Complete)
        return frame;
    TimedRead();

    const std::string_view bytes = frame.Bytes;
    frame.Text = bytes.substr(LengthDigits, std::min(length, MaxPacketText));
    frame.ComputedCrc = type.Crc(bytes.substr(0, LengthDigits + length));
    frame.ReceivedCrc = HexNumber(bytes.substr(LengthDigits + length));
    return frame;
}

void TDetect::SendFrame(const EmsiFrameType& type, std::string_view text)
{
    const std::string body = Format("%04X%s", text.size(), text);
    Com.BufferBytes(Format("**%s%s", type.Name, body));
    Com.UnbufferBytes();

    // The remote cannot answer before it has the CRC, so whatever has come until now is stale.
    const Deadline limit = TimerSet(OneSecond);
    while (Com.BytesReady() && !TimeUp(limit))
        Com.ClearInbound();
    Com.SendBytes(Format(type.CrcDigits == 4 ? "%04X\r" : "%08X\r", type.Crc(body)));
}
