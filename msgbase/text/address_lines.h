#pragma once

// The lines of a text that name its sender or its receiver better than the header does. Anyone can write them,
// so they never decide whose message it is.

#include "msgbase/message_header.h"

constexpr std::string_view OriginPrefix = " * Origin: ";

// The last word of an origin line, with or without its parentheses.
std::string_view AddressInOrigin(std::string_view line);
// Empty unless the line is a MSGID kludge with a FidoNet address.
std::string_view AddressInMsgId(std::string_view line);

// For a message whose stored addresses are only those of its last hop.
void SetSender(MessageHeader& header, std::string_view address);

// Takes the names and addresses from a gateway's From and To kludges into a header.
class GatewayKludges {
public:
    explicit GatewayKludges(MessageHeader& header) :
        From{"From: ", header.From, header.FromAddress}, To{"To: ", header.To, header.ToAddress}
    {
    }

    // Passes over any other line.
    void Take(std::string_view line);
    bool HasBoth() const { return From.Seen && To.Seen; }

private:
    struct Party {
        std::string_view Keyword;
        FixedString<64>&Name, &Address;
        bool Seen = false;

        void Take(std::string_view line, Party& other);
    };

    Party From, To;
};
