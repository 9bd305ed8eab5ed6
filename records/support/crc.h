#pragma once

// CRC-16/XMODEM and the reflected CRC-32. The caller supplies the running value; nothing is inverted here.

#include <array>
#include <cstdint>
#include <string_view>

extern const std::array<uint16_t, 256> crctab;
extern const std::array<uint32_t, 256> cr3tab;

constexpr uint32_t Crc32Start = 0xFFFFFFFF;

inline uint16_t Crc16(uint8_t byte, uint16_t crc)
{
    return static_cast<uint16_t>((crc << 8) ^ crctab[(crc >> 8) ^ byte]);
}

inline uint32_t Crc32(uint8_t byte, uint32_t crc)
{
    return (crc >> 8) ^ cr3tab[(crc ^ byte) & 0xFF];
}

uint16_t StringCrc16(std::string_view text, uint16_t crc = 0);

// With the default start value this is the key of users, tags and links in the stored files.
uint32_t StringCrc32(std::string_view text, uint32_t crc = Crc32Start);
