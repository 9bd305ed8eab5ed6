#pragma once

#include <cstdint>
#include <optional>

class TMsgBase;

// Lists the base's messages with the bar on `current`, and returns the number of the one picked.
std::optional<uint32_t> CMessageListDlg(TMsgBase& base, uint32_t current);
