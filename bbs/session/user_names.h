#pragma once

// The rules for the names of a new user. Private mail belongs to whoever has its name as name or alias, and a
// mailbox is a directory and a mail address, so none of the three may be shared.

#include <string>
#include <string_view>

class TConfig;

constexpr size_t MinNameLength = 3, MaxNameLength = 35;

// Whether this is, in any case, the name or the alias of a user other than the one called `except`.
bool NameInUse(const TConfig& cfg, std::string_view name, std::string_view except = {});

// "jsmith" for John Smith, or "jsmith2" when that is taken. It holds nothing but a to z and digits.
std::string NewMailBox(const TConfig& cfg, std::string_view name);
