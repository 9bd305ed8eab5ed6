/*
 * Tests the Janus protocol on three levels: single packets through the framing, two complete
 * stations that talk over a simulated line, and one station against a scripted far end. The packet
 * builders use the framing's own code, so the literal bytes in the first test are what ties them
 * to the wire format. Stations take their outgoing files from a directory and delete them once
 * they are delivered, which lets the tests judge a session by what lies on disk afterwards.
 */
#include "mailer/transfer/janus.h"
#include "records/outbound/outbound.h"
#include "records/support/crc.h"
#include "tests/support/memory_line.h"
#include "tests/unit/mailer/transfer/transfer_fixture.h"

namespace {

using enum JanusType;

// Gives the bytes that the framing itself puts on a line for one packet, for use as script input
// and as expected output.
std::string Packet(JanusType type, std::string_view data = {})
{
    MemoryChannel line;
    TJanusFraming framing;
    framing.Com = &line;
    framing.SendPacket(type, data);
    return line.Sent;
}

// A file position goes over the line as four bytes, lowest first: At(1024) is 00 04 00 00. The
// answers that refuse a file carry -1 here.
std::string At(int32_t position, std::string_view rest = {})
{
    return std::string(AsBytes(le32(position))).append(rest);
}

// The announcement is the name, a NUL, then size in decimal, time in octal and the mode, and after
// another NUL the byte 0xC0 that the answers below repeat.
std::string Offer(const std::string& name, size_t size)
{
    return Packet(Name, name + '\0' + Format("%lu %lo 100644", size, FileTime) + "\0\xC0"s);
}

// One system: it sends what lies in NAME/Out, deleting each file, and receives into NAME/In.
struct Station : TJanus {
    // Queue is filled through its current entry: the fields are set and Add takes them over, so
    // DeleteAfter is set anew for each file. Files put into Out after the constructor has run are
    // not sent.
    explicit Station(const std::string& name)
    {
        InboundPath = name + "/In";
        BuildPath(InboundPath);
        Logger = &Logged;
        SendQueue = &Queue;
        for (const std::string& file : ListDirectory(name + "/Out")) {
            Queue.Name = file;
            Queue.Path = name + "/Out/" + file;
            Queue.DeleteAfter = true;
            Queue.Add();
        }
    }

    void Run(TCom& com)
    {
        Com = &com;
        Transfer();
    }

