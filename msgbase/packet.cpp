#include "msgbase/packet.h"

#include "msgbase/formats/addressing.h"
#include "msgbase/formats/flag_bits.h"
#include "records/support/clock.h"
#include "records/support/path.h"

#include <array>
#include <utility>

namespace {

constexpr uint64_t FirstMessage = sizeof(PacketHeader);
// A message that begins closer than Margin to the end of what was read ahead starts the next block.
constexpr uint64_t ReadAheadBlock = 1 << 20, Margin = 64 << 10;
// Gathered writes have the disk start on them when they grow past this.
constexpr uint64_t MostUnstarted = 512 * 1024;

std::string WithDomain(NetAddress address, const std::string& domain)
{
    return FullAddressText(address) + (domain.empty() ? "" : "@" + domain);
}

void CutDomain(FixedString<64>& address)
{
    if (const size_t at = address.View().find('@'); at != std::string_view::npos)
        address = address.View().substr(0, at);
}

// Whether the zero word is there, with nothing behind it but what a transfer may pad a file with.
bool IsEndOfPacket(FileWindow& window, uint64_t offset)
{
    constexpr std::string_view Padding{"\0\x1a", 2};
    constexpr uint64_t Step = 4096;

    if (window.Bytes(offset, PacketEnd.size()) != PacketEnd)
        return false;
    for (std::string_view rest; !(rest = window.Bytes(offset, Step)).empty(); offset += rest.size()) {
        if (rest.find_first_not_of(Padding) != std::string_view::npos)
            return false;
    }
    return !window.Failed();
}

// Takes the address lines out of a text, and returns the route as they complete it.
MessageRoute TakeAddressLines(MessageRoute route, TextLines& lines)
{
    lines.RemoveIf([&](std::string& line) {
        // Most lines are text, which is told at its first byte.
        if (!IsKludge(line))
            return false;
        if (!IsKludge(line, IntlKeyword))
            return route.TakePoint(line);
        const MessageRoute intl = MessageRoute::FromIntlLine(line);
        // One that names another destination is for a zone gate to act on.
        if (!SameNetAndNode(intl.Destination, route.Destination)) {
            line = intl.IntlLine();
            return false;
        }
        route.Destination.Zone = intl.Destination.Zone;
        if (intl.Origin != NetAddress())
            route.Origin = {intl.Origin.Zone, intl.Origin.Net, intl.Origin.Node, route.Origin.Point};
        return true;
    });
    return route;
}

} // namespace

struct PACKET::Walk {
    std::vector<NumberTable::Entry> Messages;
    uint64_t End = FirstMessage; // of the last whole message
    bool Damaged = false;
};

bool PACKET::Open(std::string_view path, PacketScan scan)
{
    Close();
    Damage = false;
    // An archive can deliver a packet that may only be read.
    // Its header holds the link's password.
    if (!PktFile.Open(path, OpenMode::OpenOrCreate, PrivateFile) && !PktFile.Open(path, OpenMode::Read))
        return false;
    if ((PktFile.Size() == 0 && !Create()) || !LoadEnvelope()) {
        Close();
        return false;
    }
    if (scan == PacketScan::Yes) {
        Walk walk = WalkMessages();
        MsgCount = walk.Messages.size();
        MsgList.Assign(std::move(walk.Messages));
        Position = walk.End;
        Damage = walk.Damaged;
    }
    return true;
}

bool PACKET::Create()
{
    const MessageRoute route = MessageRoute::Of(*this);
    const PacketHeader header = MakePacketHeader({.Origin = route.Origin,
                                                  .Destination = route.Destination,
                                                  .Password = Password.Str(),
                                                  .Date = MDATE::Current()});
    Created = PktFile.WriteAt(0, std::string(AsBytes(header)).append(PacketEnd));
    if (!Created)
        RemoveFile(PktFile.Path());
    return Created;
}

bool PACKET::LoadEnvelope()
{
    const auto header = PktFile.ReadRecordAt<PacketHeader>(0);
    const auto envelope = header ? ParsePacketHeader(*header) : std::nullopt;
    if (!envelope)
        return false;
    Envelope = *envelope;
    FromAddress = WithDomain(Envelope.Origin, Envelope.OriginDomain);
    ToAddress = WithDomain(Envelope.Destination, Envelope.DestinationDomain);
    Password = Envelope.Password;
    PacketDate = Envelope.Date;
    Position = FirstMessage;
    return true;
}

void PACKET::AssumeZone(uint16_t zone)
{
    for (NetAddress* end : {&Envelope.Origin, &Envelope.Destination}) {
        if (end->Zone == 0)
            end->Zone = zone;
    }
    FromAddress = WithDomain(Envelope.Origin, Envelope.OriginDomain);
    ToAddress = WithDomain(Envelope.Destination, Envelope.DestinationDomain);
}

