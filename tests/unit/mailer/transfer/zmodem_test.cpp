/*
 * Tests ZMODEM from the bytes of a single header up to batches over a noisy line. The helpers
 * build expected traffic with the framing itself, and a few literal strings pin down the real
 * format. Receiver tests feed a sender's complete output in advance and then look at the
 * directory, the replies and the log; sender tests script the receiver's answers step by step. The
 * noisy batches run a real sender against a real receiver.
 */
#include "tests/support/memory_line.h"
#include "tests/unit/mailer/transfer/transfer_fixture.h"

namespace {

// What `write` puts on the line, with CRC-32.
std::string Wire(const std::function<void(TZFraming&)>& write)
{
    // The line is private to this call, so building expected bytes leaves the traffic of the
    // fixture's own line alone.
    MemoryChannel line;
    TZFraming framing;
    framing.Com = &line;
    framing.UseCrc32 = true;
    write(framing);
    return line.Sent;
}

std::string Header(ZCode type, uint32_t value = 0)
{
    return Wire([&](TZFraming& framing) { framing.ZSendBinaryHeader(type, value); });
}

std::string Data(std::string_view data, ZFrameEnd end)
{
    return Wire([&](TZFraming& framing) { framing.ZSendData(data, end); });
}

// The file's data follows its header as one subpacket ended by ZCRCW, the ending after which a
// sender waits for an answer.
std::string Offer(const std::string& name, size_t size, time_t modified = FileTime)
{
    return Header(ZFILE) + Data(name + '\0' + Format("%lu %lo 100644", size, modified), ZCRCW);
}

// The hex form of ZRINIT: type 01, then the value with its lowest byte first, so 0x23000000 reads
// 00000023, then the CRC. The literal is split after \x18 because the B is a hex digit too.
const std::string Ready = "**\x18"
                          "B0100000023be50\r\n\x11";
const std::string Cancel(5, '\x18');

using ZModemFraming = ScriptedTransfer;

TEST_F(ZModemFraming, EscapesWhatALineMightSwallow)
{
    EXPECT_EQ(Wire([](TZFraming& framing) { framing.ZSendHexHeader(ZRINIT, 0x23000000); }), Ready);
    // These control characters are escaped with and without the top bit: each becomes 0x18 and the
    // byte XORed with 0x40, so 0x91 turns into 18 D1.
    EXPECT_TRUE(
        Data("\x10\x11\x13\x18\x90\x91\x93", ZCRCE).starts_with("\x18P\x18Q\x18S\x18X\x18\xD0\x18\xD1\x18\xD3"));
    // 0x98, 0x7F and 0xFF pass as they are, and a carriage return is escaped only directly behind
    // '@'. The final 18 'h' is the ZCRCE ending.
    EXPECT_TRUE(Data("\x98\x7F\xFF\r@\r", ZCRCE).starts_with("\x98\x7F\xFF\r@\x18M\x18h"));

    // Over Telnet 0xFF is a command byte, so here 0x7F and 0xFF get escapes of their own, 'l' and
    // 'm'.
    Transfer.Telnet = true;
    Transfer.ZSendData("\x7F\xFF", ZCRCE);
    EXPECT_TRUE(Line.Sent.starts_with("\x18l\x18m\x18h"));
}

TEST_F(ZModemFraming, FindsHeadersInNoise)
{
    // Hex digits must be lower case, hence the error for BE50. Five CANs cancel but four do not,
    // and the header behind them is still found. A header behind 2400 bytes of noise comes too
    // late: the search has an end, so that a line full of garbage cannot hold a session for good.
    const std::pair<std::string, ZCode> cases[] = {
        {"noise *x**" + Ready, ZRINIT},
        {"**\x18"
         "B0100000023BE50",
         ZERROR},
        {Cancel, ZCAN},
        {Cancel.substr(1) + "x" + Header(ZEOF), ZEOF},
        // A sender that has just read our second ZRINIT takes the first byte of the next header with it.
        {Header(ZRPOS, 0).substr(1), ZRPOS},
        {std::string(2400, 'x') + Ready, ZERROR},
        {std::string(3000, '*'), ZERROR},
        {"", ZTIMEOUT},
    };
    for (const auto& [bytes, expected] : cases) {
        Line.Feed(bytes);
        EXPECT_EQ(Transfer.ZGetHeader(), expected) << bytes;
        // Clears what a failed search left unread, which would otherwise run into the next case.
        Transfer.Drain(1);
    }
}

TEST_F(ZModemFraming, TakesOnlyWholeSubpacketsThatFit)
{
    // 8192 bytes are the most that a subpacket may hold. The extra "x" spoils the CRC, and the
    // last case stops after the text, the two bytes of the ending and one byte of the CRC.
    const std::pair<std::string, ZCode> cases[] = {
        {Data(TestData(8192), ZCRCQ), GOTCRCQ},     {Data(TestData(8193), ZCRCQ), ZERROR},
        {"x" + Data("text", ZCRCG), ZERROR},        {"text" + Cancel, ZCAN},
        {Data("text", ZCRCG).substr(0, 7), ZERROR},
    };
    for (const auto& [bytes, expected] : cases) {
        // The header goes first because it tells the receiver which kind of CRC the data after it
        // carries.
        Line.Feed(Header(ZDATA) + bytes);
        std::string data;
        ASSERT_EQ(Transfer.ZGetHeader(), ZDATA);
        EXPECT_EQ(Transfer.ZReceiveData(data), expected);
    }
}

class ZModemReceiver : public ScriptedTransfer {
protected:
    std::string Receive(const std::string& fromSender)
    {
        Transfer.Drain(1);
        Line.TakeSent();
        Line.Feed(fromSender);
        return Transfer.ReceiveZModem("In").value_or("<none>");
    }

