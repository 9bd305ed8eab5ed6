#pragma once

#include <optional>
#include <string>
#include <string_view>

class TEmbedded;

struct DisplaySource {
    std::string Contents;
    bool MecFile = false;
};

// Finds and reads the form of a display file that suits the caller's terminal. It looks for the name as it
// stands, then in the language's directory, then in the board's.
std::optional<DisplaySource> OpenFile(std::string_view name, const TEmbedded& terminal);

// The next paragraph of the display file "quotes", each line with CR and LF. quotes.dat keeps the place, so
// that all callers share one round.
std::string NextQuotation(const TEmbedded& terminal);
