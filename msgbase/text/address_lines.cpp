/*
 * Cuts addresses out of origin lines and MSGID kludges as views into the line given, which must
 * outlive them, and copies those of gateway kludges into a header.
 */
#include "msgbase/text/address_lines.h"

#include "msgbase/internet/address_header.h"
#include "msgbase/message_text.h"
#include "records/support/text.h"

std::string_view AddressInOrigin(std::string_view line)
{
    if (line.starts_with(OriginPrefix))
        line.remove_prefix(OriginPrefix.size());
    line = TrimRight(line, " )");
    // " * Origin: Some BBS (2:280/464)" gives "2:280/464". With neither blank nor parenthesis
    // left, npos + 1 wraps to 0 and the whole line is taken.
    return line.substr(line.find_last_of("( ") + 1);
}

std::string_view AddressInMsgId(std::string_view line)
{
    constexpr std::string_view Keyword = "MSGID: ";
    if (!IsKludge(line, Keyword))
        return {};
    line.remove_prefix(1 + Keyword.size());
    const std::string_view word = NextWord(line, " ");
    return word.find(':') != word.npos && word.find('/') != word.npos ? word : std::string_view();
}

void SetSender(MessageHeader& header, std::string_view address)
{
    header.FromAddress = address;
    header.ToAddress.clear();
}

void GatewayKludges::Take(std::string_view line)
{
    // Each party is handed the other, since a kludge for one clears the other's stored address
    // until that one's own kludge has been seen.
    From.Take(line, To);
    To.Take(line, From);
}

void GatewayKludges::Party::Take(std::string_view line, Party& other)
{
    if (!IsKludge(line, Keyword))
        return;
    std::string name = Name.Str(), address;
    ParseAddress(line.substr(1 + Keyword.size()), name, address);
    Name = name;
    Address = address;
    Seen = true;
    // The stored address is the gateway's.
    if (!other.Seen)
        other.Address.clear();
}