    std::string ReceiveWhole(const std::string& name, const std::string& data, time_t modified = FileTime)
    {
        // Everything is on the line before the receiver says a word, which works because nothing
        // in this traffic depends on its replies.
        return Receive(Offer(name, data.size(), modified) + Header(ZDATA) + Data(data, ZCRCE) +
                       Header(ZEOF, data.size()));
    }
};

TEST_F(ZModemReceiver, KeepsEveryNameInsideItsDirectory)
{
    // Both kinds of slash separate directories, and only the last part of a name counts; one in
    // capitals is stored in lower case. If that part is empty, consists of dots or holds a control
    // character, the file is refused.
    const std::pair<std::string, std::string> cases[] = {
        {"mail/a.pkt", "In/a.pkt"}, {"C:\\IN\\B.PKT", "In/b.pkt"},
        {"../../c", "In/c"},        {"", "<none>"},
        {"..", "<none>"},           {"a/.", "<none>"},
        {"dir/", "<none>"},         {"line\nbreak", "<none>"},
    };
    for (const auto& [announced, path] : cases)
        EXPECT_EQ(ReceiveWhole(announced, "data"), path);
    EXPECT_EQ(ListDirectory("In"), (Strings{"a.pkt", "b.pkt", "c"}));
    EXPECT_EQ(ListDirectory("."), Strings{"In"});
}

TEST_F(ZModemReceiver, NeverTouchesADifferentFileOfTheSameName)
{
    // Size and time both differ from the offer, so this is another file, and the new one gets 0 as
    // its last character.
    PutDatedFile("In/x.zip", "old", 1);
    EXPECT_EQ(ReceiveWhole("x.zip", "longer"), "In/x.zi0");
    EXPECT_EQ(Contents("In/x.zip"), "old");
    // Both times are 0 here, but a missing date proves nothing: the three bytes on disk must not
    // be taken for the start of the six on offer.
    PutDatedFile("In/undated", "old", 0);
    EXPECT_EQ(ReceiveWhole("undated", "longer", 0), "In/undate0");

    // After 9 the last character goes on with A. The name of a mail bundle stays among the digits,
    // so 1.mo9 is followed by 1.mo0.
    PutFile("In/x.zi9", "");
    EXPECT_EQ(ReceiveWhole("x.zi9", "data"), "In/x.ziA");
    PutFile("In/1.mo9", "");
    EXPECT_EQ(ReceiveWhole("1.MO9", "data"), "In/1.mo0");

    // With 9 and A to Z all taken the file is refused. The search does not turn back to the
    // digits, although x.zi1 is free.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        PutFile("In/x.zi"s + letter, "");
    EXPECT_EQ(ReceiveWhole("x.zi9", "data"), "<none>");
}

TEST_F(ZModemReceiver, ResumesACutFileAndThenSkipsIt)
{
    EXPECT_EQ(Receive(Offer("x.zip", 10) + Header(ZDATA) + Data("0123", ZCRCG) + Cancel), "<none>");
    EXPECT_TRUE(Transfer.CutShort);
    // Four bytes lie on disk, so the receiver asks for position 4 and the sender continues there.
    // ZCRCW wants an answer, which is the ZACK for 10.
    EXPECT_EQ(Receive(Offer("x.zip", 10) + Header(ZDATA, 4) + Data("456789", ZCRCW) + Header(ZEOF, 10)), "In/x.zip");
    EXPECT_EQ(Line.Sent, Ready + Header(ZRPOS, 4) + Header(ZACK, 10));
    EXPECT_EQ(Contents("In/x.zip"), "0123456789");
    // An offer of the file that is already complete gives its path as a success, although the
    // sender is told to skip it (05 is ZSKIP).
    EXPECT_EQ(Receive(Offer("x.zip", 10)), "In/x.zip");
    EXPECT_TRUE(Line.Has("B05"));

    EXPECT_EQ(Log.Text, " Receiving x.zip; 10b, 0 min.\n!In/x.zip was cut short at 4 of 10 bytes\n"
                        " Receiving x.zip; 10b, 0 min.\n+Synchronizing to offset 4\n"
                        "+CPS: 10 (10 bytes)  Efficiency: 0%\n+Received-Z/32 IN/X.ZIP\n"
                        " Receiving x.zip; 10b, 0 min.\n+Already have In/x.zip\n");
}

TEST_F(ZModemReceiver, DeletesHalfAPacket)
{
    // Half a packet has no use under its name, so it is removed instead of being kept for a later
    // session.
    EXPECT_EQ(Receive(Offer("1.PKT", 10) + Header(ZDATA) + Data("0123", ZCRCG)), "<none>");
    EXPECT_EQ(ListDirectory("In"), Strings{});
}

// The mail pass would take half a bundle for a broken one; a packet goes anyway.
TEST_F(ZModemReceiver, KeepsHalfABundleUnderANameThatTheMailPassLeavesAloneAndContinuesIt)
{
    EXPECT_EQ(Receive(Offer("1.MO0", 10) + Header(ZDATA) + Data("0123", ZCRCG)), "<none>");
    EXPECT_EQ(ListDirectory("In"), Strings{"1.mo0.partial"});
    // The offer carries the plain name. The receiver has to find the .partial file for it,
    // continue at 4, and rename the file once it is whole.
    EXPECT_EQ(Receive(Offer("1.MO0", 10) + Header(ZDATA, 4) + Data("456789", ZCRCW) + Header(ZEOF, 10)), "In/1.mo0");
    EXPECT_TRUE(Log.Has("Synchronizing to offset 4"));
    EXPECT_EQ(ListDirectory("In"), Strings{"1.mo0"});
    EXPECT_EQ(Contents("In/1.mo0"), "0123456789");
}

TEST_F(ZModemReceiver, FailsAndCancelsOnAFullDisk)
{
    // One byte more than the limit allows: the transfer has to fail even though nearly everything
    // could be written.
    const FileSizeLimit limit(100);
    EXPECT_EQ(ReceiveWhole("big", TestData(101)), "<none>");
    EXPECT_TRUE(Line.Has(Cancel));
    EXPECT_FALSE(Log.Has("Received"));
}

TEST_F(ZModemReceiver, InterruptsTheSenderWithItsAttentionString)
{
    // The attention string ends at its NUL, so "junk" is not part of it. The data then starts at 5
    // where 0 was asked for, which makes the receiver send the string and repeat its ZRPOS.
    Receive(Header(ZSINIT) + Data("Stop!\0junk"s, ZCRCW) + Offer("a", 10) + Header(ZDATA, 5) + Cancel);
    EXPECT_TRUE(Line.Sent.ends_with(Header(ZRPOS) + "Stop!" + Header(ZRPOS)));
}

TEST_F(ZModemReceiver, EndsAgainstASenderThatGetsNowhere)
{
    // Each sender repeats something valid that brings no byte of progress, the last one with empty
    // subpackets. A limit on time alone would not end these, as the line is not silent.
    const std::pair<std::string, std::string> cases[] = {
        {"", Header(ZCOMPL)},
        {"", Header(ZFREECNT)},
        {Offer("a", 9), Offer("a", 9)},
        {Offer("a", 9), Header(ZEOF, 9)},
        {Offer("a", 9), Header(ZRINIT)},
        {Offer("a", 9) + Header(ZDATA), Data("", ZCRCG)},
    };
    for (auto [script, repeated] : cases) {
        for (int count = 0; count < 50; ++count)
            script += repeated;
        EXPECT_EQ(Receive(script), "<none>");
        // Input left over proves that the receiver gave up by itself and did not just run out of
        // script.
        EXPECT_TRUE(Line.BytesReady());
    }
}

TEST_F(ZModemReceiver, RunsNoCommandAndSaysGoodbyeOnce)
{
    EXPECT_EQ(Receive(Header(ZCOMMAND) + Data("!touch owned\0"s, ZCRCW) + Header(ZFIN) + "stray bytes OO"), "<none>");
    // The command is answered with ZCOMPL (0f) but not run, and the closing ZFIN (08) is answered
    // once, whatever follows it.
    EXPECT_EQ(Occurrences(Line.Sent, "B0f"), 1u);
    EXPECT_EQ(Occurrences(Line.Sent, "B08"), 1u);
    EXPECT_FALSE(Exists("owned"));
}

class ZModemSender : public ScriptedTransfer, public TProgress {
protected:
    ZModemSender() { Transfer.Progress = this; }

