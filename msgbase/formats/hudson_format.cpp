/*
 * Converts messages to and from Hudson header records, keeps the totals of the information file,
 * and cuts texts into blocks of fixed size and joins them again. Names, dates and text blocks are
 * all strings with a length byte, so whatever follows that length is ignored on reading.
 */
#include "msgbase/formats/hudson_format.h"

#include "msgbase/formats/flag_bits.h"
#include "records/support/format.h"
#include "records/support/text.h"

namespace {

// Local takes two bits and is read as set only when both are. With 0x0020 alone the message is not
// local, and writing it back leaves that bit as it was.
constexpr FlagBits HudsonFlags[] = {
    {&MessageFlags::Private, 0x0008},  {&MessageFlags::Received, 0x0010},    {&MessageFlags::Local, 0x0060},
    {&MessageFlags::KillSent, 0x0100}, {&MessageFlags::Sent, 0x0200},        {&MessageFlags::FileAttach, 0x0400},
    {&MessageFlags::Crash, 0x0800},    {&MessageFlags::FileRequest, 0x1000},
};

// The pairs of digits in "12-31-99" and "23:59", counted from 0.
uint8_t DigitPair(std::string_view text, size_t pair)
{
    // Each pair takes three characters with its separator, so pair 1 of "12-31-99" starts at 3 and
    // gives 31. The start is held within the text, because substr would throw for a short one.
    return static_cast<uint8_t>(LeadingNumber(text.substr(std::min(pair * 3, text.size()), 2)));
}

} // namespace

void HudsonInfo::Count(uint16_t number, uint8_t board)
{
    // Only the first message counted sets LowMsg, so a recount has to begin with the lowest
    // number.
    if (LowMsg == 0)
        LowMsg = number;
    HighMsg = std::max(HighMsg.Value(), number);
    ++MsgTotal;
    if (board >= 1 && board <= HudsonBoards)
        ++ActiveMsgs[board - 1];
}

void HudsonInfo::Uncount(uint8_t board)
{
    // The board must be from 1 to 200, as it is used as an index without a check, and the message
    // must have been counted before.
    --MsgTotal;
    --ActiveMsgs[board - 1];
}

HudsonHeader HudsonHeader::From(const MessageHeader& header)
{
    const auto [origin, destination] = MessageRoute::Of(header);
    const MDATE& date = header.Written;
    // The year keeps two digits, so 1999 is stored as 99 and CopyTo has FullYear find the century
    // again. MsgNum, Board, StartBlock and NumBlocks are left to the caller.
    HudsonHeader stored{.PrevReply = static_cast<uint16_t>(header.ReplyTo),
                        .NextReply = static_cast<uint16_t>(header.NextReply),
                        .DestNet = destination.Net,
                        .DestNode = destination.Node,
                        .OrigNet = origin.Net,
                        .OrigNode = origin.Node,
                        .DestZone = static_cast<uint8_t>(destination.Zone),
                        .OrigZone = static_cast<uint8_t>(origin.Zone),
                        .PostTime = PascalString<5>(Format("%02d:%02d", date.Hour, date.Minute)),
                        .PostDate = PascalString<8>(Format("%02d-%02d-%02d", date.Month, date.Day, date.Year % 100)),
                        .WhoTo = PascalString<35>(header.To),
                        .WhoFrom = PascalString<35>(header.From),
                        .Subject = PascalString<72>(header.Subject)};
    stored.SetFlags(header);
    return stored;
}

void HudsonHeader::SetFlags(const MessageFlags& flags)
{
    Attributes = static_cast<uint16_t>(WithFlags(HudsonFlags, flags, Attributes));
}

void HudsonHeader::CopyTo(MessageHeader& header) const
{
    ReadFlags(HudsonFlags, Attributes, header);
    header.From = WhoFrom.View();
    header.To = WhoTo.View();
    header.Subject = Subject.View();
    header.ReplyTo = PrevReply;
    header.NextReply = NextReply;
    header.Written = header.Arrived = {.Day = DigitPair(PostDate.View(), 1),
                                       .Month = DigitPair(PostDate.View(), 0),
                                       .Year = FullYear(DigitPair(PostDate.View(), 2), EarliestFidoYear),
                                       .Hour = DigitPair(PostTime.View(), 0),
                                       .Minute = DigitPair(PostTime.View(), 1)};
}

std::string ToHudsonBlocks(std::string_view text)
{
    std::string blocks;
    while (!text.empty()) {
        // A block takes at most 255 characters: a text of 600 becomes blocks of 255, 255 and 90,
        // each stored in 256 bytes. An empty text gives no block at all.
        const HudsonBlock block(text);
        blocks += AsBytes(block);
        text.remove_prefix(block.View().size());
    }
    return blocks;
}

std::string FromHudsonBlocks(std::string_view blocks)
{
    std::string text;
    // The step is the whole block, not its used length, since a partly filled block still takes
    // its full 256 bytes.
    for (size_t offset = 0; offset < blocks.size(); offset += sizeof(HudsonBlock))
        text += FromBytes<HudsonBlock>(blocks.substr(offset)).View();
    return text;
}
