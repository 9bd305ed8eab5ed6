/*
 * Checks packets down to their bytes: a 58-byte header, the packed messages and a closing zero
 * word. The helpers build these bytes by offset, and PACKET is then compared with them, both
 * writing and reading. A packet is opened either as a stream, read message by message from the
 * front, or with a scan that lists its messages first; several tests do both and expect the same.
 * Others cut, damage or fill up the file and expect a loss to be reported and the messages already
 * there to stay. Where the current time would reach the bytes, a TestClock fixes it.
 */
#include "msgbase/packet.h"
#include "records/support/clock.h"
#include "tests/unit/msgbase/messages.h"

#include <sys/stat.h>

namespace {

// Ends a packet where the next message would begin. It is built by length because a literal would
// stop at its first NUL.
const std::string ZeroWord(2, '\0');

// Type 2, from 2:5020/1 to 2:5020/2.
Bytes PlainHeader()
{
    // What is not put here stays zero, so a test adds just the fields it is about.
    return Bytes(58).Put16(0, 1).Put16(2, 2).Put16(18, 2).Put16(20, 5020).Put16(22, 5020).Put16(34, 2).Put16(36, 2);
}

// From 250/12 to 999/1.
std::string Packed(std::string_view subject, std::string_view text, uint16_t attribute = 0,
                   std::string_view date = " 5 Jul 21  00:15:00")
{
    // The 14 fixed bytes hold the type, both nodes, both nets and the attribute. The date,
    // receiver, sender, subject and text follow, each ended by a NUL.
    const Bytes header =
        Bytes(14).Put16(0, 2).Put16(2, 12).Put16(4, 1).Put16(6, 250).Put16(8, 999).Put16(10, attribute);
    return header + std::string(date) + "\0Bob\0Ann\0"s + std::string(subject) + '\0' + std::string(text) + '\0';
}

// Stops at the first message that cannot be reached or read, so damage shows as a shorter list.
Strings StreamSubjects(PACKET& packet)
{
    Strings subjects;
    for (uint32_t number = 0; packet.Next(number) && packet.Read(number, WholeLines);)
        subjects.push_back(packet.Subject.Str());
    return subjects;
}

TEST(Packet, IsWrittenByteForByte)
{
    const TestClock clock(MDATE{9, 3, 2001, 8, 7, 6}.ToTime());
    PACKET packet;
    packet.FromAddress = "2:5020/1@fidonet";
    packet.ToAddress = "2:5020/2.3";
    packet.Password = "12345678";
    ASSERT_TRUE(packet.Open("a.pkt", PacketScan::No));
    // The month is counted from 0, so March is 2.
    Bytes header = PlainHeader().Put16(4, 2001).Put16(6, 2).Put16(8, 9).Put16(10, 8).Put16(12, 7).Put16(14, 6);
    // The 1 at offset 44 is repeated with its bytes swapped at 40, as 0x100. Point 3 of the
    // receiver stands at 52.
    header.Put8(24, 0x4E).Put(26, "12345678").Put16(40, 0x100).Put16(44, 1).Put16(46, 2).Put16(48, 2).Put16(52, 3);
    EXPECT_EQ(Contents("a.pkt"), header + ZeroWord);

    // Echomail keeps its TOPT line as text. In the netmail below, the address lines are made anew
    // from the addresses: the false INTL is replaced, FMPT 5 comes from the sender's point, and
    // TOPT goes because the receiver has none.
    Compose(packet, "echo", {"AREA:A", "\x01TOPT 9"});
    packet.FromAddress = "1:250/12.5";
    packet.Written.Second = 30;
    ASSERT_TRUE(packet.Add());
    Compose(packet, "net", {"\x01INTL 9:9/9 9:9/9", "\x01TOPT 9", "Hi"});
    packet.FromAddress = "1:250/12.5";
    packet.Private = packet.Hold = true;
    ASSERT_TRUE(packet.Add() && packet.Sync());
    // FMPT is written after an octal escape because a hexadecimal one would take the F as a
    // further digit. The attribute 0x201 is Private, 1, with Hold, 0x200.
    EXPECT_EQ(Contents("a.pkt"), header + Packed("echo", "AREA:A\r\x01TOPT 9\r", 0, " 5 Jul 21  00:15:30") +
                                     Packed("net", "\x01INTL 2:999/1 1:250/12\r\001FMPT 5\rHi\r", 0x201) + ZeroWord);

    packet.New();
    packet.From = std::string(50, 'n');
    // The name of 50 characters is cut to the 35 that the format allows.
    ASSERT_TRUE(packet.Add() && packet.Read(3, 79));
    EXPECT_EQ(packet.From, std::string(35, 'n'));
    EXPECT_EQ(packet.Written, (MDATE{9, 3, 2001, 8, 7, 6})) << "a message without a date is dated now";
    std::string packed;
    PACKET::PackMessage(packed, MessageHeader{}, {});
    EXPECT_EQ(packed.substr(14, 19), " 9 Mar 01  08:07:06");
}

TEST(Packet, IsTheOwnersOnlyWhateverTheUmask)
{
    // The header holds the link's password.
    const mode_t mask = umask(0);
    PACKET packet;
    const bool opened = packet.Open("a.pkt", PacketScan::No);
    // Put back before the assertion, which would otherwise leave the test with the mask still 0.
    umask(mask);
    ASSERT_TRUE(opened);
    struct stat status {};
    ASSERT_EQ(stat("a.pkt", &status), 0);
    EXPECT_EQ(status.st_mode & ACCESSPERMS, PrivateFile);
}

TEST(Packet, AllThreeHeadersAreRead)
{
    const struct {
        Bytes Header;
        const char *Origin, *Sender;
    } cases[] = {
        {PlainHeader().Put16(44, 1).Put16(50, 7), "2:5020/1.0", "2:250/12.0"},
        {PlainHeader().Put16(40, 0x100).Put16(44, 1).Put16(50, 7).Put16(20, 65535).Put16(38, 33), "2:33/1.7",
         "2:250/12.7"},
        {PlainHeader().Put16(16, 2).Put16(4, 7).Put(38, "eightchrnext"), "2:5020/1.7@eightchr", "2:250/12.7"},
    };
    for (auto [header, origin, sender] : cases) {
        PutFile("a.pkt", header.Put(26, "PASSWORD") + Packed("s", "") + ZeroWord);
        PACKET packet("a.pkt");
        EXPECT_EQ(packet.FromAddress, origin);
        EXPECT_EQ(packet.Password, "PASSWORD");
        EXPECT_TRUE(packet.ReadHeader(1));
        // A packed message has net and node alone, so its zone and point come from the packet
        // header.
        EXPECT_EQ(packet.FromAddress, sender);
    }
    // One is a byte short of a header, the other has type 3. Neither may be opened, and the
    // attempt to add must leave the file as it was.
    for (const std::string& refused : {PlainHeader().substr(0, 57), std::string(PlainHeader().Put16(18, 3))}) {
        PutFile("a.pkt", refused);
        PACKET packet("a.pkt");
        EXPECT_FALSE(packet.IsOpen() || Post(packet, "x"));
        EXPECT_EQ(Contents("a.pkt"), refused);
    }
}

TEST(Packet, AddressLinesCountInNetMailOnlyAndOfTheFlagsOnlyPrivate)
{
    // In the first message the INTL line names the header's receiver, 999/1, so it sets both
    // addresses, with the points from FMPT and TOPT, and all three lines leave the text. In
    // echomail they are dropped without effect. In the third, 4/5 is not the header's receiver, so
    // the line stays as text and changes no address.
    const std::string lines = "\x01INTL 3:999/1 1:10/20\r\001FMPT 5\r\x01TOPT 6\rlast";
    PutFile("a.pkt", PlainHeader() + Packed(std::string(300, 's'), lines, 0xFFFF) + Packed("echo", "AREA:A\r" + lines) +
                         Packed("gated", "\x01INTL 3:4/5  1:10/20\r") + ZeroWord);
    PACKET packet("a.pkt");
    EXPECT_EQ(TextOf(packet, 1), Strings{"last"});
    EXPECT_EQ(packet.Subject, std::string(71, 's'));
    EXPECT_EQ(static_cast<MessageFlags&>(packet), MessageFlags{.Private = true});
    EXPECT_EQ(packet.FromAddress.Str() + " " + packet.ToAddress.Str(), "1:10/20.5 3:999/1.6");
    EXPECT_EQ(TextOf(packet, 2), (Strings{"AREA:A", "last"}));
    EXPECT_EQ(packet.FromAddress, "2:250/12.0");
    EXPECT_EQ(TextOf(packet, 3), Strings{"\x01INTL 3:4/5 1:10/20"});
    EXPECT_EQ(packet.ToAddress, "2:999/1.0");
}

TEST(Packet, AStreamGivesItsMessagesInTurnHoweverLong)
{
    const std::string huge(200'000, 'x');
    // The two bytes after the closing word are padding and must not count as damage.
    PutFile("a.pkt", PlainHeader() + Packed("a", huge) + Packed("b", "") + ZeroWord + "\x1a\x1a");
    PACKET packet;
    ASSERT_TRUE(packet.Open("a.pkt", PacketScan::No));
    EXPECT_EQ(TextOf(packet, packet.Lowest()), Strings{huge});
    EXPECT_EQ(packet.Id, 0u);
    EXPECT_EQ(StreamSubjects(packet), Strings{"b"});
    EXPECT_FALSE(packet.Damaged());
    EXPECT_TRUE(packet.Kill() && !Exists("a.pkt"));
}

TEST(Packet, MessagesReadIntoOneTextKeepNothingOfTheOneBefore)
{
    // More than a block of read-ahead, with lines of every count and length across its end.
    std::string packet = PlainHeader();
    std::vector<Strings> texts;
    for (int index = 0; packet.size() < (3u << 20) / 2; ++index) {
        Strings& lines = texts.emplace_back();
        std::string text;
        for (int line = 0; line < index % 7; ++line) {
            lines.push_back(std::string(index % 13 * line * 37 % 600, 'a' + line) + std::to_string(index));
            text += lines.back() + '\r';
        }
        packet += Packed("s" + std::to_string(index), text);
    }
    PutFile("a.pkt", packet + ZeroWord);
    PACKET stream;
    ASSERT_TRUE(stream.Open("a.pkt", PacketScan::No));
    size_t read = 0;
    for (uint32_t number = 0; stream.Next(number) && stream.Read(number, WholeLines); ++read)
        ASSERT_EQ(LinesOf(stream.Text), texts[read]) << read;
    EXPECT_EQ(read, texts.size());
    EXPECT_FALSE(stream.Damaged());

    PACKET scanned("a.pkt");
    uint32_t number = scanned.Highest() + 1;
    // Backwards, a short text often follows a longer one, so lines left over from the message
    // before would show.
    for (read = texts.size(); read > 0 && scanned.Previous(number) && scanned.Read(number, WholeLines);)
        ASSERT_EQ(LinesOf(scanned.Text), texts[--read]) << read;
    EXPECT_EQ(read, 0u);
}

TEST(Packet, EveryCutIsReportedAndTheNextAddMendsIt)
{
    const std::string first = PlainHeader() + Packed("a", "text\r"), whole = first + Packed("b", "text\r") + ZeroWord;
    // Starts at 58 because a shorter file has no whole header and would not open.
    for (size_t length = 58; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        PutFile("a.pkt", whole.substr(0, length));
        Strings expected{"a", "b"};
        // "a" counts once all its bytes are there, and "b" too when just the closing word is cut.
        // Even then the packet is damaged, since nothing proves that it ended there.
        expected.resize((length >= first.size()) + (length >= whole.size() - 2));

        PACKET packet;
        ASSERT_TRUE(packet.Open("a.pkt", PacketScan::No));
        EXPECT_EQ(StreamSubjects(packet), expected);
        EXPECT_TRUE(packet.Damaged() && PACKET("a.pkt").Damaged());

        // Reading to the cut has shown where the last whole message ends. The new one is written
        // from there, over the torn rest.
        ASSERT_TRUE(Post(packet, "new") && packet.Open("a.pkt", PacketScan::No));
        expected.push_back("new");
        EXPECT_EQ(StreamSubjects(packet), expected);
        EXPECT_FALSE(packet.Damaged());
    }
}

TEST(Packet, DamageInTheMiddleIsNotTakenForTheEnd)
{
    for (const std::string& damage : {"not a message at all\0"s, ZeroWord}) {
        PutFile("a.pkt", PlainHeader() + Packed("a", "") + damage + Packed("b", "") + ZeroWord);
        PACKET stream, scanned("a.pkt");
        ASSERT_TRUE(stream.Open("a.pkt", PacketScan::No));
        EXPECT_EQ(StreamSubjects(stream), Strings{"a"});
        EXPECT_TRUE(stream.Damaged() && scanned.Damaged());
        // A scan gets past the garbage and finds "b" behind it, but a zero word ends the list, and
        // the bytes after it make the packet damaged.
        EXPECT_EQ(scanned.Number(), damage == ZeroWord ? 1u : 2u);
    }
}

TEST(Packet, ADateThatCannotBeReadIsThePacketsOrTheTimeOfReading)
{
    const MDATE packed{3, 2, 2022, 4, 5, 6};
    const TestClock clock(SummerNight.ToTime());
    const Bytes header = PlainHeader().Put16(4, 2022).Put16(6, 1).Put16(8, 3).Put16(10, 4).Put16(12, 5).Put16(14, 6);
    std::string message = Packed("a", "AREA:A\rHi\r");
    // The date has 18 characters, so its NUL follows at once and the fields behind it move up by
    // one byte.
    message.replace(14, 19, "Sometime last year");
    PutFile("a.pkt", header + message + ZeroWord);
    BuildPath("Mail/");
    const auto jam = OpenMsgBase({StorageType::Jam, "Mail/Area"});
    const auto msg = OpenMsgBase({StorageType::Msg, "Mail/"});
    PACKET packet("a.pkt"), forwarded("b.pkt");
    ASSERT_TRUE(jam && msg && packet.Read(1, WholeLines) && jam->Add(packet) && msg->Add(packet));
    ASSERT_TRUE(forwarded.Add(packet));

    // A *.MSG header and a packet have a field for the text, which keeps it as the author's program wrote it.
    const uint32_t stored = msg->Highest();
    EXPECT_EQ(Contents("Mail/" + std::to_string(stored) + ".msg").substr(144, 20), "Sometime last year\0\0"s);
    EXPECT_EQ(Contents("b.pkt").substr(58 + 14, 19), "Sometime last year\0"s);
    EXPECT_TRUE(jam->Read(jam->Highest(), WholeLines) && msg->Read(stored, WholeLines));
    // JAM has no field for the text of a date, so it gets the date of the packet header, 3
    // February 2022.
    EXPECT_EQ(jam->Written, packed);
    EXPECT_EQ(msg->Written.Text, "Sometime last year");
    EXPECT_TRUE(msg->Written.IsValid());

    // A packet that has no date either gives the time of reading.
    PutFile("a.pkt", PlainHeader() + message + ZeroWord);
    PACKET undated("a.pkt");
    ASSERT_TRUE(undated.ReadHeader(1));
    EXPECT_EQ(std::tuple(undated.Written.Day, undated.Written.Year), std::tuple(SummerNight.Day, SummerNight.Year));
    EXPECT_EQ(FidoDateText(undated.Written), "Sometime last year");
}

TEST(Packet, AFailedAddLeavesAWholePacket)
{
    PACKET packet("a.pkt");
    PostSeveral(packet, 3);
    const std::string before = Contents("a.pkt");
    {
        // Room for 10 more bytes lets the write begin and then fail, so the torn message has to be
        // taken off again.
        const FileSizeLimit limit(before.size() + 10);
        EXPECT_FALSE(Post(packet, "lost"));
    }
    EXPECT_EQ(Contents("a.pkt"), before);
    EXPECT_TRUE(Post(packet, "m4") && packet.Delete(2));
    EXPECT_EQ(SubjectsOf(packet), (Strings{"m1", "m3", "m4"}));

    // Too little for the 58-byte header, so the new packet must fail to open and leave no file
    // behind.
    const FileSizeLimit limit(20);
    EXPECT_FALSE(PACKET("b.pkt").IsOpen() || Exists("b.pkt"));
}

// A packet lists its messages by 32-bit places, and grows no further than they reach. The file is sparse.
TEST(Packet, AMessageThatWouldEndPastFourGigabytesIsRefused)
{
    const uint64_t end = UINT32_MAX - 300;
    PutFile("a.pkt", PlainHeader());
    // The zeros that Truncate adds also serve as the closing word behind the place where adding
    // resumes.
    ASSERT_TRUE(File("a.pkt", OpenMode::Update).Truncate(end + ZeroWord.size()));
    PACKET packet;
    ASSERT_TRUE(packet.Open("a.pkt", PacketScan::No) && packet.ResumeAt(end));
    Strings added;
    // A message takes at least 52 bytes here, so ten cannot fit into the 300 that are left.
    for (int index = 1; index <= 10 && Post(packet, "m" + std::to_string(index)); ++index)
        added.push_back("m" + std::to_string(index));
    ASSERT_TRUE(packet.Sync());
    EXPECT_GT(added.size(), 1u);
    EXPECT_LT(added.size(), 10u);
    EXPECT_LE(File("a.pkt", OpenMode::Read).Size(), uint64_t{UINT32_MAX} + 1);
    EXPECT_EQ(SubjectsOf(packet), added);
}

TEST(Packet, GatheredMessagesGoOutInOneWriteOrNotAtAll)
{
    const TestClock clock(SummerNight.ToTime());
    PACKET plain("a.pkt"), gathering("b.pkt");
    gathering.Gather(1 << 20);
    PostSeveral(plain, 3);
    PostSeveral(gathering, 3);
    // The 58-byte header and the closing word; the three messages are still in memory.
    EXPECT_EQ(Contents("b.pkt").size(), 60u);
    ASSERT_TRUE(plain.Sync() && gathering.Sync());
    EXPECT_EQ(Contents("b.pkt"), Contents("a.pkt"));

    const std::string before = Contents("b.pkt");
    // Add succeeds because it just gathers, so a caller may count a message as written only after
    // Sync.
    EXPECT_TRUE(Post(gathering, "lost"));
    {
        const FileSizeLimit limit(before.size() + 10);
        EXPECT_FALSE(gathering.Sync());
    }
    EXPECT_EQ(Contents("b.pkt"), before);
    EXPECT_TRUE(gathering.Sync()) << "the loss is told once";
    EXPECT_TRUE(Post(gathering, "m4") && gathering.Sync());
    EXPECT_EQ(SubjectsOf(gathering), (Strings{"m1", "m2", "m3", "m4"}));

    // Beyond its bound a packet writes at once, and a failure then shows in Add as well. It takes back
    // all since the last Sync, which whoever waits for that has not yet counted as sent.
    gathering.Gather(1);
    // Taken before "written" is added, because the failure below takes that message back as well.
    const std::string four = Contents("b.pkt");
    ASSERT_TRUE(Post(gathering, "written"));
    {
        const FileSizeLimit limit(Contents("b.pkt").size() + 10);
        EXPECT_FALSE(Post(gathering, "lost"));
    }
    EXPECT_EQ(Contents("b.pkt"), four);
    EXPECT_FALSE(gathering.Sync());
    EXPECT_TRUE(Post(gathering, "m5") && gathering.Sync());
    EXPECT_EQ(SubjectsOf(gathering), (Strings{"m1", "m2", "m3", "m4", "m5"}));
}

TEST(Packet, AGatheredWriteThatFailsAtCloseIsToldByTheNextSync)
{
    PACKET packet("a.pkt");
    packet.Gather(1 << 20);
    PostSeveral(packet, 2);
    ASSERT_TRUE(packet.Sync());
    const std::string before = Contents("a.pkt");
    ASSERT_TRUE(Post(packet, "lost"));
    {
        const FileSizeLimit limit(before.size() + 10);
        // Close has to write what was gathered but gives no result here, so the loss is kept
        // through the next Open until Sync reports it.
        packet.Close();
    }
    EXPECT_EQ(Contents("a.pkt"), before);
    ASSERT_TRUE(packet.Open("a.pkt", PacketScan::Yes));
    EXPECT_FALSE(packet.Sync());
    EXPECT_TRUE(packet.Sync()) << "the loss is told once";
    EXPECT_EQ(SubjectsOf(packet), (Strings{"m1", "m2"}));
}

TEST(Packet, EchomailPackedOnceIsWhatAddWouldWriteForEachRoute)
{
    const TestClock clock(SummerNight.ToTime());
    PACKET added("a.pkt"), copied("b.pkt");
    Compose(added, "echo", {"AREA:A", "Hi"});
    // PackMessage has to replace this text, not append to it, or the two files would differ.
    std::string packed = "what was there";
    PACKET::PackMessage(packed, added, added.Text);
    for (const std::string_view to : {"2:999/1", "1:300/7.2"}) {
        Compose(added, "echo", {"AREA:A", "Hi"});
        added.ToAddress = to;
        ASSERT_TRUE(added.Add());
        // The message was packed for 2:999/1, so AddPacked has to put in the addresses of each
        // route while the text stays the same.
        ASSERT_TRUE(copied.AddPacked(packed, {ParseAddress("2:250/12"), ParseAddress(to)}));
    }
    ASSERT_TRUE(added.Sync() && copied.Sync());
    EXPECT_EQ(Contents("b.pkt"), Contents("a.pkt"));
}

} // namespace
