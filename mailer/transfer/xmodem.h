#pragma once

// X-modem, and Y-modem, which is X-modem with a packet in front that describes the file.

#include "mailer/transfer/outgoing_file.h"
#include "mailer/transfer/transfer_line.h"

namespace xmodem {

constexpr size_t ShortPacket = 128;
constexpr size_t LongPacket = 1024;
constexpr char WantCrc = 'C'; // the receiver's request, in place of a NAK, for packets with a CRC
constexpr int64_t PacketTimeout = 10 * OneSecond;
constexpr int64_t ByteTimeout = OneSecond;
constexpr int MaxTries = 10;

// A whole packet around `data`, which is ShortPacket or LongPacket bytes long.
std::string Packet(uint8_t number, std::string_view data, bool useCrc);

// The file that arrives keeps the padding of its last packet.
bool ReceiveXFile(const TransferLine& line, std::string_view path);
bool SendXFile(const TransferLine& line, OutgoingFile& file, size_t packetLength);
// Y-modem's block 0. The receiver may ask for it `allowed` times.
bool SendDescription(const TransferLine& line, const FileOffer& offer, int allowed);

} // namespace xmodem
