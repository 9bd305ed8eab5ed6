#pragma once

// The fixed bytes and sequences with which mail systems find each other.

#include <cstdint>
#include <string_view>

namespace Emsi {
constexpr std::string_view Inquiry = "**EMSI_INQC816\r";
constexpr std::string_view Request = "**EMSI_REQA77E\r";
constexpr std::string_view DoubleAck = "**EMSI_ACKA490\r**EMSI_ACKA490\r";
constexpr std::string_view Nak = "**EMSI_NAKEEC3\r";
constexpr std::string_view LoginRequest = "**EMSI_IRQ8E08\r";
} // namespace Emsi

namespace WaZoo {
constexpr uint8_t Enq = 0x05;
constexpr uint8_t Ack = 0x06;
constexpr uint8_t HelloStart = 0x1F;
constexpr uint8_t Garbled = '?';
constexpr uint8_t Tsync = 0xAE; // invites an FTS-0001 session; some mailers wake up only on this
constexpr uint8_t YooHoo = 0xF1;
} // namespace WaZoo

// Each side listens this long between its invitations, and invites this often.
constexpr int ListenSeconds = 4;
constexpr int DetectionCycles = 5;