    TFileQueue Queue;
    MemoryLog Logged;
};

// Runs both stations against each other, each with its own end of the line, and returns when both
// sessions are over.
void Connect(MemoryLine& line, Station& a, Station& b)
{
    line.Run([&](TCom& com) { a.Run(com); }, [&](TCom& com) { b.Run(com); });
}

TEST(JanusFraming, WritesAndChecksPackets)
{
    const uint32_t crc = StringCrc32("\x10@\r\rC");
    // 0x10 introduces an escape and the byte after it is XORed with 0x40, so 0x10 becomes 10 'P'.
    // A carriage return is escaped only behind '@': the first of the two becomes 10 'M', the
    // second goes as it is. The type 'C' stands behind the data, is covered by the CRC, and is
    // followed by the end marker and the CRC, highest byte first.
    std::string expected = "\x10#\x10P@\x10M\rC\x10\"";
    for (int shift = 24; shift >= 0; shift -= 8)
        expected += static_cast<char>(crc >> shift);
    EXPECT_EQ(Packet(Block, "\x10@\r\r"), expected);
    EXPECT_TRUE(Packet(Name, "x").starts_with("\x10!xA\x10\""));

    TestClock clock;
    MemoryChannel line;
    TJanusFraming framing;
    framing.Com = &line;
    // Asks for packets until one is complete or the input runs out, so None means that the framing
    // is still waiting for the rest.
    const auto next = [&](const std::string& bytes) {
        line.Feed(bytes);
        JanusType type = None;
        while (type == None && line.BytesReady())
            type = framing.GetPacket();
        return type;
    };
    // An end marker without a start is noise. The five bytes after it begin a packet, and the
    // framing has to keep them until the next call brings the remainder.
    EXPECT_EQ(next("noise\x10\"" + expected.substr(0, 5)), None);
    EXPECT_EQ(next(expected.substr(5)), Block);
    EXPECT_EQ(framing.PacketData(), "\x10@\r\r");
    EXPECT_EQ(next(expected.substr(0, expected.size() - 2) + "xx"), Bad);
    // A new start inside an unfinished packet makes the unfinished one Bad but must not be
    // swallowed with it: the next call, which feeds nothing, still finds the Waiting packet.
    EXPECT_EQ(next(expected.substr(0, 5) + Packet(Waiting)), Bad);
    EXPECT_EQ(next(""), Waiting);
    EXPECT_EQ(next(Packet(Block, std::string(2057, 'x'))), Bad);
}

TEST(Janus, MovesFilesBothWaysAtOnce)
{
    PutDatedFile("A/Out/Big", std::string(100'000, 'a'));
    PutDatedFile("A/Out/empty", "");
    PutDatedFile("B/Out/big", std::string(100'000, 'b'));
    Station a("A"), b("B");
    TFileQueue received;
    b.ReceivedQueue = &received;
    MemoryLine line;
    Connect(line, a, b);

    EXPECT_TRUE(Contents("B/In/Big") == std::string(100'000, 'a') && Contents("B/In/empty").empty());
    EXPECT_TRUE(Contents("A/In/big") == std::string(100'000, 'b'));
    EXPECT_EQ(StatusOf("A/In/big")->Modified, FileTime);
    EXPECT_TRUE(ListDirectory("A/Out").empty() && ListDirectory("B/Out").empty());
    // The first b comes before the last a, and the first a before the last b, so the two transfers
    // overlapped instead of taking turns.
    EXPECT_LT(line.Traffic.find("bbbb"), line.Traffic.rfind("aaaa"));
    EXPECT_LT(line.Traffic.find("aaaa"), line.Traffic.rfind("bbbb"));
    EXPECT_EQ(line.Clock.Elapsed(), 0) << "nobody waited for a time-out";

    EXPECT_TRUE(a.FilesSent == 2 && a.FilesReceived == 1 && a.BytesReceived == 100'000);
    EXPECT_TRUE(received.Count() == 2 && received.First() && received.Path == "B/In/Big");
    EXPECT_TRUE(a.Logged.Has("+Sent-Z/32 A/OUT/BIG") && a.Logged.Has("+Received-J/32 A/IN/BIG"));
}

TEST(Janus, ResumesACutFileAndRefusesAWholeOne)
{
    const std::string data = TestData(50'000);
    // The first session breaks after 20,000 bytes and leaves part of the file with B. The second
    // resumes that part and completes it. The third offers the same file again, and B refuses it
    // because it has it whole.
    for (const size_t cut : {size_t{20'000}, SIZE_MAX, SIZE_MAX}) {
        PutDatedFile("A/Out/file", data);
        Station a("A"), b("B");
        // Taken before the session changes the file; it is empty in the first round, which makes
        // both log checks below expect false.
        const auto before = StatusOf("B/In/file");
        MemoryLine line;
        line.CutAfter = cut;
        Connect(line, a, b);
        // A refusal empties the queue just as a delivery does, since the far end has the file
        // already.
        EXPECT_EQ(a.Queue.Count(), cut == SIZE_MAX ? 0u : 1u);
        // Both sides say so, and neither takes the session for a whole one.
        EXPECT_EQ(a.Complete, cut == SIZE_MAX);
        EXPECT_EQ(b.Complete, cut == SIZE_MAX);
        EXPECT_EQ(a.Logged.Has("!A/Out/file was cut short at "), cut != SIZE_MAX);
        EXPECT_EQ(b.Logged.Has("!B/In/file was cut short at "), cut != SIZE_MAX);
        EXPECT_EQ(a.Logged.Has("+Synchronizing to offset"), before && before->Size < data.size());
        EXPECT_EQ(a.Logged.Has("+Remote refused A/Out/file"), before && before->Size == data.size());
    }
    EXPECT_TRUE(Contents("B/In/file") == data);
    EXPECT_EQ(ListDirectory("B/In"), Strings{"file"});
}

TEST(Janus, SendsTheOutboundAndLeavesQueuedWhatItCannotRead)
{
    // The hexadecimal name is net 1, node 2. The extensions select the flavour, and in the .flo
    // file a leading ^ asks for deletion after sending.
    PutFile("out/00010002.cut", "crash mail");
    PutFile("out/00010002.hut", "held mail");
    PutFile("out/00010002.clo", "");
    PutFile("out/00010002.flo", "^locked\r\n^attach\r\n");
    PutFile("attach", "attached");
    // With mode 0 the file exists but cannot be opened for reading, so its line has to stay in the
    // .flo for another session.
    File("locked", OpenMode::CreateNew, 0).Close();
    TOutbound outbound("out");
    ASSERT_TRUE(outbound.Add({2, 1, 2, 0}));

    Station a("A"), b("B");
    a.OutboundQueue = &outbound;
    MemoryLine line;
    const time_t start = Now();
    Connect(line, a, b);

    // The two packets arrive under names made from the time, and the second takes the next number
    // so that it does not replace the first.
    EXPECT_EQ(ListDirectory("B/In"), (Strings{Format("%08lx.pkt", start), Format("%08lx.pkt", start + 1), "attach"}));
    EXPECT_EQ(ListDirectory("out"), Strings{"00010002.flo"});
    EXPECT_EQ(Contents("out/00010002.flo"), "^locked\r\n");
    EXPECT_TRUE(Exists("locked") && !Exists("attach"));
}

TEST(Janus, LosesNothingToAReceiverThatCannotStore)
{
    PutDatedFile("A/Out/1.pkt", TestData(5000));
    // The first inbound exists but takes no more than 4000 of the 5000 bytes, the second does not
    // exist at all. Either way the sender must keep its only copy, and no part of a packet may
    // stay behind.
    for (const char* inbound : {"B/In", "B/Missing"}) {
        Station a("A"), b("B");
        b.InboundPath = inbound;
        const FileSizeLimit limit(4000);
        MemoryLine line;
        Connect(line, a, b);
        EXPECT_TRUE(Exists("A/Out/1.pkt"));
        EXPECT_EQ(ListDirectory(inbound), Strings{});
    }
}

TEST(Janus, DeliversIdenticalFilesOverANoisyLineOrFailsCleanly)
{
    for (unsigned run = 0; run < 45; ++run) {
        // A higher number means less noise. Each of the three levels gets 15 of the 45 runs, with
        // the run number as the seed.
        const unsigned rarity = std::array{10'000, 1500, 30}[run % 3];
        const auto data = [](char system, unsigned file) { return TestData(file * 15'000, system + file); };
        for (const char system : {'A', 'B'}) {
            RemoveTree({&system, 1});
            for (unsigned file = 0; file < 3; ++file)
                PutDatedFile(Format("%c/Out/%u", system, file), data(system, file));
        }
        Station a("A"), b("B");
        MemoryLine line;
        line.AddNoise(run, rarity);
        Connect(line, a, b);

        for (const auto& [from, to] : {std::pair{'A', 'B'}, {'B', 'A'}}) {
            for (unsigned file = 0; file < 3; ++file) {
                const bool arrived = Contents(Format("%c/In/%u", to, file)) == data(from, file);
                const bool kept = Exists(Format("%c/Out/%u", from, file));
                // On the quietest line each file must arrive and leave the sender. With more noise
                // one of the two is enough: a file may have arrived and still be queued when its
                // confirmation was lost, but it may not be gone from both sides.
                EXPECT_TRUE(rarity == 10'000 ? arrived && !kept : arrived || kept) << "run " << run;
            }
        }
    }
}

class JanusScript : public testing::Test {
protected:
    TestClock Clock;
    MemoryChannel Line;
};

TEST_F(JanusScript, AcceptsNoHostileName)
{
    for (const std::string name : {"..", "a/.", "dir/", "bell\a"}) {
        Line.Feed(Offer(name, 1));
        Station("A").Run(Line);
    }
    // These bytes end a name answer that carries 0xC0, so names without a usable last part get
    // neither an acceptance nor a refusal. The literal is split because B would otherwise count as
    // a hex digit of the escape.
    EXPECT_FALSE(Line.Has("\xC0"
                          "B\x10\""));
    // Here the last part is usable, so the directories are dropped and the file lands as "up"
    // inside the inbound.
    Line.Feed(Offer("../../up", 1) + Packet(Block, At(0, "x"))).HangUp();
    Station("A").Run(Line);
    EXPECT_EQ(ListDirectory("A/In"), Strings{"up"});
}

TEST_F(JanusScript, NeverSaysThatItWaitsWhileAFileIsArriving)
{
    // What was sent up to the acceptance is thrown away, so the counts below concern only the
    // silence that follows it.
    Line.Feed(Offer("slow", 10)).Expect(Packet(NameAnswer, At(0, "\xC0"))).Then([&] { Line.TakeSent(); });
    Station("A").Run(Line);
    // The packet with an empty name says that this side has nothing to send. It is repeated while
    // the file stalls, until the session ends after 120 seconds of test time.
    EXPECT_GT(Occurrences(Line.Sent, Packet(Name, "\0\0\xC0"s)), 5u);
    EXPECT_FALSE(Line.Has(Packet(Waiting)));
    EXPECT_EQ(Clock.Elapsed(), 120 * OneSecond);
}

TEST_F(JanusScript, TakesNoLateAnswerForOneAboutTheNextFile)
{
    PutFile("A/Out/first", "1");
    PutFile("A/Out/second", "2");
    const std::string refusal = Packet(NameAnswer, At(-1, "\xC0"));
    // The first file is offered twice and so refused twice. The second refusal comes a second
    // later, when "second" is already on offer, and must not be applied to it: that file has to be
    // still queued after the hang-up.
    Line.Expect("first").Feed(Packet(Waiting)).Expect("first").Feed(refusal).Wait(OneSecond).Feed(refusal);
    Line.Expect("second").HangUp();
    Station a("A");
    a.Run(Line);
    EXPECT_TRUE(Line.Finished());
    EXPECT_TRUE(a.Queue.Count() == 1 && a.Queue.First() && a.Queue.Name == "second");
    EXPECT_EQ(Occurrences(Line.Sent, "first"), 2u);
}

TEST_F(JanusScript, DeclinesARequestAndSizesBlocksToTheLine)
{
    PutFile("A/Out/file", std::string(3000, 'x'));
    Line.Expect("file").Feed(Packet(Request, "nodelist\0"s)).Expect(Packet(RequestDeclined)).Expect("file");
    // At a speed of 2400 the blocks are 1024 bytes long, so the second one starts at 1024. The
    // halt then comes before the 3000 bytes are through, and the file has to stay.
    Line.Feed(Packet(NameAnswer, At(0))).Expect(Packet(Block, At(1024, std::string(1024, 'x')))).Feed(Packet(Halt));
    Station a("A");
    a.Speed = 2400;
    a.Run(Line);
    EXPECT_TRUE(Line.Finished() && Exists("A/Out/file"));
    EXPECT_EQ(Occurrences(Line.Sent, Packet(HaltAnswer)), 6u);
}

} // namespace
