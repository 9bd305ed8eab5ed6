/*
 * Builds the lookup tables of a 16-bit and a 32-bit CRC at compile time and runs whole strings
 * through them. The 32-bit sum takes eight bytes a step and leaves the rest, at most seven, to the
 * byte-wise step.
 */
#include "records/support/crc.h"

namespace {

constexpr std::array<uint16_t, 256> MakeCrc16Table()
{
    std::array<uint16_t, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        unsigned crc = byte << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc << 1) ^ (crc & 0x8000 ? 0x1021 : 0);
        table[byte] = static_cast<uint16_t>(crc);
    }
    return table;
}

// Table n holds the CRC of a byte followed by n zero bytes, which lets one step take a whole slice.
constexpr size_t SliceSize = 8;
constexpr auto Crc32Slices = [] {
    std::array<std::array<uint32_t, 256>, SliceSize> tables{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t crc = byte;
        // The value carries over from one table to the next, since eight more shifts add one zero
        // byte.
        for (auto& table : tables) {
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320 : 0);
            table[byte] = crc;
        }
    }
    return tables;
}();

} // namespace

constinit const std::array<uint16_t, 256> crctab = MakeCrc16Table();
constinit const std::array<uint32_t, 256> cr3tab = Crc32Slices[0];

uint16_t StringCrc16(std::string_view text, uint16_t crc)
{
    for (const char byte : text)
        crc = Crc16(byte, crc);
    return crc;
}

uint32_t StringCrc32(std::string_view text, uint32_t crc)
{
    for (; text.size() >= SliceSize; text.remove_prefix(SliceSize)) {
        uint32_t next = 0;
#pragma GCC unroll 8
        // The first byte has seven behind it, so it uses table 7. After four bytes the old CRC is
        // shifted out to zero.
        for (size_t i = 0; i < SliceSize; ++i, crc >>= 8)
            next ^= Crc32Slices[SliceSize - 1 - i][(crc ^ text[i]) & 0xFF];
        crc = next;
    }
    for (const char byte : text)
        crc = Crc32(byte, crc);
    return crc;
}
