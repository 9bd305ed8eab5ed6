#include "msgbase/formats/addressing.h"

#include "records/support/format.h"
#include "records/support/text.h"

#include <array>
#include <optional>

namespace {

std::string_view ValueOf(std::string_view line, std::string_view keyword)
{
    return line.substr(1 + keyword.size());
}

// The numbers of "zone:net/node.point" or "zone:net/node", and nothing more, each of them within 16 bits.
// Every stored message gives its addresses so, and they are read here at a tenth of what the general
// reader takes, with the same result.
std::optional<StoredAddress> ReadPlainAddress(std::string_view text)
{
    constexpr size_t MostDigits = 5;
    constexpr std::string_view Separators = ":/.";
    std::array<uint16_t, 4> numbers{};
    size_t count = 0;
    for (;;) {
        uint32_t value = 0;
        size_t digits = 0;
        for (; digits < text.size() && IsDigit(text[digits]); ++digits) {
            if (digits == MostDigits)
                return std::nullopt;
            value = value * 10 + (text[digits] - '0');
        }
        if (digits == 0 || value > UINT16_MAX)
            return std::nullopt;
        numbers[count++] = static_cast<uint16_t>(value);
        text.remove_prefix(digits);
        if (text.empty())
            break;
        if (count == numbers.size() || text.front() != Separators[count - 1])
            return std::nullopt;
        text.remove_prefix(1);
    }
    if (count < 3)
        return std::nullopt;
    return StoredAddress{numbers[0], numbers[1], numbers[2], numbers[3]};
}

} // namespace

std::string FullAddressText(NetAddress address)
{
    using std::to_string;
    return to_string(address.Zone) + ':' + to_string(address.Net) + '/' + to_string(address.Node) + '.' +
           to_string(address.Point);
}

StoredAddress StoredAddress::From(std::string_view text)
{
    if (const auto plain = ReadPlainAddress(text))
        return *plain;
    const NetAddress address = ParseAddress(text);
    return {address.Zone, address.Net, address.Node, address.Point};
}

MessageRoute MessageRoute::Of(const MessageHeader& header)
{
    return {ParseAddress(header.FromAddress), ParseAddress(header.ToAddress)};
}

MessageRoute MessageRoute::FromIntlLine(std::string_view line)
{
    std::string_view rest = ValueOf(line, IntlKeyword);
    const NetAddress destination = ParseAddress(NextWord(rest));
    return {ParseAddress(NextWord(rest)).Boss(), destination.Boss()};
}

void MessageRoute::StoreIn(MessageHeader& header) const
{
    header.FromAddress = FullAddressText(Origin);
    header.ToAddress = FullAddressText(Destination);
}

std::string MessageRoute::IntlLine() const
{
    return Format("%c%s%s %s", KludgeMark, IntlKeyword, Destination.Boss().Text(), Origin.Boss().Text());
}

bool MessageRoute::TakePoint(std::string_view line)
{
    if (IsKludge(line, FromPointKeyword))
        Origin.Point = static_cast<uint16_t>(LeadingNumber(ValueOf(line, FromPointKeyword)));
    else if (IsKludge(line, ToPointKeyword))
        Destination.Point = static_cast<uint16_t>(LeadingNumber(ValueOf(line, ToPointKeyword)));
    else
        return false;
    return true;
}

TextLines MessageRoute::PointLines(const TextLines& text) const
{
    TextLines lines;
    for (const auto& [keyword, point] :
         {std::pair(FromPointKeyword, Origin.Point), {ToPointKeyword, Destination.Point}}) {
        if (point != 0 && KludgeValue(text, keyword).empty())
            lines.Add(Format("%c%s%u", KludgeMark, keyword, point));
    }
    return lines;
}

bool SameNetAndNode(NetAddress a, NetAddress b)
{
    return a.Net == b.Net && a.Node == b.Node;
}

void CompleteFromKludges(MessageHeader& header, MessageRoute stored, const TextLines& text)
{
    for (const std::string& line : text) {
        if (IsKludge(line, IntlKeyword)) {
            const MessageRoute intl = MessageRoute::FromIntlLine(line);
            if (SameNetAndNode(intl.Origin, stored.Origin))
                stored.Origin.Zone = intl.Origin.Zone;
            if (SameNetAndNode(intl.Destination, stored.Destination))
                stored.Destination.Zone = intl.Destination.Zone;
        } else if (IsKludge(line, "FLAGS ")) {
            header.Direct |= line.find("DIR") != std::string::npos;
        } else {
            stored.TakePoint(line);
        }
    }
    stored.StoreIn(header);
}

TextLines MissingAddressLines(const MessageHeader& header, const TextLines& text)
{
    MessageRoute route = MessageRoute::Of(header);
    const uint16_t knownZone = route.Origin.Zone != 0 ? route.Origin.Zone : route.Destination.Zone;
    for (NetAddress* address : {&route.Origin, &route.Destination}) {
        if (address->Net == 0)
            *address = {}; // a user of this system, or somebody on the Internet
        else if (address->Zone == 0)
            address->Zone = knownZone;
    }

    TextLines lines;
    if (knownZone != 0 && KludgeValue(text, IntlKeyword).empty())
        lines.Add(route.IntlLine());
    for (const std::string& line : route.PointLines(text))
        lines.Add(line);
    return lines;
}
