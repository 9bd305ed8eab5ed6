/*
 * Checks the Telnet layer, which splits the host's bytes into text for the caller and answers for
 * the host, whatever the cut between two reads.
 */
#include "bbs/internet/telnet_protocol.h"

#include "tests/support/fixtures.h"

namespace {

// The macros are separate literals joined by the compiler, so a digit after an escape can't become
// part of it. Samples with "\0" need the s suffix, or they would end there.
#define IAC "\xff"
#define DONT IAC "\xfe"
#define DO IAC "\xfd"
#define WONT IAC "\xfc"
#define WILL IAC "\xfb"
#define SB IAC "\xfa"
#define SE IAC "\xf0"

TEST(Telnet, TheHostsBytesMeanTheSameWhereverTheyAreCut)
{
    const struct {
        std::string FromHost, ToCaller, ToHost;
    } cases[] = {
        {"A\nB" IAC IAC IAC "\xf9.", "A\n\rB\xff.", ""},
        {WILL "\1" WILL "\0" DO "\1" DO "\3" DONT "\0" WONT "\3"s, "", ""},
        {WILL "\3" WONT "\5" DO "\5" DONT "\6", "", DONT "\3" DONT "\5" WONT "\5" WONT "\6"},
        {WILL "\5" WONT "\5" WILL "\5" DO "\30" DO "\30" DO "\7" DONT "\7", "", DONT "\5" WILL "\30" WONT "\7"},
        {WILL "\1" WONT "\1" WILL "\1" WILL "\1", "", DO "\1"},
        {SB "\30\1" SE "x", "x", SB "\30\0VT100" SE ""s},
        {SB "\47\1hidden" IAC IAC "\xf0too" SE "x", "x", ""},
    };
    for (const auto& [fromHost, toCaller, toHost] : cases) {
        for (size_t cut = 0; cut < fromHost.size(); ++cut) {
            TelnetProtocol protocol;
            // Opening has already requested options 1 and 0, so the host's WILL for them is a
            // confirmation and gets no answer. A WILL after a WONT is a new offer and gets one DO.
            EXPECT_EQ(protocol.Opening(), DO "\1" DO "\0"s);
            const auto first = protocol.FromHost(fromHost.substr(0, cut));
            const auto second = protocol.FromHost(fromHost.substr(cut));
            EXPECT_EQ(first.ToCaller + second.ToCaller, toCaller);
            EXPECT_EQ(first.ToHost + second.ToHost, toHost);
        }
    }
}

} // namespace
