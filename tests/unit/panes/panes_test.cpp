/*
 * Draws each pane on a captured screen and compares rows, and where a pane also files its lines,
 * the file's contents. Time comes from a fixed clock, so the expected texts can hold it literally.
 * Screen and file are checked apart because they cut the same line at different lengths. Some
 * objects live in an inner block or as temporaries, since the checks that follow are about what is
 * left once they are gone.
 */
#include "panes/layout.h"
#include "panes/list_pane.h"
#include "panes/log_pane.h"
#include "panes/remote_pane.h"
#include "panes/status_pane.h"
#include "tests/support/screen.h"

namespace {

class Panes : public ScreenTest {
    // tm counts months from 0 and years from 1900, so this is 7 March 1997, 09:05:03.
    TestClock Clock{FromLocalTime({.tm_sec = 3, .tm_min = 5, .tm_hour = 9, .tm_mday = 7, .tm_mon = 2, .tm_year = 97})};
};

} // namespace

TEST_F(Panes, TheLogShowsTheStartOfEachLineAndFilesAllOfIt)
{
    const std::string longText(60, 'x');
    TPMLog log(false);
    ASSERT_TRUE(log.Open("line.log"));
    const TPMList above(false);
    log.Write("+%s", longText);
    // Carriage return, line feed and escape each become one space, on the screen and in the file,
    // so the entry stays on one line.
    log.Write("!From %s", "a\r\n\033EWb");
    // This stops only the drawing: the next line still reaches the file, but not the pane.
    log.ShowLines = false;
    log.Write(":Unseen");

    EXPECT_EQ(ScreenText({9, 1, 11, 60}), (Strings{"", "+ 09:05 " + longText.substr(0, 38), "! 09:05 From a   EWb"}));
    EXPECT_EQ(Contents("line.log"), "+ 07 Mar 09:05:03 VAND " + longText +
                                        "\n! 07 Mar 09:05:03 VAND From a   EWb\n: 07 Mar 09:05:03 VAND Unseen\n");
    EXPECT_FALSE(Exists("process.log"));
}

TEST_F(Panes, TheLogShowsAPanefulOfWhatWasWrittenWhileItWasHidden)
{
    TPMLog log(false);
    log.Write("+Connect Local");
    log.ShowLines = false;
    for (int number = 1; number <= 12; ++number)
        log.Write(":Line %d", number);
    log.ShowLines = true;
    log.ShowKeptLines();
    Strings shown;
    for (int number = 3; number <= 12; ++number)
        shown.push_back(Format(": 09:05 Line %d", number));
    EXPECT_EQ(ScreenText(LogArea), shown);
    log.Write("+Back");
    EXPECT_EQ(ScreenRow(LogArea.Bottom).substr(1), "+ 09:05 Back");
    EXPECT_EQ(ScreenRow(LogArea.Bottom - 1).substr(1), ": 09:05 Line 12");
}

TEST_F(Panes, ADaemonsLogDrawsNothing)
{
    TPMLog(true).Write("+Begin");
    EXPECT_EQ(_winfo.Windows.size(), 0);
    EXPECT_EQ(ScreenText(), Strings(ScreenRows));
}

TEST_F(Panes, TheListKeepsTheLastFormOfEachLine)
{
    const std::string wide(200, 'w'), rule = std::string(79, '-') + "\n";
    {
        TPMList list(true);
        list.Add("gone");
        list.Clear();
        // A is replaced before the next Add, so the file never gets it, whereas "gone" is filed
        // although Clear took it off the screen.
        list.Add("A");
        list.Update(wide);
        list.Add("B\nC");
        // The 200 characters are cut to 78 here and to 127 in process.log.
        EXPECT_EQ(ScreenText({13, 1, 15, 79}), (Strings{wide.substr(0, 78), "B C", ""}));
    }
    EXPECT_EQ(ScreenText(), Strings(ScreenRows));
    EXPECT_EQ(Contents("process.log"), "\nProcessing date/time: Fri Mar  7 09:05:03 1997\n" + rule + "gone\n" +
                                           wide.substr(0, 127) + "\nB C\n" + rule);
}

TEST_F(Panes, StatusAndProgressShareTwoRowsAndStayInsideThem)
{
    TPMProgress progress;
    progress.Direction = TransferDirection::Sending;
    progress.SendName = "a.zip";
    progress.SendSize = 5000;
    progress.SendPos = 2048;
    progress.SendBlock = 1024;
    progress.Begin();
    progress.Update();
    EXPECT_EQ(ScreenText({22, 0, 23, 79}), (Strings{"  Sending a.zip; 5000 bytes", "      2048  1024"}));

    TPMStatus().SetLine(1, "%s", std::string(127, 'x'));
    EXPECT_EQ(ScreenRow(23), "  " + std::string(77, 'x'));
    progress.End();
    EXPECT_EQ(ScreenText(), Strings(ScreenRows));
}

TEST_F(Panes, TheRemoteSystem)
{
    TPMMailStatus remote;
    remote.RemoteAddress = "2:332/402";
    remote.RemoteSysop = "Ann Example";
    remote.RemoteSystem = "The Lighthouse";
    remote.RemoteLocation = "A place whose name is far too long to be shown";
    remote.RemoteProgram = "Mailer 1.0";
    remote.QueuedMail = 2;
    remote.QueuedMailBytes = 5120;
    remote.Update();
    // Inbound counts and AKAs were not set, hence N/A and "No aka presented". The location is cut
    // where the first row ends.
    EXPECT_EQ(ScreenText(OutboundArea), (Strings{
                                            "   2:332/402, Ann Example, The Lighthouse, A place whose name is far too",
                                            "                  Connected at 57600 baud with Mailer 1.0",
                                            "                           AKAs: No aka presented",
                                            "",
                                            "      ┌────MailPKT───────Data─────┐     ┌────MailPKT───────Data─────┐",
                                            "     ·········N/A········N/A········   ···········2··········0········",
                                            "     ·········N/A········N/A········   ········5120··········0········",
                                            "      └──────INBOUND TRAFFIC──────┘     └─────OUTBOUND TRAFFIC──────┘",
                                        }));
}
