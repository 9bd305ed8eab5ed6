/*
 * Converts between messages and the bytes of the QWK format, without touching any file. Outgoing
 * messages become a 128-byte header block followed by blank-filled text blocks, and index entries
 * point at those headers by block number. ParseQwkReplies walks the same layout in reverse, and
 * must cope with whatever an uploaded file holds.
 */
#include "bbs/offline/qwk_format.h"

#include "records/support/format.h"
#include "records/support/product.h"
#include "records/support/text.h"

#include <array>
#include <bit>

namespace {

constexpr std::string_view LineEnd = "\xe3";
constexpr uint8_t ActiveMessage = 0xE1;
// One less than the 25 bytes of the name and subject fields, so that a blank is left at the end.
constexpr size_t MaxNameLength = 24;
constexpr int ReplyLineWidth = 131;
constexpr uint16_t EarliestReplyYear = 1996;

// A text that is filled up with blanks, and has no terminator.
template <size_t N>
class BlankFilled {
public:
    BlankFilled(std::string_view text = {})
    {
        Bytes.fill(' ');
        // At most N characters are copied, so a longer text is cut without notice.
        text.copy(Bytes.data(), N);
    }

    // Other programs may end a field with a zero byte, so reading stops there as well. The result
    // points into this object and must not outlive it.
    std::string_view StripSpaces() const { return TrimRight({Bytes.data(), strnlen(Bytes.data(), N)}, " "); }

private:
    std::array<char, N> Bytes;
};

// Copied to and from packets byte for byte, so the order and widths of the fields are the format
// itself. Conference starts at the odd offset 123, which works only because le16 needs no
// alignment; padding would trip the assertion below.
struct HeaderBlock {
    BlankFilled<1> Status = {};
    BlankFilled<7> Number; // the message's position; in a reply, the conference
    BlankFilled<8> Date;   // MM-DD-YY
    BlankFilled<5> Time;   // HH:MM
    BlankFilled<25> To, From, Subject;
    BlankFilled<12> Password = {};
    BlankFilled<8> Reference = {};
    BlankFilled<6> Blocks; // this one included
    uint8_t Active = ActiveMessage;
    le16 Conference;
    BlankFilled<3> Unused = {};
};
static_assert(sizeof(HeaderBlock) == QwkBlockSize);

std::string InWholeBlocks(std::string bytes)
{
    // Rounds up: 74 bytes become 128, 128 stay as they are, and 129 become 256. An empty text
    // takes no block at all.
    bytes.resize((bytes.size() + QwkBlockSize - 1) / QwkBlockSize * QwkBlockSize, ' ');
    return bytes;
}

MDATE DateOf(const HeaderBlock& block)
{
    const auto twoDigitsAt = [](std::string_view field, size_t at) {
        // A field too short to reach the position gives 0. In "07-04-24" the month is at 0, the
        // day at 3 and the year at 6.
        return static_cast<uint8_t>(at < field.size() ? LeadingNumber(field.substr(at, 2)) : 0);
    };
    const std::string_view date = block.Date.StripSpaces(), time = block.Time.StripSpaces();
    return {.Day = twoDigitsAt(date, 3),
            .Month = twoDigitsAt(date, 0),
            .Year = FullYear(twoDigitsAt(date, 6), EarliestReplyYear),
            .Hour = twoDigitsAt(time, 0),
            .Minute = twoDigitsAt(time, 3)};
}

OfflineReply ReplyOf(const HeaderBlock& block)
{
    OfflineReply reply{.Forum = std::string(block.Number.StripSpaces())};
    reply.Header.From = block.From.StripSpaces();
    reply.Header.To = block.To.StripSpaces();
    reply.Header.Subject = block.Subject.StripSpaces();
    reply.Header.Written = DateOf(block);
    return reply;
}

TextLines LinesOf(std::string_view blocks)
{
    // The blanks that fill the last block go first. They cannot be told from blanks that the
    // writer put at the end.
    std::string text(TrimRight(blocks, " "));
    std::ranges::replace(text, LineEnd.front(), '\r');
    TextLines lines;
    SplitText(text, ReplyLineWidth, lines, LastPiece::AsItIs);
    return lines;
}

} // namespace

