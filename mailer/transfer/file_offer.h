#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// Positions travel as signed 32-bit numbers.
constexpr uint32_t MaxTransferSize = INT32_MAX;

// What a ZModem or Janus sender says about a file before it sends it.
struct FileOffer {
    std::string Name;
    uint32_t Size = 0;
    time_t Modified = 0; // 0 when the sender does not say
    unsigned Mode = 0;
};

// The name, a NUL, and the numbers as text.
std::string EncodeFileOffer(const FileOffer& offer);
// The name loses its directory and drive, and is still hostile text. The mode is not read.
FileOffer ParseFileOffer(std::string_view bytes);

// What follows the last slash, backslash or colon.
std::string_view BareName(std::string_view path);
