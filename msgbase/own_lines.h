#pragma once

// The lines that this system adds to a message that is written here, be it by a caller, the operator or a
// robot, and the way of such a message into its base.

#include "msgbase/formats/addressing.h"

#include <optional>

class TConfig;
class TMsgBase;

// The system's first address in this zone, else its first of all, with the domain. Empty when it has none.
std::string OwnAddressText(const TConfig& config, uint16_t zone = 0);

// The time in seconds, or as much more as it takes to give no serial twice, on whichever line. The last one
// is kept in msgid.dat in the system directory.
uint32_t NextMsgIdSerial(const TConfig& config);

std::string OwnTearLine();
std::string OriginLineOf(std::string_view origin, std::string_view address);

struct EchoSignature {
    std::string IdAddress; // for the MSGID
    std::string Origin, OriginAddress;
};

// MSGID and PID, the text, an empty line, the tear line and the origin line.
TextLines AsEchoMail(const TConfig& config, const TextLines& text, const EchoSignature& signature);

// INTL between zones, FMPT and TOPT for points, MSGID and PID, and the text, for the addresses in the header.
// The PID names `program`, or else the board.
TextLines AsNetMail(const TConfig& config, const TextLines& text, const MessageHeader& header,
                    std::string_view program = {});

// Makes an Internet address the receiver. One that is too long for a base also becomes a first line "To:".
TextLines AsInternetMail(std::string_view address, MessageHeader& header, TextLines text);

// Local echomail: the system directory, which holds echotoss.log, and the tag of the message's area.
struct EchoMailArea {
    std::string SystemDirectory, Tag;
};

// The number of the new message, once it is on disk. Echomail is named for the next scan first.
std::optional<uint32_t> PostMessage(TMsgBase& base, const MessageHeader& header, const TextLines& lines,
                                    std::optional<EchoMailArea> echo = std::nullopt);