    // A receiver that gets as far as the announcement of a file of this size.
    MemoryChannel& Receiver(size_t size)
    {
        PutDatedFile("file", TestData(size));
        Line.TakeSent();
        // Returns the line so that each test can append the receiver's next answers. It expects
        // the wake-up text, so it fits a transfer that has no session open.
        return Line.Expect("rz\r").Feed(Ready).Expect(Header(ZFILE));
    }

    // Collects the size of each block as it is reported; a size of 0 means that none is being
    // sent.
    void Update() override { Blocks += SendBlock == 0 ? "" : Format("%u ", SendBlock); }

    std::string Blocks;
};

TEST_F(ZModemSender, GrowsItsBlocksAndEndsTheLastFullOne)
{
    constexpr size_t Size = 43 * 1024;
    Receiver(Size).Feed(Header(ZRPOS)).Expect(Header(ZEOF, Size)).Feed(Ready);
    EXPECT_TRUE(Transfer.SendZModem8K("file", "Other.Name"));
    // The size doubles after every five blocks. 5 x 1024, 5 x 2048 and 5 x 4096 make 35,840 bytes,
    // and one block of 8192 completes the 44,032. The file thus ends exactly with a full block,
    // which must still carry the ZCRCE ending.
    EXPECT_EQ(Blocks, "1024 1024 1024 1024 1024 2048 2048 2048 2048 2048 4096 4096 4096 4096 4096 8192 ");
    EXPECT_TRUE(Line.Has("Other.Name\0"
                         "44032 1234567012 100"s));
    EXPECT_TRUE(Line.Sent.ends_with(Data(TestData(Size).substr(Size - 8192), ZCRCE).substr(2) + Header(ZEOF, Size)));
    EXPECT_TRUE(Log.Has(" Sending file; 44032b, 1 min.\n") && Log.Has("+Sent-Z/32 FILE"));
}

TEST_F(ZModemSender, GoesBackWithShorterBlocks)
{
    const std::string end = Header(ZEOF, 1500);
    Receiver(1500).Feed(Header(ZRPOS)).Expect(end).Feed(Header(ZRPOS, 1000)).Expect(Header(ZDATA, 1000));
    // The second ZEOF is lost.
    Line.Expect(end).Expect(end).Feed(Ready);
    EXPECT_TRUE(Transfer.SendZModem("file"));
    // After 1024 + 476 the receiver goes back to 1000, and the remaining 500 bytes go as 256 +
    // 244. One of the two 256 entries is a report without a block of its own.
    EXPECT_EQ(Blocks, "1024 476 256 256 244 ");
}

TEST_F(ZModemSender, CountsARefusedFileAsSentAndWakesTheReceiverOnlyOnce)
{
    // For the second file the script expects ZFILE straight away: the session is still open, so
    // there is no new wake-up.
    Receiver(10).Feed(Header(ZSKIP)).Expect(Header(ZFILE)).Feed(Header(ZSKIP)).Expect(Header(ZFIN)).Feed(Header(ZFIN));
    EXPECT_TRUE(Transfer.SendZModem("file") && Transfer.SendZModem("file"));
    EXPECT_FALSE(Transfer.SendZModem("missing"));
    // Without a file the call closes the session with ZFIN and "OO", and its result is false.
    EXPECT_FALSE(Transfer.SendZModem());
    EXPECT_EQ(Occurrences(Line.Sent, "rz\r"), 1u);
    EXPECT_TRUE(Line.Sent.ends_with("OO") && Log.Has("+Remote refused file"));
}

TEST_F(ZModemSender, FailsWhenTheReceiverGivesUpInTheMiddle)
{
    // A receiver that starts over, cancels or says goodbye no longer takes the file. The sender
    // must notice this while it streams, hence the bound of 5000 bytes out of 50,000.
    for (const std::string& answer : {Ready, Cancel, Header(ZABORT), Header(ZFIN)}) {
        Receiver(50'000).Feed(Header(ZRPOS)).Expect(Header(ZDATA)).Feed(answer);
        EXPECT_FALSE(Transfer.SendZModem("file"));
        EXPECT_LT(Line.Sent.size(), 5000u);
    }
}

TEST_F(ZModemSender, FailsWhenTheFileShrinks)
{
    // The file is cut to five bytes between its announcement and its data. The sender cannot keep
    // its promise of 5000 and has to cancel instead of ending the file normally.
    Receiver(5000).Then([] { PutFile("file", "short"); }).Feed(Header(ZRPOS));
    EXPECT_FALSE(Transfer.SendZModem("file"));
    EXPECT_TRUE(Line.Has(Cancel));
}

TEST_F(ZModemSender, EndsAgainstAReceiverThatGetsNowhere)
{
    for (const std::string& answer : {""s, Header(ZRPOS, 7), Header(ZACK)}) {
        Receiver(100).Feed(Header(ZRPOS));
        // Answers each ZEOF and nothing else: with silence, with a return to position 7, or with a
        // ZACK that does not fit. The sender makes at least ten attempts and then fails.
        Line.OnSend = [&](std::string_view sent) { Line.Incoming += sent == Header(ZEOF, 100) ? answer : ""; };
        EXPECT_FALSE(Transfer.SendZModem("file"));
        EXPECT_GE(Occurrences(Line.Sent, Header(ZEOF, 100)), 10u);
    }
    // The reply to each announcement is a ZNAK, and the tenth one is the last.
    Line.OnSend = [&](std::string_view sent) { Line.Incoming += sent == Header(ZFILE) ? Header(ZNAK) : ""; };
    Receiver(100);
    EXPECT_FALSE(Transfer.SendZModem("file"));
    EXPECT_EQ(Occurrences(Line.Sent, Header(ZFILE)), 10u);
}

// Sends "Out/0" to "Out/2", and checks every claim of success. Gives the number of files that got across.
int NoisyBatch(unsigned seed, unsigned rarity)
{
    RemoveTree("In");
    BuildPath("In");
    MemoryLine line;
    line.AddNoise(seed, rarity);
    int sent = 0;
    line.Run(
        [&](TCom& com) {
            TTransfer transfer;
            transfer.Com = &com;
            // The count rises only after a reported success, and the first failure ends the loop.
            // Each success is compared on disk at once, before a later file could hide a false
            // claim.
            for (; sent < 3 && transfer.SendZModem8K(Format("Out/%d", sent)); ++sent)
                EXPECT_TRUE(Contents(Format("In/%d", sent)) == Contents(Format("Out/%d", sent))) << seed;
            // Called after a failure too, so that the receiving side is told that the session is
            // over.
            transfer.SendZModem();
        },
        [&](TCom& com) {
            TTransfer transfer;
            transfer.Com = &com;
            while (const auto path = transfer.ReceiveZModem("In"))
                EXPECT_TRUE(Contents(*path) == Contents(JoinPath("Out", FileNameOf(*path)))) << seed;
        });
    return sent;
}

TEST(ZModemOnANoisyLine, DeliversIdenticalFilesOrFailsCleanly)
{
    for (unsigned file = 0; file < 3; ++file)
        PutDatedFile(Format("Out/%d", file), TestData(file * 30'000, file));
    for (unsigned seed = 1; seed <= 20; ++seed) {
        // With one disturbance in a long stretch all three files must get through. At the middle
        // level any number may, and only the claims of success are checked; at the heaviest the
        // batch must not succeed as a whole.
        EXPECT_EQ(NoisyBatch(seed, 10'000), 3) << seed;
        NoisyBatch(seed, 500);
        EXPECT_LT(NoisyBatch(seed, 20), 3);
    }
}

} // namespace
