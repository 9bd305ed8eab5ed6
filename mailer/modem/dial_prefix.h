#pragma once

#include <string>
#include <string_view>

// Rewrites a phone number by the first line of `rules`, the text of cost.cfg, that fits it:
//
//     Prefix 1-555- /      drops a prefix
//     Prefix 39- 0039-     replaces one
//     Prefix - 0           fits every number, and puts a 0 in front
std::string TranslatePrefix(std::string_view number, std::string_view rules);
