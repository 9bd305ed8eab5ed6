#pragma once

// How an echomail message that is written here names this system.

#include <string>

class TConfig;
struct MESSAGE;

// The area's own origin text, else its choice among the lines of origin.txt, else the system's name.
// At most 63 characters.
std::string GetOrigin(const TConfig& config, const MESSAGE& area);

// The area's own address, else the system's first. Empty when there is neither.
std::string OwnAddressIn(const TConfig& config, const MESSAGE& area);
