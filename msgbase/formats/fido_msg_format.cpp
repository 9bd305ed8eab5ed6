/*
 * Builds and reads the fixed header at the start of a *.MSG file, and recognizes the special
 * message that holds the export mark. Of makes a new header and finishes it with Update, which
 * also serves alone to change the flags and links of a stored one. The mark travels in the
 * NextReply field of an otherwise ordinary message.
 */
#include "msgbase/formats/fido_msg_format.h"

#include "msgbase/formats/flag_bits.h"
#include "records/support/format.h"
#include "records/support/text.h"

#include <charconv>

namespace {

// These texts are both written and compared. If one of the first three changed, HoldsMark would no
// longer know the mark messages already on disk.
constexpr std::string_view MarkSender = "MsgBase";
constexpr std::string_view MarkReceiver = "Nobody in particular";
constexpr std::string_view MarkSubject = "Re: Whatsa high water mark?";
constexpr std::string_view MarkText = "\r\nThis message is used to store the high water mark\r\n";

} // namespace

FidoMsgHeader FidoMsgHeader::Of(const MessageHeader& header)
{
    const auto [origin, destination] = MessageRoute::Of(header);
    FidoMsgHeader stored{.From = FixedString<36>(header.From),
                         .To = FixedString<36>(header.To),
                         .Subject = header.Subject,
                         .Date = FixedString<20>(FidoDateText(header.Written)),
                         .DestNode = destination.Node,
                         .OrigNode = origin.Node,
                         .OrigNet = origin.Net,
                         .DestNet = destination.Net};
    stored.Update(header);
    return stored;
}

void FidoMsgHeader::Update(const MessageHeader& header)
{
    // The old Attribute goes in, so bits outside the table survive a rewrite of a stored header.
    Attribute = static_cast<uint16_t>(WithFlags(FidoFlags, header, Attribute));
    ReplyTo = static_cast<uint16_t>(header.ReplyTo);
    NextReply = static_cast<uint16_t>(header.NextReply);
}

void FidoMsgHeader::CopyTo(MessageHeader& header) const
{
    ReadFlags(FidoFlags, Attribute, header);
    header.From = From;
    header.To = To;
    header.Subject = Subject.View();
    header.FromAddress = Format("%u/%u", OrigNet, OrigNode);
    header.ToAddress = Format("%u/%u", DestNet, DestNode);
    header.Written = ParseFidoDate(Date);
    // The header has no field for the arrival, so the time of reading stands in.
    header.Arrived = MDATE::Current();
    header.ReplyTo = ReplyTo;
    header.NextReply = NextReply;
}

bool FidoMsgHeader::HoldsMark() const
{
    return From == MarkSender && To == MarkReceiver && Subject == MarkSubject;
}

std::string MakeMarkMessage(uint16_t mark)
{
    MessageHeader header;
    header.From = MarkSender;
    header.To = MarkReceiver;
    header.Subject = MarkSubject;
    header.Written = MDATE::Current();
    header.Private = header.Received = header.Sent = true;
    header.NextReply = mark;
    // Ended as every stored text is, with a NUL.
    return std::string(AsBytes(FidoMsgHeader::Of(header))).append(MarkText).append(1, '\0');
}

std::optional<uint32_t> NumberOfMsgFile(std::string_view name)
{
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(name.begin(), name.end(), number);
    // The rest after the digits must be exactly the extension: "5.MSG" gives 5 and "007.msg" gives
    // 7, while "0.msg", "12a.msg" and a number beyond 32 bits are refused.
    if (error != std::errc() || number == 0 || !EqualsNoCase({end, name.end()}, ".msg"))
        return std::nullopt;
    return number;
}