// Behind damage the walk tries again after each NUL, where the next message may begin.
PACKET::Walk PACKET::WalkMessages()
{
    Walk walk;
    for (uint64_t offset = FirstMessage; offset <= UINT32_MAX;) {
        if (const auto message = ReadPackedMessage(Window, offset)) {
            walk.Messages.push_back({static_cast<uint32_t>(walk.Messages.size() + 1), static_cast<uint32_t>(offset)});
            walk.End = offset += message->Size;
            continue;
        }
        const auto type = Window.RecordAt<le16>(offset);
        if (type == 0) {
            walk.Damaged |= !IsEndOfPacket(Window, offset);
            return walk;
        }
        walk.Damaged = true;
        const auto nul = Window.FindNul(offset + sizeof(PackedHeader));
        if (type == PacketType || !nul)
            return walk;
        offset = *nul + 1;
    }
    walk.Damaged = true;
    return walk;
}

void PACKET::Close()
{
    // A failure sets LostGathered, which the next Sync reports, also after the packet is opened again.
    std::ignore = WriteGathered();
    PktFile.Close();
    Forget();
    MsgList.Assign({});
    Current = MsgCount = 0;
    End = 0;
}

bool PACKET::Kill()
{
    Gathered.clear();
    GatheredPlaces.clear();
    Close();
    return RemoveFile(PktFile.Path());
}

bool PACKET::Repair()
{
    const uint64_t end = WalkMessages().End;
    if (Window.Failed() || !PktFile.WriteAt(end, PacketEnd) || !PktFile.Truncate(end + PacketEnd.size()))
        return false;
    End = SyncedEnd = end;
    return true;
}

bool PACKET::ResumeAt(uint64_t end)
{
    if (!IsOpen() || end < FirstMessage || PktFile.Size() != end + PacketEnd.size())
        return false;
    const auto closing = PktFile.ReadAt(end, PacketEnd.size());
    if (!closing || *closing != PacketEnd)
        return false;
    End = SyncedEnd = end;
    return true;
}

bool PACKET::AddLines(const TextLines& lines)
{
    CutDomain(FromAddress);
    CutDomain(ToAddress);
    if (Written.Day == 0)
        Written = MDATE::Current();
    std::string bytes;
    AppendPackedMessage(bytes, *this, lines);
    return AddPacked(bytes, MessageRoute::Of(*this));
}

void PACKET::PackMessage(std::string& bytes, const MessageHeader& message, const TextLines& lines)
{
    MessageHeader header = message;
    CutDomain(header.FromAddress);
    CutDomain(header.ToAddress);
    if (header.Written.Day == 0)
        header.Written = MDATE::Current();
    bytes.clear();
    AppendPackedMessage(bytes, header, lines);
}

bool PACKET::AddPacked(std::string_view packed, const MessageRoute& route)
{
    if (!IsOpen() || (End == 0 && !Repair()))
        return false;
    const uint64_t place = End + Gathered.size();
    if (place + packed.size() + PacketEnd.size() > UINT32_MAX)
        return false;
    // The route goes into a copy of the header rather than into what was just appended, which the processor
    // would first have to finish writing.
    std::array<char, sizeof(PackedHeader)> header{};
    const size_t headerLength = packed.copy(header.data(), header.size());
    SetPackedRoute(std::span(header).first(headerLength), route);
    Gathered.append(header.data(), headerLength).append(packed.substr(headerLength));
    GatheredPlaces.push_back(static_cast<uint32_t>(place));
    return Gathered.size() < GatherBound || WriteGathered();
}

bool PACKET::WriteGathered()
{
    if (Gathered.empty())
        return true;
    Forget();
    Gathered.append(PacketEnd);
    const bool written = PktFile.WriteAt(End, Gathered);
    if (written) {
        for (const uint32_t place : GatheredPlaces)
            MsgList.Append({++MsgCount, place});
        End += Gathered.size() - PacketEnd.size();
        // The disk gets to work on what is gathered while more comes, so that the sync finds little left to
        // wait for.
        if ((Unstarted += Gathered.size()) >= MostUnstarted) {
            PktFile.StartSync();
            Unstarted = 0;
        }
    } else if (GatherBound == 0) {
        std::ignore = PktFile.Truncate(End + PacketEnd.size());
        std::ignore = PktFile.WriteAt(End, PacketEnd);
    } else {
        // What was written since the last Sync goes as well: so a failed Sync sends nothing twice.
        TakeBackUnsynced();
        LostGathered = true;
    }
    Gathered.clear();
    GatheredPlaces.clear();
    return written;
}

void PACKET::TakeBackUnsynced()
{
    std::ignore = PktFile.Truncate(SyncedEnd + PacketEnd.size());
    std::ignore = PktFile.WriteAt(SyncedEnd, PacketEnd);
    for (const NumberTable::Entry* last; (last = MsgList.At(MsgList.Count())) && last->Place >= SyncedEnd;) {
        MsgCount = last->Number - 1;
        MsgList.Remove(*last);
    }
    End = SyncedEnd;
}