std::string QwkProducerBlock()
{
    // Readers know a packet by the first of these.
    return InWholeBlocks("Produced by Qmail..."
                         "Format owned by its own originator."
                         "All Rights Reserved");
}

std::string QwkMessage(const MessageHeader& header, const TextLines& text, uint32_t position, uint16_t conference)
{
    const std::string blocks = InWholeBlocks(JoinText(text, LineEnd));
    const MDATE& date = header.Written;
    const HeaderBlock block{.Number = {Format("%lu", position)},
                            .Date = {Format("%02d-%02d-%02d", date.Month, date.Day, date.Year % 100)},
                            .Time = {Format("%02d:%02d", date.Hour, date.Minute)},
                            .To = header.To.View().substr(0, MaxNameLength),
                            .From = header.From.View().substr(0, MaxNameLength),
                            .Subject = header.Subject.View().substr(0, MaxNameLength),
                            .Blocks = {Format("%lu", 1 + blocks.size() / QwkBlockSize)},
                            .Conference = conference};
    return std::string(AsBytes(block)) + blocks;
}

std::string QwkIndexEntry(uint32_t headerBlock)
{
    // Four bytes of number and a zero byte make an entry of 5 bytes.
    return std::string(AsBytes(IEEToMSBIN(static_cast<float>(headerBlock)))) + '\0';
}

// The exponent and the sign change places, and the exponent's bias is higher by 2.
le32 IEEToMSBIN(float value)
{
    const auto bits = std::bit_cast<uint32_t>(value);
    const uint32_t sign = bits >> 31, exponent = bits >> 23 & 0xFF, mantissa = bits & 0x7FFFFF;
    // For 2.0 the bits are 0x40000000 with exponent 128, so the result is 0x82000000.
    return (exponent + 2) << 24 | sign << 23 | mantissa;
}

std::string QwkControlFile(const QwkControl& control)
{
    const MDATE& date = control.Date;
    // The lines carry no labels. Readers know them by their position, so even the blank ones must
    // stay.
    std::string text = Format("%s\n \n \n%s\n00000,%s\n", control.SystemName, control.SysopName, control.PacketId);
    text +=
        Format("%02d-%02d-%04d,%02d:%02d:%02d\n", date.Month, date.Day, date.Year, date.Hour, date.Minute, date.Second);
    text += Format("%s\n \n0\n%lu\n%lu\n", strupr(control.UserName), control.Messages, control.Conferences.size() - 1);
    for (unsigned number = 1; const std::string& name : control.Conferences)
        text += Format("%u\n%s\n", number++, name);
    return text + "WELCOME\nNEWS\nGOODBYE\n";
}

std::string QwkDoorIdFile()
{
    return Format("DOOR = %s\nVERSION = %s\nSYSTEM = %s\n", ProductName, ProductVersion, ProductName) +
           "CONTROLNAME = VandQWK\nCONTROLTYPE = ADD\nCONTROLTYPE = DROP\n";
}

std::vector<OfflineReply> ParseQwkReplies(std::string_view bytes)
{
    std::vector<OfflineReply> replies;
    // The first block identifies the packet and holds no reply. The minimum keeps an input shorter
    // than a block from being overrun.
    bytes.remove_prefix(std::min(bytes.size(), QwkBlockSize));
    while (bytes.size() >= QwkBlockSize) {
        const auto block = FromBytes<HeaderBlock>(bytes);
        OfflineReply& reply = replies.emplace_back(ReplyOf(block));
        // The count includes the header, so "3" means 256 bytes of text. Raising it to at least 1
        // makes each pass consume a block, so that the loop ends even on garbage.
        const size_t size = std::max<int64_t>(LeadingNumber(block.Blocks.StripSpaces()), 1) * QwkBlockSize;
        // The reply stays in the list without a Text, which tells the store that it was cut short.
        // Nothing after it can be located.
        if (size > bytes.size())
            break;
        reply.Text = LinesOf(bytes.substr(QwkBlockSize, size - QwkBlockSize));
        bytes.remove_prefix(size);
    }
    return replies;
}
