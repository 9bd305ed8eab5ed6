/*
 * Translates between the full addresses of a message and the pieces that older formats store. On
 * reading, CompleteFromKludges starts from the route in a stored header and adds zones and points
 * from the control lines. On writing, MissingAddressLines goes the other way and yields the
 * control lines that the text does not have yet.
 */
#include "msgbase/formats/addressing.h"

#include "records/support/format.h"
#include "records/support/text.h"

namespace {

std::string_view ValueOf(std::string_view line, std::string_view keyword)
{
    // The 1 skips the kludge mark. The line must already be known to start with the mark and this
    // keyword, since substr throws when it is shorter.
    return line.substr(1 + keyword.size());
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
    // The destination comes first in an INTL line, so it must be taken from `rest` before the
    // origin.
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
        // Point 0 needs no line, and a line that the text already has is not repeated.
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
            // INTL supplies a zone only where its net and node match the stored ones. A stored
            // 0:5020/100 becomes 2:5020/100 through an INTL origin of 2:5020/100, but an INTL
            // origin of 2:5020/1 changes nothing.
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
    // Stored only after the last line, so the order of the kludges does not matter.
    stored.StoreIn(header);
}

TextLines MissingAddressLines(const MessageHeader& header, const TextLines& text)
{
    MessageRoute route = MessageRoute::Of(header);
    // One known zone serves both ends: with an origin in zone 2 and a destination of net 5030
    // without a zone, the destination gets zone 2. It is picked before the loop, which may clear
    // an address along with its zone.
    const uint16_t knownZone = route.Origin.Zone != 0 ? route.Origin.Zone : route.Destination.Zone;
    for (NetAddress* address : {&route.Origin, &route.Destination}) {
        if (address->Net == 0)
            *address = {}; // a user of this system, or somebody on the Internet
        else if (address->Zone == 0)
            address->Zone = knownZone;
    }

    TextLines lines;
    // With no zone known at either end, an INTL line would have nothing to add, so none is made.
    if (knownZone != 0 && KludgeValue(text, IntlKeyword).empty())
        lines.Add(route.IntlLine());
    for (const std::string& line : route.PointLines(text))
        lines.Add(line);
    return lines;
}
