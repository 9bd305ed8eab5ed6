#include "msgbase/internet/internet_message.h"
#include "tests/support/fixtures.h"

TEST(InternetMessage, ADateTakesWhatItLacksFromAnother)
{
    const MDATE other{9, 9, 2020, 9, 9, 9};
    const std::pair<std::string_view, MDATE> cases[] = {
        {"Tue, 14 May 1996 10:05:33 +0200", {14, 5, 1996, 10, 5, 33}},
        {"14 MAY 96 10:05", {14, 5, 1996, 10, 5, 9}},
        {"1 January 79 100533", {1, 1, 2079, 10, 5, 33}},
        {"3 Mai", {3, 9, 2020, 9, 9, 9}},
        {"", other},
    };
    for (const auto& [text, date] : cases)
        EXPECT_EQ(ParseInternetDate(text, other), date) << text;
}

TEST(InternetMessage, AnEnvelopeGetsABareAddressOrNone)
{
    for (const auto* text : {"jo@host", "Jo <jo@host>", "<jo@host>", "jo@host (Jo)", "\"Jo (work)\" <jo@host>"})
        EXPECT_EQ(EnvelopeAddress(text), "jo@host") << text;
    for (const auto* text : {"", "Jo Smith@host", "jo@host> SIZE=1", "jo@host\r\nRCPT TO:<x@y>", "<<jo@host>"})
        EXPECT_EQ(EnvelopeAddress(text), std::nullopt) << text;
}
