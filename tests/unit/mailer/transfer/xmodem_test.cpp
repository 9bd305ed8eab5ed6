/*
 * Drives the XMODEM and YMODEM transfers and the ASCII dump against a scripted far end, with exact
 * checks of what goes out. In a script, Expect waits for bytes from the transfer before the
 * following Feed answers them. The clock is simulated, so the time-outs can be checked to the
 * second.
 */
#include "mailer/transfer/xmodem.h"
#include "tests/unit/mailer/transfer/transfer_fixture.h"

namespace {

using xmodem::Packet;
using XModem = ScriptedTransfer;

const std::string Eot = "\x04", Ack = "\x06", Nak = "\x15";
// Five CANs stop the far end, and the five backspaces wipe them from a screen if a person is there
// instead.
const std::string Cancel = std::string(5, '\x18') + std::string(5, '\b');
// Full of what looks like the end of the file.
const std::string First(128, '\x04'), Second(1024, '2');

TEST_F(XModem, ReceiverSurvivesDamagedAndRepeatedPackets)
{
    const std::string first = Packet(1, First, true), second = Packet(2, Second, true);
    // The damaged packet has number 7 beside the complement of 1, so its header contradicts itself
    // and is answered with a NAK.
    Line.Expect("C").Feed("\x01\x07" + first.substr(2)).Expect(Nak).Feed(first).Expect(Ack);
    // The repeated packet is acknowledged but not stored again. The next one lacks its header and
    // begins with data bytes of 0x04, which must not pass for the end of the file.
    Line.Feed(first).Expect(Ack).Feed(first.substr(3)).Expect(Nak);
    Line.Feed(second.substr(0, 500)).Expect(Nak).Feed(second).Expect(Ack).Feed(Eot).Expect(Ack);
    EXPECT_EQ(Transfer.ReceiveXModem("In/file"), "In/file");
    EXPECT_TRUE(Line.Finished() && Contents("In/file") == First + Second);
}

TEST_F(XModem, ReceiverFallsBackToChecksumsAndReplacesNothingUntilTheEnd)
{
    PutFile("In/file", "precious");
    EXPECT_FALSE(Transfer.ReceiveXModem("In/file"));
    // Four requests for CRC go unanswered, then five for checksums, and only then does the
    // receiver cancel, after 100 seconds in all.
    EXPECT_EQ(Line.TakeSent(), "CCCC" + std::string(5, Nak[0]) + Cancel);
    EXPECT_EQ(Clock.Elapsed(), 100 * OneSecond);

    Line.Expect(Nak).Feed(Packet(1, First, false)).Expect(Ack).HangUp();
    EXPECT_FALSE(Transfer.ReceiveXModem("In/file"));
    EXPECT_TRUE(Line.Finished());
    // A packet had been accepted before the line dropped, yet the old file is intact and no
    // temporary file is left beside it.
    EXPECT_EQ(Contents("In/file"), "precious");
    EXPECT_EQ(ListDirectory("In"), Strings{"file"});
}

TEST_F(XModem, ReceiverCancelsOnAFullDisk)
{
    // The limit is below the 128 bytes of the first packet, so the receiver must cancel without
    // having acknowledged it.
    const FileSizeLimit limit(100);
    Line.Expect("C").Feed(Packet(1, First, true));
    EXPECT_FALSE(Transfer.ReceiveXModem("In/file"));
    EXPECT_EQ(Line.Sent, "C" + Cancel);
}

TEST_F(XModem, SenderIgnoresAStrayAckAndPiledUpRequests)
{
    PutFile("file", First);
    // The early ACK confirms nothing, and three waiting requests call for one packet, not three.
    // The NAK answers the first end mark, which is therefore sent again.
    Line.Feed(Ack + "CCC").Expect(First).Feed(Ack).Wait(1).Feed(Nak).Wait(1).Feed(Ack);
    EXPECT_TRUE(Transfer.SendXModem("file"));
    EXPECT_EQ(Line.Sent, Packet(1, First, true) + Eot + Eot);
}

TEST_F(XModem, SendersGiveUpOnEndlessRequests)
{
    PutFile("file", "text");
    // Assigning instead of appending keeps just one request waiting after each packet.
    Line.OnSend = [&](std::string_view) { Line.Incoming = Nak; };
    const std::pair<bool (TTransfer::*)(std::string_view), size_t> cases[] = {
        {&TTransfer::SendXModem, 10}, {&TTransfer::SendYModem, 10}, {&TTransfer::SendYModemG, 1}};
    for (const auto& [send, packets] : cases) {
        Line.Incoming = Nak;
        EXPECT_FALSE((Transfer.*send)("file"));
        const std::string sent = Line.TakeSent();
        // An XMODEM packet holds the contents "text". YMODEM does not get past its description,
        // which holds the name "file". The sum therefore counts packets in all three cases;
        // YMODEM-G gives up after one.
        EXPECT_EQ(Occurrences(sent, "text") + Occurrences(sent, "file"), packets);
    }
}

TEST_F(XModem, YModemDescribesTheFileFirst)
{
    PutDatedFile("In/name.txt", "text", 99);
    // The literal is split because \0 and the 4 after it would be read as one octal escape.
    const std::string description = "name.txt\0"
                                    "4 99"s;
    Line.Feed("C").Expect(description).Feed(Ack + "C").Expect("text").Feed(Ack).Wait(1).Feed(Ack);
    EXPECT_TRUE(Transfer.SendYModem("In/name.txt"));
    // The description is 13 bytes long and is filled with 115 zeros to 128; the 4 bytes of data
    // are filled with 1020 0x1A bytes to 1024.
    EXPECT_EQ(Line.Sent, Packet(0, description + std::string(115, '\0'), true) +
                             Packet(1, "text" + std::string(1020, '\x1A'), true) + Eot);
}

using AsciiDump = ScriptedTransfer;

TEST_F(AsciiDump, PausesWhileTheCallerTypes)
{
    PutFile("file", "text");
    // Typed text holds the dump back until it is erased: "x\b" leaves nothing, so the dump goes
    // on, while a lone "x" stays and ends it. Ctrl-C ends it at once, and a backspace with nothing
    // to erase is ignored.
    const std::tuple<std::string, bool, std::string> cases[] = {
        {"", true, "\r\ntext"},  {"\b", true, "\r\ntext"}, {"x\b", true, "\r\nx\b \btext"},
        {"\x03", false, "\r\n"}, {"x", false, "\r\nx"},
    };
    for (const auto& [typed, whole, shown] : cases) {
        Line.Feed(typed);
        EXPECT_EQ(Transfer.SendASCIIDump("file"), whole);
        EXPECT_EQ(Line.TakeSent(), shown);
    }
    // The whole minute belongs to the last case, in which the dump waited for an erasure that did
    // not come.
    EXPECT_EQ(Clock.Elapsed(), 60 * OneSecond);
}

} // namespace
