#pragma once

#include <string_view>

constexpr std::string_view ProductName = "Vandrel";
constexpr std::string_view ProductVersion = "2.99.39";
