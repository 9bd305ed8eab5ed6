#pragma once

#include <cstdint>

// How the messages of an area are kept. The numbers are stored in the configuration and the area records.
enum class StorageType : uint16_t {
    Jam = 0,
    Squish = 1,
    Newsgroup = 2,
    Msg = 3, // one file for each message
    Adept = 4,
    Hudson = 5,
    PassThrough = 7,
};
