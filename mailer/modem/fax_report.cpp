#include "mailer/modem/fax_report.h"

#include "records/support/text.h"

namespace {

constexpr size_t MaxIdLength = 49;

int NumberIn(std::string_view text)
{
    return static_cast<int>(LeadingNumber(text));
}

} // namespace

void FaxReport::parse_text_response(std::string_view line)
{
    std::string_view value;
    const auto is = [&](std::string_view name) {
        value = line.substr(std::min(line.size(), name.size() + 1));
        return StartsWithNoCase(line, name);
    };

    if (is("+FCON")) {
        Connected = true;
    } else if (is("OK")) {
        OkSeen = true;
    } else if (is("CONNECT")) {
        ConnectSeen = true;
    } else if (is("NO CARRIER") || is("ERROR")) {
        Failed = true;
    } else if (is("+FDCS") || is("+FCS")) {
        for (int& number : Session)
            number = NumberIn(NextWord(value, ","));
    } else if (is("+FHNG") || is("+FHS")) {
        Hangup = NumberIn(value);
    } else if (is("+FPTS") || is("+FPS")) {
        PageStatus = NumberIn(value);
    } else if (is("+FTSI") || is("+FTI")) {
        RemoteId = value.substr(0, MaxIdLength);
    } else if (is("+FET")) {
        PostPage = NumberIn(value);
    }
}
