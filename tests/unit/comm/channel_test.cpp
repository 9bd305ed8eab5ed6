#include "comm/lent_line.h"
#include "comm/serial.h"
#include "comm/tcpip.h"
#include "records/support/text.h"
#include "tests/support/fixtures.h"
#include "tests/support/memory_channel.h"
#include "tests/support/pty.h"
#include "tests/support/test_data.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace {

constexpr int64_t Patience = 60 * OneSecond;

std::string ReadText(TCom& com, size_t count)
{
    std::string text;
    while (text.size() < count && com.WaitForBytes(TimerSet(Patience)))
        text += static_cast<char>(com.ReadByte());
    return text;
}

TEST(Channel, FlushesWhenTheSendBufferFillsAndLetsDirectSendsOvertake)
{
    MemoryChannel line;
    line.BufferBytes(std::string(1300, 'a'));
    EXPECT_EQ(line.Sent.size(), 1024u);
    for (size_t count = 276; count < 511; ++count)
        line.BufferByte('b');
    line.SendByte('!');
    EXPECT_EQ(line.Sent.substr(1023), "a!");
    line.BufferByte('c');
    EXPECT_EQ(line.Sent.size(), 1537u);

    line.BufferBytes("never sent");
    line.ClearOutbound();
    line.UnbufferBytes();
    EXPECT_EQ(line.Sent.back(), 'c');
}

TEST(Channel, AWaitEndsOnBytesTheDeadlineOrAHangUp)
{
    TestClock clock;
    MemoryChannel line;
    line.Wait(300).Feed("abcd").Wait(1000).HangUp();

    char bytes[10];
    EXPECT_EQ(line.ReadBytes(bytes), 4u);
    EXPECT_EQ(clock.Elapsed(), 300);
    EXPECT_FALSE(line.WaitForBytes(TimerSet(200)));
    EXPECT_EQ(clock.Elapsed(), 500);
    EXPECT_EQ(line.ReadByte(), 0);
    EXPECT_EQ(clock.Elapsed(), 1300);
    EXPECT_FALSE(line.Carrier());
}

// A TSerial on a pseudo-terminal, and the far end of that.
class Serial : public testing::Test, protected Pty {
protected:
    void SetUp() override
    {
        Line.Device = Link;
        ASSERT_TRUE(Line.Initialize());
    }

    // A slow reader stops for a moment after every `stretch` bytes.
    std::string ReadFar(size_t count, size_t stretch = SIZE_MAX)
    {
        std::string text;
        char piece[700];
        for (ssize_t got = 0; text.size() < count && (got = read(Far, piece, sizeof piece)) > 0;) {
            if (text.size() / stretch != (text.size() + got) / stretch)
                Pause(1);
            text.append(piece, got);
        }
        return text;
    }

    bool FarEndHungUp()
    {
        pollfd hangUp{Far, 0, 0};
        return poll(&hangUp, 1, 0) == 1;
    }

    termios Settings()
    {
        termios settings{};
        tcgetattr(Far, &settings);
        return settings;
    }

    TSerial Line;
};

