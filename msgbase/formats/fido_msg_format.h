#pragma once

// The stored message of FTS-0001: a file named after its number, with this header and then the text.

#include "msgbase/formats/addressing.h"

#include <optional>

struct FidoMsgHeader {
    FixedString<36> From, To;
    FixedString<72> Subject;
    FixedString<20> Date;
    le16 TimesRead, DestNode, OrigNode, Cost, OrigNet, DestNet;
    le16 DestZone, OrigZone, DestPoint, OrigPoint; // programs disagree on these, so kludges stand in for them
    le16 ReplyTo, Attribute, NextReply;

    static FidoMsgHeader Of(const MessageHeader& header);
    // Takes the flags and the reply links.
    void Update(const MessageHeader& header);
    // The addresses come out as "net/node".
    void CopyTo(MessageHeader& header) const;
    MessageRoute Route() const { return {{0, OrigNet, OrigNode}, {0, DestNet, DestNode}}; }

    // Whether this is the message whose NextReply is the export mark.
    bool HoldsMark() const;
};
static_assert(sizeof(FidoMsgHeader) == 190);

// The whole file of that message.
std::string MakeMarkMessage(uint16_t mark);

// The number in a name of digits and ".msg", in any case.
std::optional<uint32_t> NumberOfMsgFile(std::string_view name);
