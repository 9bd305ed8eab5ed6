/*
 * Converts packet headers and packed messages between their stored bytes and the engine's own
 * types. A packet header is written as type 2+ and read as 2, 2+ or 2.2, with the type-specific
 * readers correcting an envelope that already holds the common fields. A message is written as a
 * fixed header and five strings ended by NULs. Reading tries the bytes that the window already
 * holds and searches for the message's end only when that fails; both ways end in
 * ParsePackedMessage.
 */
#include "msgbase/formats/packet_format.h"

#include "msgbase/formats/addressing.h"
#include "msgbase/formats/flag_bits.h"
#include "msgbase/storage/file_window.h"

#include <array>

namespace {

constexpr uint8_t ProductCode = 0x4E;
constexpr uint16_t CanType2Plus = 0x0001;
constexpr uint16_t SubVersion22 = 2;
constexpr uint16_t NetOfPoint = 65535; // a point's real net then stands in AuxNet
// This is the order in which the strings are stored. Parsing fills the members in this order, so a
// change here changes the format that is read.
constexpr std::array PackedStrings{&PackedMessage::Date, &PackedMessage::To, &PackedMessage::From,
                                   &PackedMessage::Subject, &PackedMessage::Text};

uint16_t Swapped(uint16_t word)
{
    // The shift is done in int, and the cast drops what passes the low 16 bits: 0x0001 becomes
    // 0x0100.
    return static_cast<uint16_t>(word << 8 | word >> 8);
}

// Nodes, nets, zones and password lie at the same offsets in both layouts and are already in the
// envelope. Only the points and domains have places of their own.
void ReadType22(const PacketHeader22& header, PacketEnvelope& envelope)
{
    envelope.Origin.Point = header.OrigPoint;
    envelope.Destination.Point = header.DestPoint;
    envelope.OriginDomain = header.OrigDomain;
    envelope.DestinationDomain = header.DestDomain;
}

// With OrigNet 65535, AuxNet 280 and OrigPoint 5, the origin becomes net 280, point 5. Only the
// origin has such a substitute net; the zones are replaced one by one, each only where the first
// is 0.
void ReadType2Plus(const PacketHeader& header, PacketEnvelope& envelope)
{
    envelope.Origin.Point = header.OrigPoint;
    envelope.Destination.Point = header.DestPoint;
    if (header.OrigNet == NetOfPoint)
        envelope.Origin.Net = header.AuxNet;
    // Some programs fill in only the second pair of zones.
    if (header.OrigZone == 0)
        envelope.Origin.Zone = header.OrigZone2;
    if (header.DestZone == 0)
        envelope.Destination.Zone = header.DestZone2;
}

void AppendString(std::string& bytes, std::string_view text)
{
    bytes.append(text).push_back('\0');
}

// The addresses that the header was given hold over any lines that came with the text.
void AppendNetMailText(std::string& bytes, const MessageRoute& route, const TextLines& lines)
{
    const bool crossesZones = route.Origin.Zone != route.Destination.Zone;
    if (crossesZones)
        AppendLine(bytes, route.IntlLine(), "\r");
    bytes += JoinText(route.PointLines(), "\r");
    for (const std::string& line : lines) {
        // Point lines in the text are dropped in all cases, since the route has supplied its own.
        // An INTL line is dropped only when a new one was written above; within one zone it stays.
        const bool replaced = IsKludge(line, FromPointKeyword) || IsKludge(line, ToPointKeyword) ||
                              (crossesZones && IsKludge(line, IntlKeyword));
        if (!replaced)
            AppendLine(bytes, line, "\r");
    }
}

} // namespace

PacketHeader MakePacketHeader(const PacketEnvelope& envelope)
{
    const NetAddress from = envelope.Origin, to = envelope.Destination;
    const MDATE& date = envelope.Date;
    // The stored month counts from 0, so December goes in as 11. Baud is left at 0, which keeps
    // ParsePacketHeader from taking the header for type 2.2, and the zones go into both pairs.
    PacketHeader header{.OrigNode = from.Node,
                        .DestNode = to.Node,
                        .Year = date.Year,
                        .Month = static_cast<uint16_t>(date.Month - 1),
                        .Day = date.Day,
                        .Hour = date.Hour,
                        .Minute = date.Minute,
                        .Second = date.Second,
                        .Type = PacketType,
                        .OrigNet = from.Net,
                        .DestNet = to.Net,
                        .ProductLow = ProductCode,
                        .OrigZone = from.Zone,
                        .DestZone = to.Zone,
                        .SwappedCapabilities = Swapped(CanType2Plus),
                        .Capabilities = CanType2Plus,
                        .OrigZone2 = from.Zone,
                        .DestZone2 = to.Zone,
                        .OrigPoint = from.Point,
                        .DestPoint = to.Point};
    header.Password.AssignUnterminated(envelope.Password);
    return header;
}

