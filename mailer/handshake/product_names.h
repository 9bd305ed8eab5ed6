#pragma once

#include <array>
#include <string_view>

// The names of FidoNet programs, by the product code that they send.
extern const std::array<std::string_view, 0xE3> ProductNames;
