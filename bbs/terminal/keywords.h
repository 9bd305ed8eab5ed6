#pragma once

#include <string>
#include <string_view>

// The display codes that a keyword list of a .mec file stands for. `list` is what the brackets hold:
// "yellow on blue", "locate 10 5". An unknown keyword stands for nothing.
std::string TranslateKeyword(std::string_view list);
