/*
 * Runs whole EMSI and YooHoo handshakes against a scripted remote and checks who is admitted,
 * which inbound directory is chosen, what is sent back and what is logged. Dat and Hello build the
 * remote's packets, and Terminal or RemoteMailer plays our side as the answering or the calling
 * system. The order of a script is the order of the protocol: a packet or acknowledgement is fed
 * only after the expected bytes have been sent.
 */
#include "mailer/handshake/hello_packet.h"
#include "records/support/crc.h"
#include "records/support/text.h"
#include "tests/unit/mailer/session/call_fixture.h"

namespace {

constexpr std::string_view Ack = "**EMSI_ACKA490\r", Nak = "**EMSI_NAKEEC3\r", Request = "**EMSI_REQA77E\r";
constexpr std::string_view SessionEnd = "*End of WaZOO/EMSI Session";

// The remotes here offer no protocol, so a session ends right behind its handshake.
struct Handshake : CallTest {
    // The addresses are one field separated by spaces, and a single password field serves for all
    // of them.
    static std::string Dat(std::string_view addresses, std::string_view password = "")
    {
        return Framed(EmsiDat, Format("{EMSI}{%s}{%s}{8N1}{NCP}{FE}{Peer}{1.0}{77}{IDENT}{[Far][Rome][Bob][][][]}",
                                      addresses, password));
    }

    static std::string Hello(NetAddress address, std::string_view password = "")
    {
        HELLO hello{.ProductCode = 0x0C, .MajorVersion = 2, .MinorVersion = 5};
        hello.SystemName = "Far";
        hello.Zone = address.Zone, hello.Net = address.Net, hello.Node = address.Node;
        // The field may be filled to its last byte, so the password has no terminating zero there.
        hello.Password.AssignUnterminated(password);
        // The CRC covers the structure without the leading 0x1F and follows it with the high byte
        // first.
        const uint16_t crc = StringCrc16(AsBytes(hello));
        return "\x1F" + std::string(AsBytes(hello)) + static_cast<char>(crc >> 8) + static_cast<char>(crc);
    }

