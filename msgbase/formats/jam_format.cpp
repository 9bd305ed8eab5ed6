#include "msgbase/formats/jam_format.h"

#include "msgbase/formats/addressing.h"
#include "msgbase/formats/flag_bits.h"
#include "records/support/crc.h"
#include "records/support/text.h"

namespace {

constexpr uint16_t Revision = 1;

constexpr FlagBits JamFlags[] = {
    {&MessageFlags::Local, 0x1},
    {&MessageFlags::InTransit, 0x2},
    {&MessageFlags::Private, 0x4},
    {&MessageFlags::Received, 0x8},
    {&MessageFlags::Sent, 0x10},
    {&MessageFlags::KillSent, 0x20},
    {&MessageFlags::Hold, 0x80},
    {&MessageFlags::Crash, 0x100},
    {&MessageFlags::Immediate, 0x200},
    {&MessageFlags::Direct, 0x400},
    {&MessageFlags::FileRequest, 0x1000},
    {&MessageFlags::FileAttach, 0x2000},
    {&MessageFlags::ReceiptRequest, 0x10000},
};

enum class Subfield : uint16_t {
    Origin = 0,
    Destination = 1,
    Sender = 2,
    Receiver = 3,
    MsgId = 4,
    ReplyId = 5,
    Subject = 6,
    Pid = 7,
    Kludge = 2000, // a whole control line but its 0x01
    SeenBy = 2001,
    Path = 2002,
    Flags = 2003,
    TimeZone = 2004,
};

struct SubfieldHeader {
    LittleEndian<Subfield> Kind;
    le16 HighKind;
    le32 Length;
};

struct ControlLine {
    Subfield Kind;
    std::string_view Prefix;
};

constexpr ControlLine LeadingLines[] = {{Subfield::MsgId, "\x01MSGID: "},
                                        {Subfield::ReplyId, "\x01REPLY: "},
                                        {Subfield::Pid, "\x01PID: "},
                                        {Subfield::Kludge, "\x01"},
                                        {Subfield::Flags, "\x01"
                                                          "FLAGS "},
                                        {Subfield::TimeZone, "\x01TZUTC: "}};
constexpr ControlLine TrailingLines[] = {{Subfield::SeenBy, "SEEN-BY: "}, {Subfield::Path, "\x01PATH: "}};

// Calls `visit` with the kind and data of each subfield, up to the first that is not whole.
void ForEachSubfield(std::string_view rest, const auto& visit)
{
    while (rest.size() >= sizeof(SubfieldHeader)) {
        const auto field = FromBytes<SubfieldHeader>(rest);
        rest.remove_prefix(sizeof(field));
        if (field.Length > rest.size())
            return;
        const std::string_view data = rest.substr(0, field.Length);
        visit(field.Kind.Value(), data);
        rest.remove_prefix(data.size());
    }
}

// The data of a subfield as a text, which ends at a NUL.
std::string_view TextOf(std::string_view data)
{
    return data.substr(0, data.find('\0'));
}

bool HasControlSubfields(std::string_view subfields)
{
    bool found = false;
    ForEachSubfield(subfields, [&](Subfield kind, std::string_view) {
        found |= std::ranges::find(LeadingLines, kind, &ControlLine::Kind) != std::end(LeadingLines) ||
                 std::ranges::find(TrailingLines, kind, &ControlLine::Kind) != std::end(TrailingLines);
    });
    return found;
}

void AppendSubfield(std::string& bytes, Subfield kind, std::string_view text)
{
    if (text.empty() && kind != Subfield::Sender && kind != Subfield::Subject)
        return;
    const SubfieldHeader field{.Kind = kind, .Length = static_cast<uint32_t>(text.size() + 1)};
    // Every message has five, so they are put in place rather than appended piece by piece.
    const size_t start = bytes.size();
    bytes.resize(start + sizeof(field) + text.size() + 1);
    char* end = bytes.data() + start;
    end += AsBytes(field).copy(end, sizeof(field));
    end += text.copy(end, text.size());
    *end = '\0';
}

void AddControlLines(std::span<const ControlLine> wanted, std::string_view subfields, TextLines& lines)
{
    ForEachSubfield(subfields, [&](Subfield kind, std::string_view data) {
        if (const auto line = std::ranges::find(wanted, kind, &ControlLine::Kind); line != wanted.end())
            lines.Add(line->Prefix).append(TextOf(data).substr(0, WholeLines - line->Prefix.size()));
    });
}

uint32_t SecondsOf(const MDATE& date)
{
    return date.Day == 0 ? 0 : static_cast<uint32_t>(date.ToTime());
}

MDATE DateOf(uint32_t seconds, JamDates::Last& last)
{
    if (seconds != last.Seconds)
        last = {seconds, seconds == 0 ? MDATE{.Month = 1} : MDATE::FromTime(seconds)};
    return last.Date;
}

} // namespace

