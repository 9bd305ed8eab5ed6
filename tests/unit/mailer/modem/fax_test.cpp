/*
 * Plays a scripted modem to TFax and checks the page files and log lines it leaves behind. The
 * fixture queues the caller's identification first, a test then adds pages and closing codes, and
 * Receive runs the call against that script. The script has to be complete before Receive is
 * called.
 */
#include "mailer/modem/fax.h"
#include "tests/support/fixtures.h"
#include "tests/support/memory_channel.h"

namespace {

// The bits of a received byte are stored in reverse order, so 0x01 on the line becomes 0x80 in the
// file.
const std::string Page(3000, '\x01'), StoredPage(3000, '\x80');
const std::string PageEnd = "\x10\x03", MorePages = "\r\n+FPTS:1\r\n+FET:0\r\nOK\r\n";

struct Fax : testing::Test {
    Fax() { Modem.Feed("\r\n+FTSI:\"555\"\r\n+FDCS:0,3,0,2,0,0,0,0\r\nOK\r\n"); }

    MemoryChannel& Sends(std::string_view data)
    {
        return Modem.Expect("AT+FDR\r").Feed("\r\nCONNECT\r\n").Expect("\x12").Feed(data);
    }

    bool Receive() { return TFax(Modem, Log).faxreceive(); }

    TestClock Clock;
    MemoryChannel Modem;
    MemoryLog Log;
};

TEST_F(Fax, StoresEachRealPageUnderANumberThatHasNoPageYet)
{
    // Number 000 already has a page 2, so the call moves on to 001. The short second page is not
    // stored but still uses up its page number, which gives 00101 and 00103.
    PutFile("fax00002.fax", "old");
    // A doubled 0x10 stands for one data byte, and reversed it is the 0x08 at the start of the
    // stored page.
    Sends("\x10\x10" + Page + PageEnd + MorePages);
    Sends("short" + PageEnd + MorePages);
    Sends(Page + PageEnd + "\r\n+FPTS:1\r\n+FHNG:0\r\n");
    EXPECT_TRUE(Receive());
    EXPECT_EQ(ListDirectory("."), (Strings{"fax00002.fax", "fax00101.fax", "fax00103.fax"}));
    EXPECT_EQ(Contents("fax00101.fax"), "\x08" + StoredPage);
    EXPECT_TRUE(Log.Has(" FAX Connect with \"555\"\n") && Log.Has(" FAX Received 2 pages\n")) << Log.Text;
}

TEST_F(Fax, NeedsNoCarrier)
{
    // The scripted modem hears nothing without one, so it goes by the clock.
    Modem.CarrierUp = false;
    Modem.Wait(10).Feed("CONNECT\r\n").Wait(10).Feed(Page).Wait(14 * OneSecond).Feed(PageEnd + MorePages + "+FHS:00\r");
    EXPECT_TRUE(Receive());
    EXPECT_EQ(Contents("fax00001.fax"), StoredPage);
}

struct BrokenFax : Fax, testing::WithParamInterface<std::string> {};

TEST_P(BrokenFax, IsAnErrorButKeepsItsPage)
{
    Sends(Page + GetParam());
    EXPECT_FALSE(Receive());
    EXPECT_EQ(Contents("fax00001.fax"), StoredPage);
    EXPECT_TRUE(Log.Text.ends_with(" FAX Error during transmission\n"));
    EXPECT_LT(Clock.Elapsed(), 30 * OneSecond);
}

INSTANTIATE_TEST_SUITE_P(, BrokenFax,
                         testing::Values("", PageEnd, PageEnd + "NO CARRIER\r", PageEnd + "+FPTS:0\r",
                                         PageEnd + "+FHNG:73\r", PageEnd + MorePages + "ERROR\r"));

TEST_F(Fax, AFullDiskFailsThePage)
{
    Sends(Page + PageEnd + "+FHNG:0\r");
    // The page needs 3000 bytes, so its write cannot complete.
    const FileSizeLimit limit(2500);
    EXPECT_FALSE(Receive());
    EXPECT_TRUE(Log.Has("!FAX Error receiving page"));
}

} // namespace
