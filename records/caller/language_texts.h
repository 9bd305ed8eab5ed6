#pragma once

#include "records/caller/text_id.h"

#include <span>
#include <string_view>

struct BuiltInText {
    TextId Id;
    std::string_view Keyword; // empty: no language file can replace the text
    std::string_view Text;
};

std::span<const BuiltInText> BuiltInTexts();
