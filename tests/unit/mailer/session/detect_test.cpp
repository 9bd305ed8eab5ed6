/*
 * Checks how TDetect tells a human, a mailer, a PPP caller and an IEMSI login apart, and how long
 * it takes to decide. Terminal is the answering side and RemoteMailer the calling side. Both run
 * against a scripted channel, and time passes only on the test clock, so the elapsed seconds can
 * be compared exactly.
 */
#include "tests/unit/mailer/session/call_fixture.h"

namespace {

constexpr std::string_view Probes = "Auto-Sensing Terminal...\r";
constexpr std::string_view CallLater = "Processing mail only. Please call later.\r";

struct Answering : CallTest {
    // Only with these two settings left open does Terminal have something to ask the caller's
    // terminal.
    void UseProbes()
    {
        Cfg.AnsiAtLogon = AnsiDetection::Auto;
        Cfg.UseAvatar = Choice::Ask;
    }
};

TEST_F(Answering, WithFixedSettingsListensFourSecondsAndSendsNoProbe)
{
    Line.Wait(1).Feed("\x1b\x1b");
    Detect.Terminal();
    EXPECT_EQ(Detect.Result, CallResult::Human);
    EXPECT_TRUE(Detect.Ansi);
    EXPECT_EQ(Line.Sent, "\r\n\r\n");
    EXPECT_EQ(Clock.Elapsed(), 4 * OneSecond);
}

TEST_F(Answering, TellsTerminalsApartByTheirReplies)
{
    // Silence costs the full 20 seconds, two escapes cut the wait to 4, and a recognised reply
    // ends it after 8. A RIPSCRIP reply whose digits are zeros proves ANSI but not RIP.
    const struct {
        std::string_view Reply;
        bool Ansi, Avatar, Rip;
        int Seconds;
    } cases[] = {
        {"", false, false, false, 20},
        {"\x1b\x1b", false, false, false, 4},
        {"\x1b[5;1R", true, false, false, 8},
        {"\x1b[12;1R", true, true, false, 8},
        {"RIPSCRIP015400", true, false, true, 8},
        {"RIPSCRIP000000", true, false, false, 8},
        {"RRIPSCRIP015400", false, false, false, 20},
    };
    UseProbes();
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.Reply);
        MemoryChannel line;
        line.Expect(Probes).Feed(expected.Reply);
        // The clock is shared by the cases, so each one is measured from its own start.
        const int64_t start = Clock.Elapsed();
        TDetect detect(line, Cfg, Log);
        detect.Terminal();
        EXPECT_EQ(detect.Result, CallResult::Human);
        EXPECT_EQ(std::tuple(detect.Ansi, detect.Avatar, detect.Rip),
                  std::tuple(expected.Ansi, expected.Avatar, expected.Rip));
        EXPECT_EQ(Clock.Elapsed() - start, expected.Seconds * OneSecond);
        EXPECT_TRUE(line.Sent.starts_with(" \r\r**EMSI_REQA77E\r\r**EMSI_IRQ8E08\r\x1b[!\r\x19 \x0b\x1b[6n\rAuto"));
    }
}

TEST_F(Answering, NoReplyGetsAHumanPastAMailOnlyEvent)
{
    UseProbes();
    AddEvent(&EVENT::MailOnly, 1);
    Cfg.EnablePpp = 1;
    Cfg.PppCommand = "touch ppp";
    // One burst holds two escapes, a cursor report, a RIP reply, a valid login and a PPP byte.
    // None of them may lead past the event.
    Line.Expect(Probes).Feed("\x1b\x1b\x1b[1;1RRIPSCRIP015400" + Framed(EmsiIci, "{Bob}") + "~");
    Detect.Terminal();
    EXPECT_EQ(Detect.Result, CallResult::None);
    EXPECT_FALSE(Detect.IemsiLogin || Exists("ppp"));
    EXPECT_TRUE(Line.Sent.ends_with(CallLater));
    EXPECT_FALSE(Line.Has("IRQ"));
}

TEST_F(Answering, AMailOnlyEventThatIsNotRunningTurnsNobodyAway)
{
    AddEvent(&EVENT::MailOnly, 1, false);
    Detect.Terminal();
    EXPECT_EQ(Detect.Result, CallResult::Human);
}

TEST_F(Answering, OnlyTheFirstInquiryEarnsMoreTimeAndItShutsOutYooHoo)
{
    // The first inquiry comes at 3 seconds and restarts the 4-second wait, which ends the
    // detection at 7. The one at 6 seconds is answered but does not extend it to 10. Once EMSI has
    // been heard, the 0xF1 gets no 0x05 in return.
    Line.Wait(3 * OneSecond).Feed("***EMSI_inqC816\r\xF1").Wait(3 * OneSecond).Feed("**EMSI_INQC816\r**emsi_INQC816");
    Detect.Terminal();
    EXPECT_EQ(Line.Sent, "**EMSI_REQA77E\r**EMSI_REQA77E\r\r\n\r\n");
    EXPECT_EQ(Clock.Elapsed(), 7 * OneSecond);
}