std::optional<PacketEnvelope> ParsePacketHeader(const PacketHeader& header)
{
    if (header.Type != PacketType)
        return std::nullopt;
    // Braces do not allow a word to narrow to a byte by itself, hence the cast. A value above 255
    // loses its high bits: 300 becomes 44.
    const auto byte = [](unsigned value) { return static_cast<uint8_t>(value); };
    PacketEnvelope envelope{.Origin = {header.OrigZone, header.OrigNet, header.OrigNode},
                            .Destination = {header.DestZone, header.DestNet, header.DestNode},
                            .Password = header.Password.Str(),
                            .Date = {byte(header.Day), byte(header.Month + 1), header.Year, byte(header.Hour),
                                     byte(header.Minute), byte(header.Second)}};
    // Type 2.2 has its SubVersion where the other types have Baud. It must be tested first, as its
    // origin domain covers the bytes of both capability words. For 2+ those words must mirror each
    // other, 0x0100 against 0x0001. Two zero words mirror each other too, so the bit is tested as
    // well, and a plain type 2 header gets neither correction.
    if (header.Baud == SubVersion22)
        ReadType22(FromBytes<PacketHeader22>(AsBytes(header)), envelope);
    else if (Swapped(header.SwappedCapabilities) == header.Capabilities && (header.Capabilities & CanType2Plus))
        ReadType2Plus(header, envelope);
    return envelope;
}

void AppendPackedMessage(std::string& bytes, const MessageHeader& header, const TextLines& lines)
{
    const MessageRoute route = MessageRoute::Of(header);
    // This header has no room for zones or points; in netmail AppendNetMailText carries them as
    // lines of the text.
    const PackedHeader packed{.Type = PacketType,
                              .OrigNode = route.Origin.Node,
                              .DestNode = route.Destination.Node,
                              .OrigNet = route.Origin.Net,
                              .DestNet = route.Destination.Net,
                              .Attribute = static_cast<uint16_t>(WithFlags(FidoFlags, header))};

    // Room for all but the lines that netmail may gain, and for the zero word that ends a packet.
    size_t length = sizeof(packed) + 20 + header.To.size() + header.From.size() + header.Subject.size() + 4 + 2;
    for (const std::string& line : lines)
        length += line.size() + 1;
    bytes.reserve(bytes.size() + length);
    bytes.append(AsBytes(packed));
    AppendString(bytes, FidoDateText(header.Written));
    AppendString(bytes, header.To.View().substr(0, PackedNameLength));
    AppendString(bytes, header.From.View().substr(0, PackedNameLength));
    AppendString(bytes, header.Subject);
    // A text with an area line goes out with its lines as they are. Any other is netmail and gets
    // its addressing lines from the route.
    if (HasAreaLine(lines)) {
        AppendLines(bytes, lines, "\r");
    } else {
        AppendNetMailText(bytes, route, lines);
    }
    // This ends the text, the fifth string. The zero word that ends the packet is left to the
    // caller, so that further messages can follow.
    bytes.push_back('\0');
}

void SetPackedRoute(std::span<char> packed, const MessageRoute& route)
{
    auto header = FromBytes<PackedHeader>({packed.data(), std::min(packed.size(), sizeof(PackedHeader))});
    header.OrigNode = route.Origin.Node;
    header.DestNode = route.Destination.Node;
    header.OrigNet = route.Origin.Net;
    header.DestNet = route.Destination.Net;
    // `copy` stops at the end of the 14 header bytes, however long the span is, so the strings
    // behind them stay as they were. Type, Attribute and Cost go back unchanged.
    AsBytes(header).copy(packed.data(), packed.size());
}

std::optional<PackedMessage> ReadPackedMessage(FileWindow& window, uint64_t offset)
{
    // The zero word that ends a packet gives nothing here, like any other word that is not the
    // message type.
    if (window.RecordAt<le16>(offset) != PacketType)
        return std::nullopt;
    // A message nearly always lies whole in what the window holds, and is then taken apart there, without
    // a second search for its strings.
    if (auto message = ParsePackedMessage(window.Held(offset)))
        return message;
    // The held bytes did not give a whole message. Five NULs are now looked for through the
    // window, each search starting behind the last NUL, to learn how many bytes to ask for.
    uint64_t end = offset + sizeof(PackedHeader);
    for (size_t count = 0; count < PackedStrings.size(); ++count) {
        const auto nul = window.FindNul(end);
        if (!nul)
            return std::nullopt;
        end = *nul + 1;
    }
    return ParsePackedMessage(window.Bytes(offset, end - offset));
}

std::optional<PackedMessage> ParsePackedMessage(std::string_view bytes)
{
    const auto header =
        bytes.size() >= sizeof(PackedHeader) ? std::optional(FromBytes<PackedHeader>(bytes)) : std::nullopt;
    if (!header || header->Type != PacketType)
        return std::nullopt;
    PackedMessage message{.Header = *header};
    size_t start = sizeof(PackedHeader);
    for (const auto string : PackedStrings) {
        const size_t nul = bytes.find('\0', start);
        // A string without its NUL refuses the whole message instead of giving a shortened one.
        // ReadPackedMessage depends on this to notice that the held bytes end too early.
        if (nul == std::string_view::npos)
            return std::nullopt;
        message.*string = bytes.substr(start, nul - start);
        start = nul + 1;
    }
    // Counted from the start of the header to just behind the fifth NUL, so the next message
    // begins at this one's offset plus Size. Five empty strings give 14 + 5 = 19.
    message.Size = start;
    return message;
}
