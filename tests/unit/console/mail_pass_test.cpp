/*
 * Runs mail passes in a freshly started daemon and judges them by their traces: the lines in the
 * log, the files left behind, and the result that tells whether anything was set aside. Where a
 * step is replaced by an operator's command, the command appends a word to a file, so the order of
 * the steps can be read from it.
 */
#include "console/globals.h"
#include "console/mail_pass.h"
#include "console/start_up.h"
#include "tests/support/fixtures.h"

namespace {

// A daemon with the default configuration, in which the three inbounds are one directory.
class MailPass : public testing::Test {
protected:
    // EXPECT is used because a constructor cannot return early, as a failed ASSERT would have to.
    MailPass() { EXPECT_TRUE(StartUp({.Daemon = true})); }
    ~MailPass() override { ShutDown(); }

    static bool Logged(std::string_view text) { return Contents("vand1.log").find(text) != std::string::npos; }
};

} // namespace

// Only the protected inbound is asked for, yet the shared directory is tossed. The steps that were
// not asked for must leave no line in the log.
TEST_F(MailPass, AnInboundIsTossedWhicheverOfItsRolesIsAskedFor)
{
    MailProcessorThread(MailSteps::ImportProtected);
    EXPECT_TRUE(Logged("Import From inbound/"));
    EXPECT_TRUE(Logged("No ECHOmail processed at this time"));
    EXPECT_FALSE(Logged("Scanning messages") || Logged("Building the outbound queue"));
}

// With separate netmail the first pass packs after the import and again after the export. The
// second pass, without it, exports and packs once. The queue is still built by the program itself,
// which also removes rescan.now.
TEST_F(MailPass, TheOperatorsCommandsStandInForTheSteps)
{
    Cfg->ImportCommand = "echo import >>ran";
    Cfg->ExportCommand = "echo export >>ran";
    Cfg->PackCommand = "echo pack >>ran";
    PutFile("rescan.now", "");
    MailProcessorThread(MailSteps::Import | MailSteps::Export | MailSteps::Pack);
    Cfg->SeparateNetMail = 0;
    MailProcessorThread(MailSteps::Export | MailSteps::Pack);

    EXPECT_EQ(Contents("ran"), "import\npack\nexport\npack\nexport\npack\n");
    EXPECT_FALSE(Logged("Import From") || Logged("Scanning messages") || Logged("Packing from"));
    EXPECT_TRUE(Logged("Building the outbound queue"));
    EXPECT_FALSE(Exists("rescan.now"));
}

// The second import finds no new packet and still returns false, because bad_pkt.001 is there.
// Removing that file is what clears the result.
TEST_F(MailPass, SaysWhetherItSetAnythingAside)
{
    EXPECT_TRUE(MailProcessorThread(MailSteps::Import | MailSteps::Export)) << Contents("vand1.log");
    PutFile("inbound/00000001.pkt", "not a packet");
    EXPECT_FALSE(MailProcessorThread(MailSteps::Import));
    EXPECT_TRUE(Logged("kept as inbound/bad_pkt.001"));
    // Until the operator has seen to it.
    EXPECT_FALSE(MailProcessorThread(MailSteps::Import));
    RemoveFile("inbound/bad_pkt.001");
    EXPECT_TRUE(MailProcessorThread(MailSteps::Import));
}