TEST_F(Answering, WithoutEmsiAnInquiryLeavesTheWayOpenForYooHoo)
{
    Cfg.UseEMSI = 0;
    Line.Wait(1).Feed("**EMSI_INQC816\r\xF1");
    Detect.Terminal();
    // With EMSI off the inquiry is ignored and 0xF1 opens a YooHoo session. The remote never sends
    // its hello, so the prompt goes out five times.
    EXPECT_EQ(Line.Sent, std::string(5, '\x05'));
    EXPECT_EQ(Detect.Result, CallResult::MailSession);
}

TEST_F(Answering, PppRunsItsCommandOnceAndEndsDetection)
{
    Cfg.EnablePpp = 1;
    // The command appends, so a second run would leave a second line in the file.
    Cfg.PppCommand = "echo line %d >>ppp";
    Detect.TaskNumber = 3;
    Line.Wait(1).Feed("~\xff}#~RIPSCRIP015400");
    Detect.Terminal();
    EXPECT_EQ(Detect.Result, CallResult::Ppp);
    EXPECT_EQ(Contents("ppp"), "line 3\n");
    EXPECT_EQ(Line.Sent, "");
}

TEST_F(Answering, AnIemsiLoginIsTakenOnceItsCrcIsRight)
{
    // In a field, \7B is a hexadecimal escape for an opening brace and a doubled backslash stands
    // for one, so the name reads "Bob {\". Options are matched in any case, and those not listed
    // stay off.
    const std::string login =
        Framed(EmsiIci, R"({Bob \7B\\}{Bobby}{Rome}{}{}{secret}{}{vt100,24,80}{}{ASCII8}{HOT,fsed,MAIL}{Term}{})");
    std::string damaged = login;
    // Flips a bit in the text and leaves the length digits alone, so only the CRC is wrong.
    damaged[16] ^= 1;
    Line.Wait(1).Feed(damaged).Expect("**EMSI_NAKEEC3\r").Feed(login);
    Detect.Terminal();

    EXPECT_EQ(Detect.Result, CallResult::Human);
    EXPECT_EQ((Strings{Detect.IemsiName, Detect.IemsiAlias, Detect.IemsiLocation, Detect.IemsiPassword}),
              (Strings{"Bob {\\", "Bobby", "Rome", "secret"}));
    EXPECT_TRUE(Detect.IemsiLogin && Detect.Ascii8 && Detect.HotKeys && Detect.FullScreenEditor && Detect.MailCheck);
    EXPECT_FALSE(Detect.Avatar || Detect.MorePrompt || Detect.ClearScreen || Detect.FileCheck);
    // The answer carries the time in hexadecimal, taken two seconds before the detection returned.
    EXPECT_TRUE(Line.Has(
        Framed(EmsiIsi, Format("{Vandrel/Linux,2.99.39}{Home}{%s}{Ann}{%08lX}{}{}{}{}", Cfg.Location, Now() - 2))));
}

TEST_F(Answering, NobodyKeepsTheLineByTalking)
{
    for (const std::string& chatter : {"*"s, "**EMSI_DATFFFF"s, Framed(EmsiIci, "{Bob}")}) {
        MemoryChannel line;
        // The script lasts 1000 seconds with a burst every half second, so a timer restarted by
        // any input would run far past the limit.
        for (int i = 0; i < 2000; ++i)
            line.Wait(OneSecond / 2).Feed(chatter);
        const int64_t start = Clock.Elapsed();
        TDetect(line, Cfg, Log).Terminal();
        EXPECT_LT(Clock.Elapsed() - start, 130 * OneSecond) << chatter;
    }
}

using Calling = CallTest;

TEST_F(Calling, GivesUpAfterFiveInvitations)
{
    EXPECT_EQ(Detect.RemoteMailer(), CallResult::None);
    std::string expected;
    // Each round offers EMSI twice, then YooHoo with 0xF1 and a last byte 0xAE. Five rounds in 20
    // seconds make 4 seconds each.
    for (int i = 0; i < 5; ++i)
        expected += " \r \r\r**EMSI_INQC816\r**EMSI_INQC816\r\xF1\xAE";
    EXPECT_EQ(Line.Sent, expected);
    EXPECT_EQ(Log.Text, "*Sensor doesn't report intelligent life\n");
    EXPECT_EQ(Clock.Elapsed(), 20 * OneSecond);
}

} // namespace
