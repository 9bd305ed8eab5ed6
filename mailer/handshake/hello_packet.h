#pragma once

// The packet with which each side of a YooHoo handshake (FTS-0006) introduces itself.

#include "mailer/handshake/greeting.h"

#include <ctime>

class TConfig;

constexpr size_t HelloPasswordLength = 8;

struct HELLO {
    le16 Signal, HelloVersion;
    le16 ProductCode, MajorVersion, MinorVersion;
    FixedString<60> SystemName;
    FixedString<20> SysopName;
    le16 Zone, Net, Node, Point;
    FixedString<HelloPasswordLength> Password; // may fill its field
    uint8_t Reserved[4]{};
    le16 MailFiles, OtherFiles; // these counts and the transaction number are only used by this product
    le16 Capabilities;
    le32 Transaction;
    le32 MailBytes, OtherBytes;
};
static_assert(sizeof(HELLO) == 128);

HELLO BuildHello(const TConfig& cfg, std::string_view password, const Traffic& waiting, time_t now);
Greeting ParseHello(const HELLO& hello);
