/*
 * Runs tables of header text from Internet mail through the functions that turn it into dates,
 * envelope addresses, sender names and kludge lines. The cases share nothing, and most pair an
 * input with its expected result, so a new rule is usually one more row.
 */
#include "msgbase/internet/internet_message.h"
#include "tests/support/fixtures.h"

TEST(InternetMessage, ADateTakesWhatItLacksFromAnother)
{
    // Its values appear in no readable case, so a borrowed field shows: "14 MAY 96 10:05" has no
    // seconds and gets 9, and the unknown month of "3 Mai" becomes 9.
    const MDATE other{9, 9, 2020, 9, 9, 9};
    const std::pair<std::string_view, MDATE> cases[] = {
        {"Tue, 14 May 1996 10:05:33 +0200", {14, 5, 1996, 10, 5, 33}},
        {"14 MAY 96 10:05", {14, 5, 1996, 10, 5, 9}},
        {"1 January 79 100533", {1, 1, 2079, 10, 5, 33}},
        {"3 Mai", {3, 9, 2020, 9, 9, 9}},
        {"", other},
        // What is no date at all takes none of its fields.
        {"1996-05-14 10:05:33", other},
        {"Tue, 32 May 1996 10:05:33", other},
        {"31 Feb 1996", other},
        {"14 May 1996 25:05:33", other},
        {"14 May 1969", other},
    };
    for (const auto& [text, date] : cases)
        EXPECT_EQ(ParseInternetDate(text, other), date) << text;
}

TEST(InternetMessage, AnEnvelopeGetsABareAddressOrNone)
{
    for (const auto* text : {"jo@host", "Jo <jo@host>", "<jo@host>", "jo@host (Jo)", "\"Jo (work)\" <jo@host>"})
        EXPECT_EQ(EnvelopeAddress(text), "jo@host") << text;
    // A space, a stray bracket or a line break inside the address must give no address, or the
    // text could add parameters or a second command to the envelope.
    for (const auto* text : {"", "Jo Smith@host", "jo@host> SIZE=1", "jo@host\r\nRCPT TO:<x@y>", "<<jo@host>"})
        EXPECT_EQ(EnvelopeAddress(text), std::nullopt) << text;
}

TEST(InternetMessage, ASenderThatDoesNotFitKeepsItsAddress)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Jo <jo@host>", "Jo <jo@host>"},
        {"=?UTF-8?B?SsO2cmcgTcO8bGxlcg==?= <joerg@example.org>", "joerg@example.org"},
        {"joerg@example.org (Joerg Mueller of the far north)", "joerg@example.org"},
        {"A name that is much too long and has no address", "A name that is much too long and has no address"},
    };
    for (const auto& [header, sender] : cases)
        EXPECT_EQ(SenderWithin(header, 35), sender) << header;
}

TEST(InternetMessage, TextFromOutsideSteersNoMail)
{
    const std::pair<std::string_view, std::string_view> headers[] = {
        {"Subject: Hi", "\1Subject: Hi"},
        {"X-FTN-MSGID: 2:1/1 1", "\1X-FTN-MSGID: 2:1/1 1"},
        {"MSGID: 2:1/1 1", "\1X-MSGID: 2:1/1 1"},
        {"INTL 2:1/2 2:1/1", "\1X-INTL 2:1/2 2:1/1"},
        {"X-Tid: a\1PATH: 1/1", "\1X-Tid: a PATH: 1/1"},
    };
    for (const auto& [line, kludge] : headers)
        EXPECT_EQ(AsOutsidersHeader(line), kludge) << line;

    const std::pair<std::string, std::string_view> lines[] = {
        {"\1FLAGS DIR KFS", "@FLAGS DIR KFS"}, {"SEEN-BY: 1/1", " SEEN-BY: 1/1"}, {"a \1b", "a @b"},
        {" SEEN-BY: 1/1", " SEEN-BY: 1/1"},    {"AREA:OTHER", "AREA:OTHER"},
    };
    // Taken by value because ShowControls changes the string in place.
    for (auto [line, shown] : lines) {
        ShowControls(line);
        EXPECT_EQ(line, shown);
    }
}
