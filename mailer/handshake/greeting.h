#pragma once

#include "records/config/address.h"

#include <optional>

// What a mail system can do. The bits are those of the hello packet.
namespace Capability {
constexpr uint16_t Basic = 0x0001;
constexpr uint16_t ZedZip = 0x0004; // ZModem
constexpr uint16_t ZedZap = 0x0008; // ZModem with 8 KB blocks
constexpr uint16_t Janus = 0x0010;
constexpr uint16_t FileRequests = 0x8000;
} // namespace Capability

constexpr uint16_t OwnProductCode = 0x4E;

// What one system holds for another. Mail is packets and bundles.
struct Traffic {
    uint32_t MailFiles = 0, MailBytes = 0;
    uint32_t OtherFiles = 0, OtherBytes = 0;
};

// What the remote says about itself, in either kind of handshake. None of it is checked yet.
struct Greeting {
    TAddress Addresses;
    std::string Password;
    uint16_t Capabilities = 0;
    std::string System, Sysop, Location, Program;
    std::optional<std::string> Transaction;
    std::optional<Traffic> Waiting;
};