    // Leaves out the domains but keeps the order, so a test can see which address comes first.
    static std::string Admitted(const TDetect& detect)
    {
        std::string list;
        for (const ADDRESS& address : detect.Remote.Entries())
            list += address.Numbers().Text() + " ";
        return list;
    }
};

TEST_F(Handshake, AnAddressIsAdmittedOnlyWithItsPassword)
{
    AddNode("2:999/2", "SECRET");
    AddNode("2:999/2@open", "");
    AddNode("2:999/3", "");
    AddNode("2:999/4@net", "OTHER");
    // Rows that stop after the password expect a refusal: nobody is admitted and nothing is sent
    // back. One right password admits 2:999/2 and drops 2:999/4, which has another. A known node
    // without a password gets "known/", and an unknown one "normal/". A different domain, a
    // missing or zero zone or a point 0 does not get round the password of 2:999/2.
    const struct {
        std::string_view Addresses, Password, Admitted, Inbound, Reply;
    } cases[] = {
        {"2:999/2", "secret", "2:999/2 ", "protected/", "SECRET"},
        {"2:999/9 2:999/2,2:999/4", "Secret", "2:999/9 2:999/2 ", "protected/", "SECRET"},
        {"2:999/9 2:999/3", "", "2:999/9 2:999/3 ", "known/", ""},
        {"2:999/2 2:999/9", "guess", "2:999/9 ", "normal/", ""},
        {"2:999/2", "guess"},
        {"2:999/2", ""},
        {"2:999/2", "SECRE"},
        {"2:999/2@x 2:999/4", ""},
        {"2:999/2@open", ""},
        {"999/2 0:999/4", ""},
        {"2:999/2.0", ""},
        {"", ""},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(Format("%s with '%s'", expected.Addresses, expected.Password));
        MemoryLog log;
        MemoryChannel line;
        // Our own packet ends with the {MTX#} field, so the acknowledgement comes only after the
        // whole packet has gone out. A refused caller gets no packet, and the script stops there.
        line.Wait(1).Feed(Dat(expected.Addresses, expected.Password)).Expect("{MTX#}").Wait(1).Feed(Ack);
        TDetect detect(line, Cfg, log);
        detect.Terminal();

        EXPECT_EQ(detect.Result, CallResult::MailSession);
        EXPECT_EQ(Admitted(detect), expected.Admitted);
        EXPECT_EQ(log.Has(SessionEnd), !expected.Admitted.empty());
        EXPECT_EQ(log.Has("*Password-protected session"), !expected.Reply.empty());
        // Neither the log nor the saved packet may show a password, whether it was right or wrong.
        // The shortened "secre" also catches the incomplete one.
        EXPECT_FALSE(ContainsNoCase(log.Text + Contents("lastemsi.dat"), "secre") || log.Has("guess"));
        if (expected.Admitted.empty()) {
            EXPECT_FALSE(line.Has("EMSI_DAT"));
        } else {
            EXPECT_EQ(detect.Inbound, expected.Inbound);
            EXPECT_TRUE(line.Has(Format("{EMSI}{2:999/1}{%s}{8N1,PUA}", expected.Reply)));
        }
    }
}

TEST_F(Handshake, TheDialledNodesMailGoesOnlyToWhoPresentsIt)
{
    AddNode("2:999/2", "SECRET");
    AddNode("2:999/4", "OTHER");
    // The dialled node comes first in the list if it was presented, in whatever domain. If it was
    // not, its mail stays queued, even when the password is right. A node may answer for its
    // point, as 2:999/9 does for 2:999/9.1, but not the other way round. Without a password the
    // dialled node is still admitted, but only to "known/".
    const struct {
        std::string_view Dialled, Addresses, Password, Admitted, Inbound;
    } cases[] = {
        {"2:999/2", "2:999/9 2:999/2@net", "secret", "2:999/2 2:999/9 ", "protected/"},
        {"2:999/2", "2:999/2 2:999/4", "", "2:999/2 ", "known/"},
        {"2:999/2", "2:999/9", "SECRET", "2:999/9 ", "normal/"},
        {"2:999/9.1", "2:999/9", "", "2:999/9.1 2:999/9 ", "normal/"},
        {"2:999/9", "2:999/9.1", "", "2:999/9.1 ", "normal/"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(Format("%s answers for %s", expected.Addresses, expected.Dialled));
        MemoryLog log;
        MemoryChannel line;
        // The caller opens with a space and a carriage return. The remote asks for our packet and
        // sends its own after it has received that.
        line.Expect(" \r").Feed(Request).Expect("{MTX#}").Wait(1).Feed(Dat(expected.Addresses, expected.Password));
        // A NAK that arrives after our acknowledgement does not spoil the session.
        line.Expect(Ack).Feed(Nak);
        TDetect detect(line, Cfg, log);
        detect.Remote.Add(expected.Dialled);
        EXPECT_EQ(detect.RemoteMailer(), CallResult::MailSession);
        EXPECT_EQ(Admitted(detect), expected.Admitted);
        EXPECT_EQ(detect.Inbound, expected.Inbound);
        EXPECT_EQ(log.Has("stays queued"), !expected.Admitted.starts_with(Format("%s ", expected.Dialled)));
        EXPECT_FALSE(line.Has("OTHER"));
    }
}

TEST_F(Handshake, TheCallerWaitsForAGoodPacket)
{
    std::string damaged = Dat("2:999/2");
    // Changes the text and not the length, so the packet arrives whole and fails on its CRC alone.
    damaged[20] ^= 1;
    Line.Expect(" \r").Feed(Request).Expect("{MTX#}").Wait(1).Feed(damaged).Expect(Nak);
    // The check runs between the damaged packet and the good one, to prove that the session did
    // not end early.
    Line.Wait(3 * OneSecond).Then([&] { EXPECT_FALSE(Log.Has(SessionEnd)); }).Feed(Dat("2:999/2"));
    Detect.RemoteMailer();
    EXPECT_TRUE(Log.Text.starts_with(":  CRC Error (0000"));
    EXPECT_TRUE(Log.Has("*Far (2:999/2)\n*Remote Uses Peer 1.0/77\n:SysOp: Bob\n:No transaction number presented\n"
                        ":Offer: \n*End of WaZOO/EMSI Session\n Received: 0/0 Sent: 0/0 Total: 0/0\n"
                        "*Seconds: 4  System: 2:999/2\n"))
        << Log.Text;
}

TEST_F(Handshake, ASessionOfAMinuteIsLoggedInMinutes)
{
    // 59 seconds is the last duration written in seconds, and 60 the first in minutes.
    for (const auto& [seconds, logged] :
         {std::pair(59, "*Seconds: 59  System: 2:999/2\n"), {60, "*Minutes: 1:00  System: 2:999/2\n"}}) {
        MemoryLog log;
        MemoryChannel line;
        SCOPED_TRACE(seconds);
        // The answering side lingers a second behind the acknowledgement.
        line.Wait(1).Feed(Dat("2:999/2")).Expect("{MTX#}").Wait((seconds - 1) * OneSecond).Feed(Ack);
        TDetect detect(line, Cfg, log);
        detect.Terminal();
        EXPECT_TRUE(log.Text.ends_with(logged)) << log.Text;
    }
}

TEST_F(Handshake, ACallerThatGetsNoPacketAsksForThirtySeconds)
{
    Line.Expect(" \r").Feed(Request);
    Detect.RemoteMailer();
    // Without a packet the caller repeats its NAK until 30 seconds have passed, and nothing is
    // logged.
    EXPECT_TRUE(Line.Sent.ends_with(Format("%s%s%s%s%s", Nak, Nak, Nak, Nak, Nak)));
    EXPECT_EQ(Clock.Elapsed(), 30 * OneSecond);
    EXPECT_EQ(Log.Text, "");
}

TEST_F(Handshake, ShowsAndLogsEveryAkaAndWhatIsWaiting)
{
    // The file name is net and node in hexadecimal: 03e7 is 999 and 0002 is 2. The sizes, 5 and 3
    // bytes, appear again in our MTX# field below.
    PutFile("outbound/03e70002.out", "12345");
    PutFile("outbound/03e70002.req", "abc");
    std::string addresses = "2:999/2";
    for (int node = 1; node <= 7; ++node)
        addresses += Format(" 2:1000/%d@longdomain", node);
    TMailerStatus shown;
    Detect.MailStatus = &shown;
    // The lower-case tag must be recognised too, and the long tail behind the fields must not harm
    // them.
    Line.Wait(1).Feed(Framed(EmsiDat, "{EMSI}{" + addresses + "}{}{}{}{}{}{}{}{mtx#}{[1][2][3][4]}{TRX#}{[ABC]}" +
                                          std::string(3000, 'x')));
    Detect.Terminal();

    EXPECT_TRUE(Log.Has("*Aka(s): 2:1000/1@longdomain 2:1000/2@longdomain 2:1000/3@longdomain \n"
                        "*        2:1000/4@longdomain 2:1000/5@longdomain 2:1000/6@longdomain \n"
                        "*        2:1000/7@longdomain \n"));
    // The log shows the seven further addresses, three to a line. The status display ends with the
    // sixth, without a broken piece of the seventh.
    EXPECT_TRUE(Log.Has(" / ABC\n") && shown.RemoteAkas.ends_with("/6@longdomain "));
    EXPECT_EQ(std::tuple(shown.RemoteMail, shown.RemoteFileBytes, shown.QueuedMailBytes), std::tuple(1, 4u, 5u));
    EXPECT_TRUE(Line.Has("{MTX#}{[1][5][1][3]}"));
    EXPECT_FALSE(Log.Has(SessionEnd)) << "our packet was never acknowledged";
}

TEST_F(Handshake, OwnTextsSurviveTheFieldSyntax)
{
    // Holds every character with a meaning in the packet. The \7B is plain text here and must not
    // come back as a brace, so the backslash has to be escaped as well.
    Cfg.SystemName = R"(The {Odd} [Place]\7B)";
    const Greeting greeting = ParseEmsiDat(BuildEmsiDat(Cfg, "a}b", {1, 2, 3, 4}, 0));
    EXPECT_EQ(greeting.System, Cfg.SystemName.Str());
    EXPECT_EQ(greeting.Password, "a}b");
    EXPECT_EQ(greeting.Program, "Vandrel/Linux 2.99.39");
    EXPECT_EQ(greeting.Capabilities, Capability::ZedZip | Capability::ZedZap);
}

TEST_F(Handshake, AHelloCountsOnlyWhenWholeAndCarriesEightCharactersOfThePassword)
{
    // A hello has room for eight characters, so "longpass" matches the first eight of this
    // password, in any case.
    AddNode("2:999/2", "LONGPASSWORD");
    const std::string hello = Hello({2, 999, 2}, "longpass");
    std::string damaged = hello;
    damaged[20] ^= 1;
    // Each 0x05 asks for a hello. A lone 0x1F and a hello with a wrong CRC are both answered with
    // another request.
    Line.Wait(1).Feed("\xF1").Expect("\x05").Feed("\x1F").Expect("\x05").Feed(damaged).Expect("\x05");
    // The good hello is found behind the noise and acknowledged with 0x06, and the 0xF1 then
    // offers ours. It goes out on 0x05, is repeated because "?" is no acknowledgement, and is
    // settled by the final 0x06.
    Line.Feed("noise" + hello).Expect("\x06\xF1").Feed("\x05").Expect("LONGPASS").Feed("?").Expect("LONGPASS");
    Line.Feed("\x06");
    Detect.Terminal();
    EXPECT_TRUE(Line.Finished());
    EXPECT_EQ(Detect.Inbound, "protected/");
    EXPECT_TRUE(Log.Text.starts_with("*Far (2:999/2)\n*Remote Uses FrontDoor Version 2.05\n"));
    EXPECT_TRUE(Log.Has(SessionEnd));
}

TEST_F(Handshake, AHelloWithAWrongPasswordIsNotEvenAcknowledged)
{
    AddNode("2:999/2", "SECRET");
    // Zone 0 is still matched to 2:999/2. The 0x05 behind the hello already asks for ours, which
    // would reveal our side to a caller that failed the password.
    Line.Wait(1).Feed("\xF1").Expect("\x05").Feed(Hello({0, 999, 2}, "guess") + "\x05");
    Detect.Terminal();
    EXPECT_EQ(Line.Sent, "\x05");
    EXPECT_EQ(Detect.Result, CallResult::MailSession);
    EXPECT_TRUE(Log.Has("!Wrong password for 2:999/2\n"));
}

TEST(Hello, NamesTheRemoteProgram)
{
    const auto program = [](uint16_t code, uint16_t minor) {
        return ParseHello({.ProductCode = code, .MajorVersion = 1, .MinorVersion = minor}).Program;
    };
    // The minor version is normally decimal with two digits, so 0x30 gives 48 and 2 gives 02.
    // Product 5 is the exception, where 0x30 reads as 00. An unknown product is named by its code
    // in hexadecimal.
    EXPECT_EQ(program(5, 0x30), "Opus Version 1.00");
    EXPECT_EQ(program(0x4E, 0x30), "Vandrel Version 1.48");
    EXPECT_EQ(program(0xE3, 2), "Program 'e3' Version 1.02");
}

} // namespace