TEST_F(Serial, CarriesAMegabyteToASlowReaderAndEveryByteBack)
{
    const std::string data = TestData(1 << 20);
    std::string arrived;
    std::jthread reader([&] {
        Pause(10);
        arrived = ReadFar(data.size(), 32 * 1024);
    });
    Line.SendBytes(data.substr(0, 600'000));
    Line.BufferBytes(data.substr(600'000));
    Line.UnbufferBytes();
    reader.join();
    EXPECT_TRUE(arrived == data);

    EXPECT_FALSE(Line.BytesReady());
    Send(data.substr(0, 256));
    EXPECT_EQ(ReadText(Line, 256), data.substr(0, 256));
}

TEST_F(Serial, ServesCallAfterCall)
{
    for (int call = 0; call < 3; ++call) {
        EXPECT_TRUE(Line.Carrier());
        Send("hello");
        EXPECT_EQ(ReadText(Line, 5), "hello");

        HangUp();
        EXPECT_FALSE(Line.Carrier());
        EXPECT_EQ(Line.ReadByte(), 0);
        Line.SendBytes("into the void");
        EXPECT_FALSE(Line.IsOpen());
        Plug();
        ASSERT_TRUE(Line.Initialize());
    }
}

TEST_F(Serial, AHangUpWakesOneSleepAndNoLaterOne)
{
    TestClock clock;
    HangUp();
    TCom::SleepOn({&Line}, TimerSet(500));
    EXPECT_EQ(clock.Elapsed(), 0);
    TCom::SleepOn({&Line, nullptr}, TimerSet(500));
    EXPECT_EQ(clock.Elapsed(), 500);
}

TEST_F(Serial, AKeyEndsTheSleepOnTheLine)
{
    TestClock clock;
    int keyboard[2];
    ASSERT_TRUE(pipe(keyboard) == 0 && write(keyboard[1], "k", 1) == 1);
    TCom::SleepOn({&Line}, TimerSet(500), keyboard[0]);
    EXPECT_EQ(clock.Elapsed(), 0);
    close(keyboard[0]);
    close(keyboard[1]);
}

TEST_F(Serial, DroppingDtrHangsTheFarEndUp)
{
    Line.SetDTR(false);
    EXPECT_TRUE(FarEndHungUp());
    EXPECT_FALSE(Line.Carrier());

    Line.SetDTR(true);
    EXPECT_FALSE(FarEndHungUp());
    Send("\r");
    EXPECT_EQ(ReadText(Line, 1), "\r");
}

TEST_F(Serial, GivesUpOnAPeerThatStopsReading)
{
    TestClock clock;
    Line.SendBytes(std::string(1 << 20, 'x'));
    EXPECT_FALSE(Line.Carrier());
    EXPECT_GE(clock.Elapsed(), TSerial::StallLimit);
}

TEST_F(Serial, SetsTheLineUpAndKeepsItsSpeedForAnUnknownOne)
{
    const std::string debug = Contents("serial.dbg");
    EXPECT_EQ(SplitLines(debug).size(), 10u);
    EXPECT_TRUE(debug.ends_with("After\n  c_iflag=0000\n  c_oflag=0000\n  c_cflag=20000000000\n  c_lflag=0000\n"));

    Line.SetParameters(2400, 8, 'N', 1);
    Line.SetParameters(14400, 8, 'N', 1);
    const termios settings = Settings();
    EXPECT_EQ(cfgetospeed(&settings), B2400);
    EXPECT_EQ(settings.c_cflag & (CREAD | HUPCL | CRTSCTS | CLOCAL), CREAD | HUPCL | CRTSCTS);

    Line.Device = "missing";
    EXPECT_FALSE(Line.Initialize());
    EXPECT_FALSE(Line.Carrier());
    EXPECT_TRUE(Settings().c_lflag & ICANON) << "the settings that the device had come back";
}

TEST_F(Serial, IsAsItWasAfterAProgramHasBorrowedIt)
{
    Line.BufferBytes("door: ");
    EXPECT_EQ(RunExternal("printf hello; stty sane", LentLine(Line).AsStandardStreams()), 0);
    EXPECT_EQ(ReadFar(11), "door: hello");
    EXPECT_EQ(Settings().c_lflag, 0u);
    EXPECT_TRUE(fcntl(Line.Descriptor(), F_GETFL) & O_NONBLOCK);
}

class Tcp : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Server.Initialize(0)); }

    void Connect()
    {
        ASSERT_TRUE(Client.ConnectServer("127.0.0.1", Server.HostPort));
        ASSERT_TRUE(Server.WaitClient(INADDR_LOOPBACK, TimerSet(Patience)));
    }

    TTcpip Server, Client;
};

TEST_F(Tcp, CarriesBytesUntilThePeerCloses)
{
    Connect();
    EXPECT_EQ(Client.HostAddress, INADDR_LOOPBACK);
    EXPECT_EQ(Server.PeerAddress, "127.0.0.1");

    Server.BufferBytes("goodbye");
    Server.ClearOutbound();
    Server.UnbufferBytes();
    Server.ClosePort();
    EXPECT_EQ(ReadText(Client, 100), "goodbye");
    EXPECT_FALSE(Client.Carrier());
    EXPECT_TRUE(Server.Initialize(Server.HostPort)) << "the port is free again at once";
}

TEST_F(Tcp, ALostConnectionKeepsTheBufferedBytesAndTakesNoMore)
{
    Connect();
    Client.ClosePort();
    while (Server.Carrier())
        Server.SendByte('x');
    Server.BufferBytes("kept");
    Server.UnbufferBytes();
    EXPECT_EQ(Server.TxBytes(), 4u);
    Server.BufferBytes(std::string(TCom::TxCapacity, 'y'));
    Server.BufferByte('z');
    EXPECT_EQ(Server.TxBytes(), TCom::TxCapacity);
}

TEST_F(Tcp, SendingToAClosedPeerRaisesNoSignal)
{
    Connect();
    Server.ClosePort();
    const auto handler = std::signal(SIGPIPE, SIG_DFL);
    while (Client.Carrier())
        Client.SendByte('x');
    std::signal(SIGPIPE, handler);
    EXPECT_EQ(Client.ReadByte(), 0);
}

TEST_F(Tcp, AStalledSendEndsAfterAMinuteOrWhenTheOwnerGivesUp)
{
    const std::string flood(32 << 20, 'x');
    Connect();
    TestClock clock;
    Server.GiveUp = [] { return true; };
    Server.SendBytes(flood);
    EXPECT_FALSE(Server.Carrier());
    EXPECT_LT(clock.Elapsed(), OneSecond);

    Client.SendBytes(flood);
    EXPECT_FALSE(Client.Carrier());
    EXPECT_GE(clock.Elapsed(), TTcpip::StallLimit);
}

TEST_F(Tcp, AcceptsNobodyButTheExpectedHost)
{
    EXPECT_FALSE(Server.WaitClient(INADDR_LOOPBACK, TimerSet(0)));

    ASSERT_TRUE(Client.ConnectServer("127.0.0.1", Server.HostPort));
    while (Client.Carrier() && !Client.BytesReady())
        ASSERT_FALSE(Server.WaitClient(INADDR_LOOPBACK + 1));
    EXPECT_FALSE(Server.Carrier());
}

TEST_F(Tcp, ConnectingEndsWhenTheServerRefusesOrNeverAnswers)
{
    // Once its backlog is full, a listener that accepts nobody ignores further calls.
    TestClock clock;
    TTcpip callers[8];
    EXPECT_FALSE(
        std::ranges::all_of(callers, [&](TTcpip& c) { return c.ConnectServer("127.0.0.1", Server.HostPort); }));
    EXPECT_GE(clock.Elapsed(), TTcpip::ConnectLimit);

    Server.ClosePort();
    EXPECT_FALSE(Client.ConnectServer("127.0.0.1", Server.HostPort));
    EXPECT_FALSE(Client.ConnectServer("", Server.HostPort));
    EXPECT_FALSE(Client.Carrier());
}

} // namespace
