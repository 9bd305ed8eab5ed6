#pragma once

#include <cstdint>

// What a menu item, a message area or a file area asks of a user. This is the system's one test of level,
// flags and deny flags. The user is any record with a Level and Flags; a user's own deny flags play no part.
struct AccessRule {
    uint16_t Level = 0;
    uint32_t Flags = 0;     // the user must have all of these
    uint32_t DenyFlags = 0; // and none of these

    constexpr bool AdmitsLevel(uint16_t level) const { return level >= Level; }
    constexpr bool AdmitsFlags(uint32_t flags) const { return (flags & Flags) == Flags && (flags & DenyFlags) == 0; }
    constexpr bool Admits(const auto& user) const { return AdmitsLevel(user.Level) && AdmitsFlags(user.Flags); }
};
