#pragma once

// The control characters that the transfer protocols use.
namespace ascii {

constexpr char SOH = 0x01;
constexpr char STX = 0x02;
constexpr char EOT = 0x04;
constexpr char ACK = 0x06;
constexpr char DLE = 0x10;
constexpr char XON = 0x11;
constexpr char XOFF = 0x13;
constexpr char NAK = 0x15;
constexpr char CAN = 0x18;
constexpr char SUB = 0x1A;

} // namespace ascii