// The format links a message to its first reply, and each reply to the next one to the same message; this
// system knows a reply and the message it answers. Bases that it wrote before kept the reply where the next one
// to the same message belongs, and are read that way where the first reply is missing.
uint32_t JamMessageHeader::Reply() const
{
    return FirstReply != 0 ? FirstReply : NextReply;
}

void JamMessageHeader::Update(const MessageHeader& header)
{
    Attribute = WithFlags(JamFlags, header, Attribute);
    ReplyTo = header.ReplyTo;
    // Where the link stays as it was read, the header stays as another program may have written it.
    if (header.NextReply == Reply())
        return;
    if (FirstReply == 0)
        NextReply = 0;
    FirstReply = header.NextReply;
}

void AppendJamHeader(std::string& bytes, const MessageHeader& header, uint32_t number, uint32_t textOffset,
                     uint32_t textLength)
{
    const size_t start = bytes.size(), subfields = start + sizeof(JamMessageHeader);
    bytes.resize(subfields);
    AppendSubfield(bytes, Subfield::Sender, header.From);
    AppendSubfield(bytes, Subfield::Receiver, header.To);
    AppendSubfield(bytes, Subfield::Subject, header.Subject);
    AppendSubfield(bytes, Subfield::Origin, header.FromAddress);
    AppendSubfield(bytes, Subfield::Destination, header.ToAddress);

    JamMessageHeader stored{.Signature = FixedString<4>(JamSignature),
                            .Revision = Revision,
                            .SubfieldLength = static_cast<uint32_t>(bytes.size() - subfields),
                            .DateWritten = SecondsOf(header.Written),
                            .DateProcessed = SecondsOf(header.Arrived),
                            .Number = number,
                            .TextOffset = textOffset,
                            .TextLength = textLength};
    stored.Update(header);
    AsBytes(stored).copy(bytes.data() + start, sizeof(stored));
}

std::string MakeJamHeader(const MessageHeader& header, uint32_t number, uint32_t textOffset, uint32_t textLength)
{
    std::string bytes;
    AppendJamHeader(bytes, header, number, textOffset, textLength);
    return bytes;
}

uint32_t JamReceiverCrc(std::string_view name)
{
    return StringCrc32(strlwr(name));
}

std::string_view JamReceiver(std::string_view subfields)
{
    std::string_view receiver;
    ForEachSubfield(subfields, [&](Subfield kind, std::string_view data) {
        if (kind == Subfield::Receiver)
            receiver = TextOf(data);
    });
    return receiver;
}

void ParseJamHeader(const JamMessageHeader& stored, std::string_view subfields, MessageHeader& header, JamDates& dates)
{
    ReadFlags(JamFlags, stored.Attribute, header);
    header.Written = DateOf(stored.DateWritten, dates.Written);
    header.Arrived = DateOf(stored.DateProcessed, dates.Processed);
    header.ReplyTo = stored.ReplyTo;
    header.NextReply = stored.Reply();
    ForEachSubfield(subfields, [&](Subfield kind, std::string_view data) {
        switch (kind) {
        case Subfield::Origin: header.FromAddress = TextOf(data); break;
        case Subfield::Destination: header.ToAddress = TextOf(data); break;
        case Subfield::Sender: header.From = TextOf(data); break;
        case Subfield::Receiver: header.To = TextOf(data); break;
        case Subfield::Subject: header.Subject = TextOf(data); break;
        default: break;
        }
    });
}

void AddJamControlLines(const MessageHeader& header, std::string_view subfields, TextLines& lines)
{
    const MessageRoute route = MessageRoute::Of(header);
    // As this system stores a message, there is nothing to add.
    if (route.Origin.Point == 0 && route.Destination.Point == 0 && !HasControlSubfields(subfields))
        return;
    TextLines leading = route.PointLines(lines);
    AddControlLines(LeadingLines, subfields, leading);
    if (!leading.empty()) {
        // A bad or duplicate message can only be tossed again while its AREA line comes first.
        TextLines whole;
        auto rest = lines.begin();
        if (HasAreaLine(lines))
            whole.Add(std::move(*rest++));
        for (std::string& line : leading)
            whole.Add(std::move(line));
        for (; rest != lines.end(); ++rest)
            whole.Add(std::move(*rest));
        lines = std::move(whole);
    }
    AddControlLines(TrailingLines, subfields, lines);
}
