/*
 * Drives TModem over a pseudo-terminal and checks how it reads modem lines, sends commands and
 * chooses what to dial. Hears goes from line to response, Dials from a target to the bytes sent.
 * Node records, flag records, a raw nodelist with its index and cost.cfg supply the numbers, and
 * TranslatePrefix rewrites them before they are dialled. CheckCallee gives its verdict on a target
 * without sending anything.
 */
#include "mailer/modem/dial_prefix.h"
#include "mailer/modem/modem.h"
#include "records/nodes/node_flags.h"
#include "records/nodes/nodes.h"
#include "tests/support/pty.h"

#include <ranges>

namespace {

TConfig LineSettings()
{
    TConfig cfg;
    cfg.Default();
    cfg.ModemPort = Pty::Link;
    cfg.NodelistPath = "./";
    cfg.RingMessage = "RING 1";
    return cfg;
}

struct Modem : testing::Test {
    // Runs after the members are built, so the pseudo-terminal exists before the driver opens its
    // port.
    void SetUp() override { ASSERT_TRUE(Driver.Initialize()); }

    ModemResponse Hears(std::string_view text)
    {
        Port.Send(text);
        return Driver.GetResponse();
    }

    // Drops the result of Poll, so a target that was not dialled shows up as an empty string.
    std::string Dials(std::string_view target)
    {
        Driver.Poll(target);
        return Port.Take();
    }

