#pragma once

// FidoNet mail packets (FTS-0001, FSC-0039, FSC-0045, FSC-0048): a header, packed messages, a zero word.

#include "msgbase/message_header.h"
#include "msgbase/message_text.h"
#include "records/config/address.h"

#include <optional>
#include <span>

class FileWindow;
struct MessageRoute;

constexpr uint16_t PacketType = 2; // of the packet, and the first word of each message
constexpr std::string_view PacketEnd{"\0\0", 2};
// Of a sender's or a receiver's name in a packed message; the rest is cut.
constexpr size_t PackedNameLength = 35;

// The header of types 2 and 2+. Plain type 2 has nothing behind the zones.
struct PacketHeader {
    le16 OrigNode, DestNode;
    le16 Year, Month, Day, Hour, Minute, Second; // the month counts from 0
    le16 Baud, Type;
    le16 OrigNet, DestNet;
    uint8_t ProductLow = 0, RevisionMajor = 0;
    FixedString<8> Password;
    le16 OrigZone, DestZone;
    le16 AuxNet, SwappedCapabilities;
    uint8_t ProductHigh = 0, RevisionMinor = 0;
    le16 Capabilities;
    le16 OrigZone2, DestZone2, OrigPoint, DestPoint;
    le32 ProductData;
};
static_assert(sizeof(PacketHeader) == 58);

struct PacketHeader22 {
    le16 OrigNode, DestNode, OrigPoint, DestPoint;
    uint8_t Reserved[8];
    le16 SubVersion, Type;
    le16 OrigNet, DestNet;
    uint8_t Product, Revision;
    FixedString<8> Password;
    le16 OrigZone, DestZone;
    FixedString<8> OrigDomain, DestDomain;
    le32 ProductData;
};
static_assert(sizeof(PacketHeader22) == sizeof(PacketHeader));

// What a header says, whichever its type.
struct PacketEnvelope {
    NetAddress Origin, Destination;
    std::string OriginDomain, DestinationDomain;
    std::string Password;
    MDATE Date;
};

PacketHeader MakePacketHeader(const PacketEnvelope& envelope);
std::optional<PacketEnvelope> ParsePacketHeader(const PacketHeader& header);

// Five strings follow it, each ended by a NUL: date, receiver, sender, subject and text.
struct PackedHeader {
    le16 Type;
    le16 OrigNode, DestNode, OrigNet, DestNet;
    le16 Attribute, Cost;
};
static_assert(sizeof(PackedHeader) == 14);

// A message in a packet. Its strings lie in the window that it was read through.
struct PackedMessage {
    PackedHeader Header;
    std::string_view Date, To, From, Subject, Text;
    uint64_t Size = 0;
};

// Appends the packed message to `bytes`.
void AppendPackedMessage(std::string& bytes, const MessageHeader& header, const TextLines& lines);
// Sets the nets and nodes in the header of a packed message.
void SetPackedRoute(std::span<char> packed, const MessageRoute& route);
// Nothing unless a whole message begins at `offset`.
std::optional<PackedMessage> ReadPackedMessage(FileWindow& window, uint64_t offset);
// The same for a message at the start of `bytes`, whose strings then lie in `bytes`.
std::optional<PackedMessage> ParsePackedMessage(std::string_view bytes);
