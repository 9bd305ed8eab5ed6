#pragma once

#include "records/caller/text_id.h"
#include "records/support/coded_text.h"

#include <span>

struct BuiltInText {
    TextId Id;
    std::string_view Keyword; // empty: no language file can replace the text
    CodedText Text;
};

std::span<const BuiltInText> BuiltInTexts();