    TestClock Clock;
    Pty Port;
    const TConfig Cfg = LineSettings();
    MemoryLog Log;
    TModem Driver{Cfg, Log, true};
};

TEST_F(Modem, TurnsLinesIntoResponses)
{
    using enum ModemResponse;
    // The cases share one driver and their order matters: "ri" stays buffered until the next case
    // completes it to "ring 1", with the control and high bytes dropped. A bare RING gives None
    // because the configured ring message is "RING 1". The 64 x characters overflow the line, yet
    // the BUSY behind them is still recognised.
    const std::pair<std::string, ModemResponse> cases[] = {
        {"ATZ\r\r\nok\r", Ok},
        {"\nERROR\r", Error},
        {"RING\r", None},
        {"ri", None},
        {"ng\x01\xFF 1\r", Ring},
        {"+FCON\r", Fax},
        {"NO CARRIER\r", NoConnection},
        {std::string(64, 'x') + "BUSY\r", NoConnection},
        {"connect\r", Connect},
    };
    for (const auto& [text, response] : cases)
        EXPECT_EQ(Hears(text), response) << text;
    // A CONNECT without a number counts as 300.
    EXPECT_EQ(Driver.Speed, 300u);

    EXPECT_EQ(Hears("CONNECT 2400/ARQ\r\n**EMSI"), Connect);
    EXPECT_EQ(Driver.Speed, 2400u);
    // Reading stops at the carriage return, so the first bytes of the remote's handshake stay in
    // the serial buffer for the session code.
    EXPECT_EQ(Driver.Serial.PeekBytes(), "\n**EMSI");
    EXPECT_EQ(Log.Text, "+Ring 1\n++fcon\n+No Carrier\n+Busy\n+Connect\n+Connect 2400/Arq\n");
    EXPECT_EQ(Port.Take(), "");
}

TEST_F(Modem, AsAnEmulationEchoesAndAnswersOnlyCommands)
{
    Driver.Emulation = true;
    EXPECT_EQ(Hears("+++ATH\r \rhello\r"), ModemResponse::None);
    EXPECT_EQ(Port.Take(), "");
    EXPECT_EQ(Hears("atz\r"), ModemResponse::None);
    EXPECT_EQ(Port.Take(), "atz\r\r\nOK\r\n");
    EXPECT_EQ(Hears("ATDT555\r"), ModemResponse::Connect);
    EXPECT_EQ(Port.Take(), "ATDT555\r\r\nCONNECT 19200\r\n");
}

TEST_F(Modem, PacesACommand)
{
    // The tilde and the backquote are not sent, the bar becomes a carriage return, and another one
    // is added at the end. The pauses add up to 90 on the test clock.
    Driver.SendCommand("~+++`AT|ATH");
    EXPECT_EQ(Port.Take(), "+++AT\rATH\r");
    EXPECT_EQ(Clock.Elapsed(), 10 + 50 + 10 + 10 + 10);
}

TEST_F(Modem, DialsANodeByItsOwnCommandOrThatOfItsFlags)
{
    TNodeFlags flags;
    flags.Flags = "ISDN";
    flags.Command = "ATDI%s";
    flags.Add();
    ASSERT_TRUE(flags.Save());
    // Node 1 has neither a command nor a flag with one and gets the default ATDT. Node 2 gets the
    // command of its ISDN flag. Node 3 has that flag too, but its own command wins.
    for (const auto& [address, command, nodeFlags] :
         {std::tuple("2:1/1", "", "CM"), {"2:1/2", "", "CM,ISDN"}, {"2:1/3", "ATX3|ATDP%s", "ISDN"}}) {
        TNodes node;
        node.Address = address;
        node.Phone = "+39-555";
        node.DialCommand = command;
        node.NodelistFlags = nodeFlags;
        ASSERT_TRUE(node.Add());
    }
    // The plus sign is dropped before the rule is applied, so +39-555 becomes 39-555 and then
    // 0555.
    PutFile("cost.cfg", "Prefix 39- 0\r\n");

    EXPECT_EQ(Dials("2:1/1"), "ATDT0555\r");
    EXPECT_EQ(Dials("2:1/2"), "ATDI0555\r");
    EXPECT_EQ(Dials("2:1/3"), "ATX3\rATDP0555\r");
    EXPECT_EQ(Dials("+39-1"), "ATDT01\r");
}

TEST_F(Modem, FindsNothingToDialForANodeWithoutANumber)
{
    TNodes node;
    node.Address = "2:1/1";
    ASSERT_TRUE(node.Add());
    for (const std::string_view target : {"2:1/1", "2:1/4", "+", ""}) {
        EXPECT_EQ(CheckCallee(Cfg, target), DialResult::NoNumber) << target;
        EXPECT_EQ(Driver.Poll(target), DialResult::NoNumber) << target;
    }
    EXPECT_EQ(Port.Take(), "");
    EXPECT_EQ(Log.Text, "") << "how often to say so is the caller's choice";
    EXPECT_EQ(CheckCallee(Cfg, "+1"), DialResult::Dialled);
}

TEST_F(Modem, DoesNotDialAPrivateNodeNorOneThatIsDownOrHeld)
{
    PutFile("list", "Host,1,Net,Here,Ann,1-555,9600\n"
                    "Pvt,2,Private,There,Bob,-Unpublished-,9600\n"
                    "Down,3,Gone,There,Cy,1-556,9600\n"
                    "Hold,4,Away,There,Di,1-557,9600\n"
                    ",5,Online,There,Ed,000-65-218-223-109,9600\n");
    // The list has no zone line, so the zone 2 in the addresses comes from this index.
    PutFile("nodes.idx", std::string(AsBytes(NODESIDX{FixedString<14>("list"), 1})) += AsBytes(NODESIDXREC{2, 1}));
    TNodes node;
    node.Address = "2:1/3";
    node.Phone = "1-600"; // the nodelist's word holds over the operator's number
    ASSERT_TRUE(node.Add());

    // The first seven targets must be the ones that are not dialled, because the loop over Poll
    // takes exactly seven. A new case of that kind goes before the last two and raises that count.
    const std::pair<std::string_view, DialResult> cases[] = {
        {"2:1/2", DialResult::NoNumber},
        {"2:1/3", DialResult::Down},
        {"2:1/4", DialResult::Held},
        {"-Unpublished-", DialResult::NoNumber},
        {"PVT", DialResult::NoNumber},
        {"2:1/5", DialResult::NoNumber},
        {"000-65-218-223-109", DialResult::NoNumber},
        {"0001-555", DialResult::Dialled},
        {"2:1/0", DialResult::Dialled},
    };
    for (const auto& [target, result] : cases)
        EXPECT_EQ(CheckCallee(Cfg, target), result) << target;
    for (const auto& [target, result] : cases | std::views::take(7))
        EXPECT_EQ(Driver.Poll(target), result) << target;
    EXPECT_EQ(Port.Take(), "");
}

TEST_F(Modem, DoesNotDialANodelistNumberThatHoldsACommand)
{
    PutFile("list", "Host,1,Net,Here,Ann,1-555,9600\n,2,Evil,There,Eve,1|ATS0=1,9600\n");
    PutFile("nodes.idx", std::string(AsBytes(NODESIDX{FixedString<14>("list"), 1})) += AsBytes(NODESIDXREC{2, 1}));
    EXPECT_EQ(Dials("2:1/0"), "ATDT1-555\r");
    // CheckCallee does not look for command characters, so it still says Dialled. Poll refuses,
    // because the bar in 1|ATS0=1 would end the dial command and start a second one.
    EXPECT_EQ(CheckCallee(Cfg, "2:1/2"), DialResult::Dialled);
    EXPECT_EQ(Driver.Poll("2:1/2"), DialResult::Refused);
    EXPECT_EQ(Port.Take(), "");
    EXPECT_TRUE(Log.Has("!The nodelist's number for 2:1/2"));
}

TEST(DialPrefix, TheFirstLineThatFitsDecides)
{
    // The keyword is case-sensitive, so the first line is skipped and 1-555-0123 reaches the
    // third, where a slash means an empty replacement. The 2- rule has no replacement and leaves
    // 2-1 as it is, ahead of the lone dash that fits any number. That dash puts a 0 before 3-1, so
    // the last line is not reached.
    const std::string_view rules =
        "prefix 1- 9\nPrefix\nPrefix 1-555- /\nPrefix  2-\nPrefix - 0 ignored\nPrefix 3- 4\n";
    EXPECT_EQ(TranslatePrefix("1-555-0123", rules), "0123");
    EXPECT_EQ(TranslatePrefix("2-1", rules), "2-1");
    EXPECT_EQ(TranslatePrefix("3-1", rules), "03-1");
}

} // namespace
