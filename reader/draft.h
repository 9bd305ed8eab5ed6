#pragma once

#include "msgbase/msg_base.h"

#include <optional>

class TConfig;
struct ReaderArea;

enum class Quoting { None, Text, WithKludges };

// A message of the operator's before it is edited. Its header never has a flag but Local and Private.
struct Draft {
    static Draft New(const TConfig& config, const ReaderArea& area);
    // Nothing when that message of the area cannot be read.
    static std::optional<Draft> Reply(const TConfig& config, const ReaderArea& area, uint32_t number, Quoting quoting);

    // The greeting, the quotation, the tear line and, in an echo, the origin line.
    TextLines StartingText(const TConfig& config, const ReaderArea& area) const;
    [[nodiscard]] bool Store(const TConfig& config, const ReaderArea& area, const TextLines& text) const;

    MessageHeader Header; // all but the receiver
    std::string To;       // an Internet address may be longer than a header's field
    TextLines Quotation;
};