bool PACKET::MessageFollows()
{
    if (!IsOpen())
        return false;
    if (!Damage && Window.RecordAt<le16>(Position) == PacketType)
        return true;
    Damage = Damage || !IsEndOfPacket(Window, Position);
    return false;
}

void PACKET::Forget()
{
    Window.Forget();
    BlockStart = BlockEnd = 0;
}

void PACKET::ReadAhead()
{
    const bool forwards = Position >= BlockStart;
    if (forwards && Position + Margin <= BlockEnd)
        return;
    // A walk backwards gets the block that ends behind the message.
    const uint64_t back = ReadAheadBlock - Margin;
    BlockStart = forwards ? Position : Position - std::min(Position, back);
    BlockEnd = BlockStart + ReadAheadBlock;
    std::ignore = Window.Bytes(BlockStart, ReadAheadBlock);
}

// Loads the header fields, and moves on behind the message. Text is left for ReadLines to reuse.
std::optional<PackedMessage> PACKET::TakeMessage(uint32_t number)
{
    if (!MoveTo(MsgList.Find(number), number) && !MessageFollows()) {
        New();
        return std::nullopt;
    }
    ReadAhead();
    const auto message = ReadPackedMessage(Window, Position);
    if (!message) {
        New();
        Damage = true;
        return std::nullopt;
    }
    Position += message->Size;
    Header() = {};

    const PackedHeader& packed = message->Header;
    Route = {{Origin().Zone, packed.OrigNet, packed.OrigNode, Origin().Point},
             {Destination().Zone, packed.DestNet, packed.DestNode, Destination().Point}};
    // Most messages of a packet travel alike, so the texts of a route are made once.
    if (Route.Origin != TextsOf.Origin || Route.Destination != TextsOf.Destination || RouteTexts.FromAddress.empty()) {
        TextsOf = Route;
        Route.StoreIn(RouteTexts);
    }
    FromAddress = RouteTexts.FromAddress;
    ToAddress = RouteTexts.ToAddress;
    // A stranger must not set the others: Local with FileAttach would send him any file he names.
    MessageFlags claimed;
    ReadFlags(FidoFlags, packed.Attribute, claimed);
    Private = claimed.Private;
    // The clock is read for every message, but taken apart only once a second.
    if (const time_t now = Now(); now != ArrivedAt) {
        ArrivedAt = now;
        ArrivedDate = MDATE::FromTime(now);
    }
    Arrived = ArrivedDate;
    Written = ParseFidoDate(message->Date, PacketDate.IsValid() ? PacketDate : Arrived);
    To = message->To;
    From = message->From;
    Subject = message->Subject;
    return message;
}

bool PACKET::ReadHeader(uint32_t number)
{
    const bool read = TakeMessage(number).has_value();
    Text.Clear();
    return read;
}

bool PACKET::ReadLines(uint32_t number, TextLines& lines, int width)
{
    const auto message = TakeMessage(number);
    if (&lines != &Text)
        Text.Clear();
    if (!message) {
        lines.Clear();
        return false;
    }
    Id = number;
    ReplaceText(message->Text, width, lines, LastPiece::AsItIs);
    const MessageRoute route = TakeAddressLines(Route, lines);
    // Echomail comes from the link that forwarded it, whatever its author's point is.
    if (!HasAreaLine(lines))
        route.StoreIn(*this);
    return true;
}

bool PACKET::Delete(uint32_t number)
{
    const NumberTable::Entry* entry = MsgList.Find(number);
    if (entry)
        MsgList.Remove(*entry);
    return entry != nullptr;
}

bool PACKET::MoveTo(const NumberTable::Entry* entry, uint32_t& number)
{
    if (!entry)
        return false;
    number = entry->Number;
    Position = entry->Place;
    return true;
}

uint32_t PACKET::Lowest()
{
    return MsgList.NumberAt(1);
}

uint32_t PACKET::Highest()
{
    return MsgList.NumberAt(MsgList.Count());
}

bool PACKET::Next(uint32_t& number)
{
    if (MsgCount != 0)
        return MoveTo(MsgList.After(number), number);
    if (!MessageFollows())
        return false;
    Id = ++number;
    return true;
}

bool PACKET::Previous(uint32_t& number)
{
    return MoveTo(MsgList.Before(number), number);
}

bool PACKET::Sync()
{
    const bool written = WriteGathered();
    if (std::exchange(LostGathered, false) || !written)
        return false;
    if (!PktFile.Sync() || (Created && !SyncDirectory(DirectoryOf(PktFile.Path()))))
        return false;
    Created = false;
    SyncedEnd = End;
    return true;
}

bool PACKET::Flush()
{
    const bool written = WriteGathered();
    return !std::exchange(LostGathered, false) && written;
}

void PACKET::StartSync()
{
    std::ignore = WriteGathered();
    PktFile.StartSync();
    Unstarted = 0;
}
