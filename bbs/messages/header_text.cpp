/*
 * Turns the date, flags and addresses of a message header into what a caller sees, with the
 * wording taken from the caller's language. BuildDate walks through a template and has DateField
 * replace each code. The header with kludges is a changed copy, so the stored one stays fit for
 * deciding whose message it is.
 */
#include "bbs/messages/header_text.h"

#include "msgbase/text/address_lines.h"
#include "records/caller/language.h"
#include "records/support/format.h"

namespace {

// The order of the rows is the order in which the words appear. A new flag needs just a row here.
constexpr std::pair<bool MessageFlags::*, TextId> FlagWords[] = {
    {&MessageFlags::Received, TextId::MessageFlagRcv},    {&MessageFlags::Sent, TextId::MessageFlagSnt},
    {&MessageFlags::Private, TextId::MessageFlagPvt},     {&MessageFlags::Crash, TextId::MessageFlagCra},
    {&MessageFlags::KillSent, TextId::MessageFlagKS},     {&MessageFlags::Local, TextId::MessageFlagLoc},
    {&MessageFlags::Hold, TextId::MessageFlagHld},        {&MessageFlags::FileAttach, TextId::MessageFlagAtt},
    {&MessageFlags::FileRequest, TextId::MessageFlagFrq}, {&MessageFlags::InTransit, TextId::MessageFlagTrs},
};

std::string DateField(const TLanguage& language, char code, const MDATE& date)
{
    switch (code) {
    case 'A': return date.Hour > 11 ? "pm" : "am";
    case 'B': return Format("%2d", date.Month);
    case 'C': return Format("%-3.3s", MonthOf(language, date));
    case 'D': return Format("%2d", date.Day);
    // Hour 13 becomes " 1" and 12 stays "12", which code A marks as pm.
    case 'E': return Format("%2d", date.Hour > 12 ? date.Hour - 12 : date.Hour);
    case 'H': return Format("%2d", date.Hour);
    case 'M': return Format("%02d", date.Minute);
    case 'S': return Format("%02d", date.Second);
    case 'Y': return Format("%2d", date.Year % 100);
    case 'Z': return Format("%4d", date.Year);
    // An unknown code stands for itself without the percent sign, so "%%" gives "%".
    default: return {code};
    }
}

} // namespace

std::string_view MonthOf(const TLanguage& language, const MDATE& date)
{
    return date.Month >= 1 && date.Month <= language.Months.size() ? language.Month(date.Month) : "???";
}

std::string BuildDate(const TLanguage& language, std::string_view format, const MDATE& date)
{
    std::string text;
    for (size_t at = 0; at < format.size(); ++at) {
        // The inner step moves on to the code and the loop then passes it. For 5 March "%D.%B"
        // gives " 5. 3". A percent sign at the very end has no code and is dropped.
        if (format[at] != '%')
            text += format[at];
        else if (++at < format.size())
            text += DateField(language, format[at], date);
    }
    return text;
}

CodedText HeaderDate(const TLanguage& language, const MDATE& date)
{
    return CodedText(BuildDate(language, language.Text(TextId::MessageDate).Bytes(), date));
}

CodedText AttributeWords(const TLanguage& language, const MessageFlags& flags)
{
    CodedText words;
    // No separator is added, so any blank between the words has to be part of the language's
    // texts. Without flags the result is empty.
    for (const auto& [flag, word] : FlagWords) {
        if (flags.*flag)
            words += language.Text(word);
    }
    return words;
}

MessageHeader WithAddressKludges(MessageHeader header, const TextLines& text, OriginLine origin)
{
    GatewayKludges gateway(header);
    for (const std::string_view line : text) {
        // The first origin line ends the scan, and what the kludges above it gave is kept except
        // for the sender's address.
        if (origin == OriginLine::GivesAddress && line.starts_with(OriginPrefix)) {
            SetSender(header, AddressInOrigin(line));
            break;
        }
        gateway.Take(line);
        // With both kludges found the rest of the text is not looked at, so an origin line further
        // down no longer counts.
        if (gateway.HasBoth())
            break;
    }
    return header;
}
