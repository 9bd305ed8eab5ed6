#pragma once

// FidoNet addresses as messages carry them: in header fields, and in the INTL, FMPT and TOPT lines that
// supply the zones and points for which the older formats have no field.

#include "msgbase/message_header.h"
#include "msgbase/message_text.h"
#include "records/config/address.h"

constexpr std::string_view IntlKeyword = "INTL ";
constexpr std::string_view FromPointKeyword = "FMPT ";
constexpr std::string_view ToPointKeyword = "TOPT ";

// "zone:net/node.point", also with point 0.
std::string FullAddressText(NetAddress address);

// An address in a stored header.
struct StoredAddress {
    le16 Zone, Net, Node, Point;

    static StoredAddress From(std::string_view text);
    std::string Text() const { return FullAddressText({Zone, Net, Node, Point}); }
};

// The two ends of a message.
struct MessageRoute {
    NetAddress Origin, Destination;

    static MessageRoute Of(const MessageHeader& header);
    static MessageRoute FromIntlLine(std::string_view line);

    void StoreIn(MessageHeader& header) const;
    std::string IntlLine() const;
    // Takes the point from an FMPT or TOPT line. False for any other line.
    bool TakePoint(std::string_view line);
    // The FMPT and TOPT lines that the route needs and `text` lacks.
    TextLines PointLines(const TextLines& text = {}) const;
};

bool SameNetAndNode(NetAddress a, NetAddress b);

// Sets the addresses, and Direct, from what a *.MSG or Hudson header holds and from the kludges of its text.
void CompleteFromKludges(MessageHeader& header, MessageRoute stored, const TextLines& text);
// The lines that `text` lacks for CompleteFromKludges to arrive at the addresses of `header`.
TextLines MissingAddressLines(const MessageHeader& header, const TextLines& text);
