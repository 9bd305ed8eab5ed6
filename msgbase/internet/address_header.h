#pragma once

#include <string>
#include <string_view>

// Splits an Internet address header, "jo@host (Jo Smith)" or "Jo Smith <jo@host>", into its name and its
// address. What the header does not give keeps its value. The header may be one of the two strings.
void ParseAddress(std::string_view header, std::string& name, std::string& address);

// Not so a FidoNet address with its domain, which has an at sign too.
bool IsInternetAddress(std::string_view address);
