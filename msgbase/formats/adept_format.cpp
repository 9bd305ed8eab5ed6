/*
 * Converts messages to and from the fixed AdeptXBBS records. Of fills a header record and CopyTo
 * reads one back, with the flags going through one shared table in both directions. The index
 * entry holds only the number and checksums of the names and subject.
 */
#include "msgbase/formats/adept_format.h"

#include "msgbase/formats/flag_bits.h"

namespace {

constexpr uint16_t EarliestYear = 1980;

constexpr FlagBits AdeptFlags[] = {
    {&MessageFlags::Private, 0x0001},     {&MessageFlags::Crash, 0x0002},    {&MessageFlags::Received, 0x0004},
    {&MessageFlags::Sent, 0x0008},        {&MessageFlags::KillSent, 0x0080}, {&MessageFlags::Local, 0x0100},
    {&MessageFlags::FileRequest, 0x0800},
};

uint16_t ByteSum(std::string_view text)
{
    uint16_t sum = 0;
    // Without the cast, a character above 127 would count as negative where char is signed. The
    // sum wraps at 65536; "AB" gives 65 + 66 = 131.
    for (const char c : text)
        sum += static_cast<uint8_t>(c);
    return sum;
}

} // namespace

AdeptHeader AdeptHeader::Of(const MessageHeader& header, uint32_t number)
{
    AdeptHeader stored{.RecordSize = sizeof(AdeptHeader),
                       .From = FixedString<60>(header.From),
                       .To = FixedString<60>(header.To),
                       .Subject = FixedString<70>(header.Subject),
                       .Date = FixedString<39>(FidoDateText(header.Written)),
                       .Number = number,
                       .Origin = StoredAddress::From(header.FromAddress),
                       .Destination = StoredAddress::From(header.ToAddress)};
    // TextOffset and TextLength are not filled in here, so they are left to the caller.
    stored.SetFlags(header);
    return stored;
}

void AdeptHeader::SetFlags(const MessageFlags& flags)
{
    // Passing the present Attribute keeps the bits that the table does not name.
    Attribute = static_cast<uint16_t>(WithFlags(AdeptFlags, flags, Attribute));
}

void AdeptHeader::CopyTo(MessageHeader& header) const
{
    ReadFlags(AdeptFlags, Attribute, header);
    header.From = From;
    header.To = To;
    header.Subject = Subject;
    header.FromAddress = Origin.Text();
    header.ToAddress = Destination.Text();
    // The record has a single date, which therefore serves as both times.
    header.Written = header.Arrived = ParseFidoDate(Date, EarliestYear);
}

AdeptIndexEntry AdeptIndexEntry::Of(const MessageHeader& header, uint32_t number)
{
    return {.ToSum = ByteSum(header.To),
            .FromSum = ByteSum(header.From),
            .SubjectSum = ByteSum(header.Subject),
            .Number = number};
}
