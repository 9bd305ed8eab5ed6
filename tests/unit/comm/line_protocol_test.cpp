#include "comm/line_protocol.h"
#include "tests/support/fixtures.h"
#include "tests/support/memory_channel.h"

namespace {

class Talk : public testing::Test {
protected:
    LineProtocol::LineHandler Keep = [this](std::string_view line) { Lines.emplace_back(line); };

    TestClock Clock;
    MemoryChannel Server;
    LineProtocol Protocol{Server};
    Strings Lines;
};

TEST_F(Talk, AReplyEndsWithItsOwnCode)
{
    Server.Feed("211-Status\r\n150 files\r\n211-more\r\n211 End\r\n220\n");
    EXPECT_EQ(Protocol.ReadReply(Keep).Line, "211 End");
    EXPECT_EQ(Lines.size(), 4u);
    EXPECT_EQ(Protocol.ReadReply().Code, 220);
}

TEST_F(Talk, ABlockKeepsItsDotsAndItsLongLines)
{
    const std::string longLine = std::string(TCom::RxCapacity, 'x') + ".";
    for (const std::string& line : {longLine, "."s, ".dot"s, "one\r\n.\r\nline"s, ""s})
        Protocol.BufferBlockLine(line);
    Protocol.EndBlock();
    EXPECT_EQ(Server.Sent, longLine + "\r\n..\r\n..dot\r\none  .  line\r\n\r\n.\r\n");

    Server.Feed(Server.Sent);
    EXPECT_TRUE(Protocol.ReadBlock(Keep));
    EXPECT_EQ(Lines, (Strings{longLine, ".", ".dot", "one  .  line", ""}));
}

TEST_F(Talk, ACommandCannotHoldAnother)
{
    EXPECT_EQ(Protocol.Ask("USER %s", "ann\r\nDELE 1").Code, 0);
    EXPECT_EQ(Server.Sent, "");
    EXPECT_TRUE(Protocol.IsUp());
}

TEST_F(Talk, ASilentServerIsGivenUpForGood)
{
    Server.Feed("half\r\n").Wait(61 * OneSecond).Feed(".\r\n250 Late\r\n");
    EXPECT_FALSE(Protocol.ReadBlock(Keep));
    EXPECT_EQ(Clock.Elapsed(), 60 * OneSecond);
    Clock.Advance(2 * OneSecond);
    EXPECT_EQ(Protocol.Ask("NOOP").Code, 0);
    EXPECT_EQ(Server.Sent, "");
}

TEST_F(Talk, AWaitEndsWhenTheClientGivesUp)
{
    Protocol.GiveUp = [&] { return Clock.Elapsed() >= OneSecond; };
    EXPECT_FALSE(Protocol.ReadLine());
    EXPECT_LT(Clock.Elapsed(), 2 * OneSecond);
}

} // namespace
