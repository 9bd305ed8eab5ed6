/*
 * Tests how stored echomail and netmail leave through the packets and attach lists in the outbound
 * directories. A scan sends what lies above an area's mark, writes packets in batches, and may
 * move the mark only when the packets are safely on disk. Many tests therefore disturb a scan with
 * a full disk, a lock, a blocked path or the leftovers of a kill, repeat it, and check that each
 * link ends up with each message once. The remaining ones cover who gets what, under which
 * address, and in which file.
 */
#include "mailproc/echo/export_mark.h"
#include "mailproc/echo/export_packets.h"
#include "mailproc/echo/scan_record.h"
#include "msgbase/jam.h"
#include "records/support/clock.h"
#include "tests/unit/mailproc/mail_system.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

namespace {

Mail LocalMail(std::string_view subject, std::string_view to = "All")
{
    // The MSGID is made from the subject, so mails with different subjects are different messages,
    // and a copy that comes back can be recognised.
    Mail mail = MakeMail("2:999/5", "", Format("\1MSGID: %s|text|--- editor", subject));
    mail.Subject = subject;
    mail.To = to;
    mail.Local = true;
    return mail;
}

// The default flags mark the mail as written here. A caller that passes flags of its own replaces
// them all and has to name Local again.
Mail NetMail(std::string_view to, std::string_view subject, MessageFlags flags = {.Local = true})
{
    Mail mail = MakeMail("2:999/5", to, "hello");
    // Replaces only the flags inside the mail; addresses and text stay as MakeMail set them.
    static_cast<MessageFlags&>(mail) = flags;
    mail.Subject = subject;
    return mail;
}

std::string Envelope(std::string_view path)
{
    const PACKET packet(path);
    // A packet without a password gives a text that ends in a space.
    return Format("%s %s %s", packet.Origin().Text(), packet.Destination().Text(), packet.Password);
}

} // namespace

using Exporting = MailSystem;

TEST_F(Exporting, EachLinkGetsWhatItsMarksAllow)
{
    Cfg.Addresses.Add("1:100/5");
    Cfg.ReplaceTearline = 1;
    Cfg.Tearline = "Ours %1";
    // The marks decide what a link gets: < sends it nothing, and ! sends it only mail addressed to
    // its sysop by name.
    const MESSAGE area = AddArea("A", "1:100/7 2:999/10.1 20 <21 !22 !23");
    AddNode("2:999/20", [](NODES& node) { node.OutPacketPassword = "PW"; });
    AddNode("2:999/22", [](NODES& node) { node.SysopName = "Their Sysop"; });
    Write(area, LocalMail("all"));
    Write(area, LocalMail("personal", "their sysop"));
    // Nobody is named here, and for node 23 no sysop is known. Two empty names must not count as a
    // match.
    Write(area, LocalMail("nameless", ""));
    Processor.Export();

    // Names are net and node in hexadecimal: 999 is 03e7, 20 is 0014. A point has a directory of
    // its own under its boss, and nodes 21 and 23 got no file at all.
    EXPECT_EQ(ListDirectory("out"), (Strings{"03e7000a.pnt", "03e70014.xpr", "03e70016.xpr"}));
    EXPECT_EQ(Subjects(PacketMail("out/03e70016.xpr")), "personal");
    EXPECT_EQ(Envelope("out/03e70014.xpr"), "2:999/5 2:999/20 PW");
    EXPECT_EQ(Envelope("out/03e7000a.pnt/00000001.xpr"), "2:999/5 2:999/10.1 ");
    // The other zone has a separate outbound, and the packet bears our address in that zone.
    EXPECT_EQ(Envelope("out.001/00640007.xpr"), "1:100/5 1:100/7 ");
    // SEEN-BY lists the nodes 21 and 23 although nothing went to them. The point is left out.
    EXPECT_EQ(PacketMail("out/03e70014.xpr").at(0).Text,
              (Strings{"AREA:A", "\1MSGID: all", "text", "--- Ours 2.99.39", "SEEN-BY: 100/7 999/5 20 21 22 23",
                       "\1PATH: 999/5"}));
    // Three links take all three messages and node 22 takes one: 3 x 3 + 1 = 10.
    EXPECT_TRUE(Log.Has(":   A                    (Sent=0010)\n+10 ECHOmail message(s) forwarded\n")) << Log.Text;

    Receive({Echo("A", "all")});
    Toss();
    EXPECT_EQ(Processor.DupeCount, 1u) << "our own message has come back";
}

TEST_F(Exporting, EveryBaseSendsEachMessageOnce)
{
    for (const StorageType storage :
         {StorageType::Jam, StorageType::Squish, StorageType::Msg, StorageType::Adept, StorageType::Hudson}) {
        const std::string tag = Format("A%d", storage);
        const MESSAGE area = AddArea(tag, "2:999/20 30", storage);
        Write(area, LocalMail("local"));
        // "theirs" came from node 20 and must not go back there. "seen" already names node 30 in
        // its SEEN-BY, so neither link gets it.
        Receive({Echo(tag, "theirs"), Echo(tag, "seen", "2:999/20", "SEEN-BY: 999/30")});
        Toss();
        Processor.Export();
        Write(area, LocalMail("later"));
        Processor.Export();
        // With nothing new in the area, this scan must not add anything.
        Processor.Export();

        EXPECT_EQ(Subjects(PacketMail("out/03e70014.xpr")), "local later") << StorageName(storage);
        EXPECT_EQ(Subjects(PacketMail("out/03e7001e.xpr")), "local theirs later") << StorageName(storage);
        EXPECT_FALSE(Log.Has("!")) << Log.Text;
        // Each round starts with an empty outbound, since all of them write to the same two
        // packets.
        BuildEmptyPath("out");
    }
}

TEST_F(Exporting, EveryBasePassesOnTheDateToTheSecond)
{
    const struct {
        StorageType Storage;
        const char* Dates; // as they leave
    } cases[] = {
        {StorageType::Jam, " 1 Jan 27  00:00:01| 1 Jan 27  12:34:56"},
        {StorageType::Squish, " 1 Jan 27  00:00:01| 1 Jan 27  12:34:56"},
        {StorageType::Msg, " 1 Jan 27  00:00:01| 1 Jan 27  12:34:56"},
        {StorageType::Adept, " 1 Jan 27  00:00:01| 1 Jan 27  12:34:56"},
        {StorageType::PassThrough, " 1 Jan 27  00:00:01| 1 Jan 27  12:34:56"},
        // The format keeps the time to the minute.
        {StorageType::Hudson, " 1 Jan 27  00:00:00| 1 Jan 27  12:34:00"},
    };
    for (const auto& [storage, dates] : cases) {
        const std::string tag = Format("A%d", storage);
        AddArea(tag, "2:999/20 30", storage);
        std::vector<Mail> received;
        // Second 1 is odd, so a base that keeps time in steps of two seconds would give itself
        // away here.
        for (const MDATE written : {MDATE{1, 1, 2027, 0, 0, 1}, MDATE{1, 1, 2027, 12, 34, 56}}) {
            received.push_back(Echo(tag, FidoDateText(written), "2:999/30", "SEEN-BY: 999/30"));
            received.back().Written = written;
        }
        Receive(received);
        Toss();
        Processor.Export();
        std::string sent;
        for (const Mail& mail : PacketMail("out/03e70014.xpr"))
            sent += (sent.empty() ? "" : "|") + FidoDateText(mail.Written);
        EXPECT_EQ(sent, dates) << StorageName(storage) << Log.Text;
        BuildEmptyPath("out");
    }
}

TEST_F(Exporting, ARealFirstMessageMakesRoomForTheMark)
{
    const MESSAGE area = AddArea("A", "2:999/20", StorageType::Msg);
    // Stored directly as 1.msg, the place where this format keeps its mark. The export has to move
    // the message away before it can store one.
    Store(*OpenMsgBase({StorageType::Msg, area.Path.Str()}), LocalMail("first"));
    ASSERT_TRUE(Exists("msg/a/1.msg"));
    Processor.Export();
    Processor.Export();
    EXPECT_EQ(Subjects(PacketMail("out/03e70014.xpr")), "first");
    // Only the end is compared, because the message that holds the mark may come first.
    EXPECT_TRUE(Subjects(In("A")).ends_with("first"));
}

TEST_F(Exporting, TheLogOfTouchedAreasLimitsTheScan)
{
    Write(AddArea("A", "2:999/20"), LocalMail("a"));
    Write(AddArea("B", "2:999/20"), LocalMail("b"));
    Write(AddArea("C", "2:999/20"), LocalMail("c"));
    // The scan follows the log's order and ignores case, and it passes over a name that has no
    // area. B is left for the scan without a log, which covers all areas.
    PutFile("echotoss.log", "c\nGONE\nA\n");
    Processor.Export();
    EXPECT_EQ(Subjects(PacketMail("out/03e70014.xpr")), "c a");
    EXPECT_FALSE(Exists("echotoss.log"));
    Processor.Export();
    EXPECT_EQ(Subjects(PacketMail("out/03e70014.xpr")), "c a b");
}

TEST_F(Exporting, AMarkBeyondTheBaseIsCorrected)
{
    Write(AddArea("A", "2:999/20"), LocalMail("old"));
    TMsgData area;
    // For JAM the mark is kept in the area's record, while the Squish base below has it in its own
    // files. Both point to message 9 in a base of one and are set back to 1.
    ASSERT_TRUE(area.ReadEcho("A") && area.Amend([](MESSAGE& record) { record.HighWaterMark = 9; }));
    Write(AddArea("B", "2:999/20", StorageType::Squish), LocalMail("old"));
    ASSERT_TRUE(OpenMsgBase(Cfg, Area("B"))->SetHWM(9));
    Processor.Export();
    EXPECT_TRUE(Log.Has("!Found HWM error: 9 / 1 (msg/a)\n")) << Log.Text;
    EXPECT_TRUE(Log.Has("!Found HWM error: 9 / 1 (msg/b)\n")) << Log.Text;
    EXPECT_EQ(Area("A").HighWaterMark, 1u);
    EXPECT_EQ(Area("B").HighWaterMark, 1u);
}

// Its local mail goes with the next scan, also when that scans only the areas that have new mail.
TEST_F(Exporting, AnAreaWhoseBaseAnotherProgramKeepsLockedIsScannedNextTime)
{
    const MESSAGE area = AddArea("A", "2:999/20");
    Write(area, LocalMail("local"));
    // The first round has a log that names the area, the second has none. In both the area must be
    // in the log afterwards, because otherwise a later scan that follows the log would pass it by.
    for (const bool touched : {true, false}) {
        if (touched)
            PutFile("echotoss.log", "A\n");
        else
            RemoveFile("echotoss.log");
        // Lets the checks below see the messages of this round alone.
        Log.Text.clear();
        {
            const TestClock clock;
            const File other = HoldAsAnotherProgram(area.Path.Str() + ".jhr");
            Processor.Export();
        }
        EXPECT_TRUE(Log.Has(area.Path.Str() + " is locked by another program: its mail is kept for the next scan\n"))
            << Log.Text;
        EXPECT_FALSE(Log.Has("Unable to open")) << Log.Text;
        EXPECT_EQ(Contents("echotoss.log"), "A\n");
        EXPECT_EQ(ListDirectory("out"), Strings{});
    }
    // The lock was released with its scope, so the message now goes out and the log is used up.
    Processor.Export();
    EXPECT_EQ(Subjects(PacketMail("out/03e70014.xpr")), "local");
    EXPECT_FALSE(Exists("echotoss.log"));
}

TEST_F(Exporting, MailWrittenAfterAnotherPackerRenumberedTheBaseIsSent)
{
    const MESSAGE area = AddArea("A", "2:999/20");
    for (const char* subject : {"1", "2", "3", "4", "5"})
        Write(area, LocalMail(subject));
    Processor.Export();

    // Another program packs the base into new files, numbered from 1 again, and keeps the newest three.
    {
        // The scope closes both bases before their files are renamed.
        const auto old = OpenMsgBase(Cfg, area);
        const auto packed = OpenMsgBase({StorageType::Jam, "msg/packed"});
        for (uint32_t number = 3; number <= 5; ++number)
            ASSERT_TRUE(old->Read(number, WholeLines) && packed->Add(*old) && packed->Sync());
    }
    // The four files describe one another and have to change places together.
    for (const char* extension : {".jhr", ".jdt", ".jdx", ".jlr"})
        ASSERT_EQ(std::rename(Format("msg/packed%s", extension).c_str(), Format("msg/a%s", extension).c_str()), 0);
    // Messages 3 to 5 are now 1 to 3, so the new one gets number 4 while the mark still says 5. By
    // number alone it would count as sent.
    Write(area, LocalMail("new"));
    Processor.Export();
    Processor.Export();
    EXPECT_EQ(Subjects(PacketMail("out/03e70014.xpr")), "1 2 3 4 5 new") << Log.Text;
}

TEST_F(Exporting, AFullDiskKeepsTheMarkWhereThePacketsWereLastSynced)
{
    // Before the first mark that is stored on the way, and after it.
    for (const auto& [tag, count, limit] : {std::tuple("A", 3, 5'000), {"B", 1500, 4'000'000}}) {
        Log.Text.clear();
        const MESSAGE area = AddArea(tag, "2:999/20");
        std::string subjects;
        for (int n = 1; n <= count; ++n) {
            Mail mail = LocalMail(std::to_string(n));
            mail.Text.emplace_back(3000, 'x');
            Write(area, mail);
            subjects += Format("%s%d", n == 1 ? "" : " ", n);
        }
        // Limits the scan to this area. The entry has to survive the failure, so that the next
        // scan comes back to it.
        PutFile("echotoss.log", Format("%s\n", tag));
        {
            const FileSizeLimit full(limit);
            Processor.Export();
        }
        EXPECT_TRUE(Log.Has("!Unable to write to out/03e70014.xpr")) << tag;
        EXPECT_EQ(Contents("echotoss.log"), Format("%s\n", tag));
        // The packets are written when they are synced, and the mark stays where they last were.
        EXPECT_EQ(Processor.SentCount, count == 3 ? 0u : 1000u);
        EXPECT_EQ(Area(tag).HighWaterMark, count == 3 ? 0u : 1000u);
        Processor.Export();
        // The remainder goes out without repeating what the broken batch had already put into the
        // packet.
        EXPECT_EQ(Subjects(PacketMail("out/03e70014.xpr")), subjects) << tag;
        BuildEmptyPath("out");
    }
}

// Stands for a disk that is full for a moment: room comes back once a write has failed.
class LogThatFreesTheDisk : public MemoryLog {
public:
    // Optional so that the limit can be lifted from within the log, at the moment the failure is
    // reported.
    std::optional<FileSizeLimit> Full;

protected:
    void WriteMessage(std::string_view message) override
    {
        if (message.starts_with("!Unable to write"))
            Full.reset();
        MemoryLog::WriteMessage(message);
    }
};

TEST_F(Exporting, AScanStopsWhereItsPacketsCouldNotBeSynced)
{
    const MESSAGE area = AddArea("A", "2:999/20");
    std::set<std::string> subjects;
    // The disk fills in the second batch.
    for (int n = 1; n <= 3500; ++n) {
        Mail mail = LocalMail(std::to_string(n));
        mail.Text.emplace_back(400, 'x');
        Write(area, mail);
        subjects.insert(mail.Subject.Str());
    }
    {
        LogThatFreesTheDisk log;
        log.Full.emplace(750'000);
        TMailProcessor processor(Cfg, log);
        processor.Export();
        ASSERT_TRUE(log.Has("!Unable to write to out/03e70014.xpr")) << log.Text;
    }
    // Had it gone on, the mark would have passed what was lost.
    EXPECT_EQ(Area("A").HighWaterMark, 1000u);
    Processor.Export();
    std::set<std::string> sent;
    for (const Mail& mail : PacketMail("out/03e70014.xpr"))
        sent.insert(mail.Subject.Str());
    // The sets show that no message was lost; they say nothing about order or repeats.
    EXPECT_EQ(sent, subjects);
}

// A message that one link's packet could not take stays unsent for all, and the batch goes again whole.
TEST_F(Exporting, WhatOneLinksPacketCouldNotTakeGoesToNoLinkTwice)
{
    Cfg.Addresses.Add("1:100/5");
    const MESSAGE area = AddArea("A", "1:100/7 2:999/20");
    for (const char* subject : {"1", "2", "3"})
        Write(area, LocalMail(subject));
    // The other zone's outbound cannot be made.
    PutFile("out.001", "");
    Processor.Export();
    ASSERT_TRUE(Log.Has("!Unable to write to out.001/00640007.xpr")) << Log.Text;
    EXPECT_EQ(Area("A").HighWaterMark, 0u);

    ASSERT_TRUE(RemoveFile("out.001"));
    Processor.Export();
    // Node 20 has each message once although its packet was not the one that failed: its share of
    // the first attempt must not remain.
    EXPECT_EQ(Subjects(PacketMail("out/03e70014.xpr")), "1 2 3");
    EXPECT_EQ(Subjects(PacketMail("out.001/00640007.xpr")), "1 2 3");
}

TEST_F(Exporting, NetmailGoesByFlavourAndToTheBossOfAForeignPoint)
{
    // Both nodes have a password. Mail for another system's point travels in the packet of its
    // boss, so BOSS must be used, while the message itself keeps the point as its destination.
    AddNode("2:999/20", [](NODES& node) { node.OutPacketPassword = "BOSS"; });
    AddNode("2:999/20.7", [](NODES& node) { node.OutPacketPassword = "POINT"; });
    for (const Mail& mail : {NetMail("2:999/20.7", "foreign"), NetMail("2:999/5.7", "own point", {.Hold = true}),
                             NetMail("999/21", "kill", {.Crash = true, .KillSent = true}),
                             NetMail("3:1/2", "far", {.Direct = true}), NetMail("2:999/5", "for us"),
                             NetMail("2:999/22", "old", {.Sent = true}), NetMail("", "nowhere", {.KillSent = true})})
        Write(SpecialArea::NetMail, mail);
    Processor.ExportNetMail();
    // Packed are "foreign", "own point", "kill" and "far". Left out are the mail for our own
    // address, the one already sent, and the one without an address.
    EXPECT_TRUE(Log.Has("it has no address\n:  Packed=4\n")) << Log.Text;
    // A second pass must not pack the same four again; the packets are checked after it.
    Processor.ExportNetMail();

    // The extension shows the flavour: .out is normal, .cut crash, .hut hold and .dut direct.
    EXPECT_EQ(ListDirectory("out"), (Strings{"03e70005.pnt", "03e70014.out", "03e70015.cut"}));
    EXPECT_EQ(Envelope("out/03e70014.out"), "2:999/5 2:999/20 BOSS");
    ASSERT_EQ(Subjects(PacketMail("out/03e70014.out")), "foreign");
    EXPECT_EQ(PacketMail("out/03e70014.out")[0].ToAddress, "2:999/20.7");
    EXPECT_EQ(Subjects(PacketMail("out/03e70005.pnt/00000007.hut")), "own point");
    EXPECT_EQ(PacketMail("out.003/00010002.dut").at(0).ToAddress, "3:1/2.0");
    // "kill" is gone because it was sent. "nowhere" has KillSent too but stays, as deleting it
    // would lose mail that went to nobody.
    EXPECT_EQ(Subjects(In(SpecialArea::NetMail)), "foreign own point far for us old nowhere");
}

TEST_F(Exporting, NetmailWithinAForeignZoneKeepsItsSender)
{
    Write(SpecialArea::NetMail, MakeMail("3:1/1", "3:1/2", "passing by"));
    Processor.ExportNetMail();
    // We have no address in zone 3, and the sender's must not be replaced by one of ours.
    EXPECT_EQ(PacketMail("out.003/00010002.out").at(0).FromAddress, "3:1/1.0");
}

TEST_F(Exporting, OnlyLocalNetmailAttachesFiles)
{
    // The subject lists the files, and ^ before a name asks for its deletion after sending. Crash
    // mail puts them into a .clo list.
    Write(SpecialArea::NetMail,
          NetMail("2:999/20", "a.zip, ^b.zip", {.Crash = true, .FileAttach = true, .Local = true}));
    // Mail that was not written here is sent as a message only, and no list is made for the file
    // in its subject.
    Write(SpecialArea::NetMail, NetMail("2:999/21", "^config.dat", {.FileAttach = true}));
    Processor.ExportNetMail();
    EXPECT_EQ(ListDirectory("out"), (Strings{"03e70014.clo", "03e70014.cut", "03e70015.out"}));
    EXPECT_EQ(Contents("out/03e70014.clo"), "a.zip\r\n^b.zip\r\n");
    EXPECT_TRUE(Log.Has("+  Sending attach a.zip to 2:999/20\n"));
}

TEST_F(Exporting, NetmailStaysUnsentUntilAllOfItIsWritten)
{
    Write(SpecialArea::NetMail, NetMail("2:999/20", "a.zip", {.FileAttach = true, .KillSent = true, .Local = true}));
    // A directory under the name of the packet, then of the attach list, makes that one write
    // fail. The message must outlive both attempts, because KillSent would otherwise delete it
    // with half of its work undone.
    for (const char* obstacle : {"out/03e70014.out", "out/03e70014.flo"}) {
        BuildPath(obstacle);
        Processor.ExportNetMail();
        RemoveTree(obstacle);
        ASSERT_EQ(In(SpecialArea::NetMail).size(), 1u) << obstacle;
    }
    Processor.ExportNetMail();
    EXPECT_EQ(In(SpecialArea::NetMail).size(), 0u);
    // The file is listed once, although there were three attempts.
    EXPECT_EQ(Contents("out/03e70014.flo"), "a.zip\r\n");
}

TEST_F(Exporting, DeletingTheNewestSentMessageIsNoError)
{
    const MESSAGE area = AddArea("A", "2:999/20", StorageType::Squish);
    for (const char* subject : {"1", "2", "3"})
        Write(area, LocalMail(subject));
    Processor.Export();
    // The newest that was sent goes, and a base that never gives a number twice has no error in its mark.
    ASSERT_TRUE(OpenMsgBase(Cfg, area)->Delete(3));
    // The mark is 3 while the newest message left is 2. This looks like a mark beyond the base but
    // is correct here, and setting it back would produce an error in the log.
    Processor.Export();
    Write(area, LocalMail("4"));
    Processor.Export();
    // The next message gets a number above the mark, so it is found and goes out once.
    EXPECT_EQ(Subjects(PacketMail("out/03e70014.xpr")), "1 2 3 4");
    EXPECT_FALSE(Log.Has("!")) << Log.Text;
}

// A kill may come after a copy went into a link's packet and before the toss noted that it went. The packet
// passes over the copy that it ends with once; the same text after that is mail of its own.
TEST_F(Exporting, ALinksPacketPassesOverTheCopyThatItEndsWithOnce)
{
    const MESSAGE area = AddArea("P", "2:999/20", StorageType::PassThrough);
    const EchoRoute route(Cfg, area, ParseAddress("2:999/20"));
    // A separate base that only serves to hold the message being passed on; the area itself stores
    // nothing.
    JAM message("hand");
    Store(message, Echo("P", "p1"));
    ASSERT_TRUE(message.Read(message.Highest(), WholeLines));
    {
        // The first writer closes with its scope, so the second finds the copy only by reading the
        // packet on disk.
        ExportPackets packets(Cfg, Log);
        ASSERT_TRUE(packets.Add(route, message) && packets.Sync());
    }
    ExportPackets again(Cfg, Log, ExportPackets::Writing::AtOnce, ExportPackets::Repeats::PassOver);
    // The first Add meets the copy at the end of the packet and writes nothing. The second writes,
    // so three calls in total leave two copies.
    ASSERT_TRUE(again.Add(route, message) && again.Add(route, message) && again.Sync());
    EXPECT_EQ(Subjects(PacketMail("out/03e70014.xpr")), "p1 p1");
}

// A kill left the record of a batch whose copies are in the packets and whose mark is stored. The next pass cuts the
// packets back, the mark with them, and the next scan sends the batch once. While another program holds the base,
// the mark waits, and what goes into the packets after they were cut back stays there.
TEST_F(Exporting, TheRecordOfAKilledScanTakesItsBatchBack)
{
    const MESSAGE area = AddArea("A", "2:999/20 30");
    Write(area, LocalMail("1"));
    Processor.Export();
    // The last packet is one that the batch made.
    std::vector<EchoRoute> links;
    // Node 40 is not a link of the area and has no packet yet, so its recorded length is empty.
    // Taking the batch back must delete that packet instead of shortening it.
    for (const char* address : {"2:999/20", "2:999/30", "2:999/40"})
        links.emplace_back(Cfg, area, ParseAddress(address));
    // These pointers stay valid because `links` does not grow any more.
    const std::vector<const EchoRoute*> routes{&links[0], &links[1], &links[2]};
    {
        const auto base = OpenMsgBase(Cfg, area);
        ExportPackets packets(Cfg, Log);
        // The lengths have to be taken before anything is added, since they are the point to which
        // the packets are cut back.
        const auto lengths = packets.Lengths(routes);
        ASSERT_TRUE(lengths && !lengths->at(2).Length);
        // The record holds the mark from before the batch, 1, together with the ID of that
        // message.
        ASSERT_TRUE(WriteScanRecord(Cfg, Log, {"A", 1, MarkedMessageId(*base, 1), *lengths}));

        Write(area, LocalMail("2"));
        ASSERT_TRUE(base->Read(base->Highest(), WholeLines));
        ASSERT_EQ(packets.Add(routes, *base), 3u);
        ASSERT_TRUE(packets.Sync());
        TMsgData record;
        // The mark moves on as after a finished batch, but the record stays. This is the state
        // that a kill just before its removal leaves.
        ASSERT_TRUE(record.ReadEcho("A") && record.Amend([](MESSAGE& a) { a.HighWaterMark = 2; }));
    }
    RemoveFile("echotoss.log");
    JAM passing("hand");
    Store(passing, Echo("P", "passing"));
    ASSERT_TRUE(passing.Read(passing.Highest(), WholeLines));
    {
        const TestClock clock;
        const File other = HoldAsAnotherProgram(area.Path.Str() + ".jhr");
        // The packets can be cut back without the base, so both are down to "1" at once, while the
        // mark has to wait for the lock.
        EXPECT_EQ(FinishScan(Cfg, Log), KilledScan::MarkWaits);
        EXPECT_EQ(Subjects(PacketMail("out/03e70014.xpr")), "1");
        EXPECT_EQ(Subjects(PacketMail("out/03e7001e.xpr")), "1");
        EXPECT_FALSE(Exists("out/03e70028.xpr"));
        // As a toss passes mail on.
        ExportPackets packets(Cfg, Log);
        ASSERT_TRUE(packets.Add(links[0], passing) && packets.Sync());
        // By now the packet holds new mail beyond the recorded length. A second call must not cut
        // again, or "passing" would be lost.
        EXPECT_EQ(FinishScan(Cfg, Log), KilledScan::MarkWaits);
    }
    EXPECT_TRUE(Log.Has("scanning.dat names: no scan runs until it is stored\n")) << Log.Text;
    // The lock is gone: the mark goes back to 1, message 2 is sent again, and the record is
    // removed.
    Processor.Export();
    EXPECT_EQ(Subjects(PacketMail("out/03e70014.xpr")), "1 passing 2");
    EXPECT_EQ(Subjects(PacketMail("out/03e7001e.xpr")), "1 2");
    EXPECT_FALSE(Exists("out/03e70028.xpr"));
    EXPECT_FALSE(Exists("scanning.dat"));
    EXPECT_EQ(Area("A").HighWaterMark, 2u);
}

// The record is the board's own, but a damaged one reaches nothing beyond the links' packets: no path outside the
// outbound, through it or through a link, and no other file in it.
TEST_F(Exporting, TheRecordOfAScanChangesNothingButTheLinksPackets)
{
    const std::string packet(2000, 'x');
    // The first three have the form of packet names but lie outside the outbound; the last lies in
    // it but is an attach list.
    for (const char* outside : {"victim.xpr", "elsewhere/03e7000a.xpr", "elsewhere/00000001.xpr", "out/03e7000a.flo"})
        PutFile(outside, packet);
    BuildPath("out");
    // Links for a packet, for the outbound of a zone and for a point's directory. Each leads out
    // of the outbound under a name that looks right.
    std::filesystem::create_symlink("../victim.xpr", "out/03e7001e.xpr");
    std::filesystem::create_symlink("elsewhere", "out.003");
    std::filesystem::create_symlink("../elsewhere", "out/03e7000a.pnt");
    PutFile("out/03e70028.xpr", packet);
    const std::string cwd = std::filesystem::current_path().string();
    std::string record = "1 0 A\n";
    // Each path comes twice, once to be cut to 100 bytes and once, with the dash, to be deleted.
    // The last one has seven hexadecimal digits where a packet name has eight.
    for (const std::string& path :
         {std::string("out/../victim.xpr"), cwd + "/victim.xpr", std::string("out/03e7001e.xpr"),
          std::string("out.003/03e7000a.xpr"), std::string("out/03e7000a.pnt/00000001.xpr"),
          std::string("out/03e7000a.flo"), std::string("out/3e70028.xpr")})
        record += "100 " + path + "\n- " + path + "\n";
    // One proper entry closes the record, which shows that the refused ones before it do not stop
    // the work.
    PutFile("scanning.dat", record + "- out/03e70028.xpr\n");

    EXPECT_EQ(FinishScan(Cfg, Log), KilledScan::None);
    for (const char* outside : {"victim.xpr", "elsewhere/03e7000a.xpr", "elsewhere/00000001.xpr", "out/03e7000a.flo"})
        EXPECT_EQ(Contents(outside), packet) << outside;
    // The links must still be links: neither they nor their targets may be deleted or replaced.
    for (const char* link : {"out/03e7001e.xpr", "out.003", "out/03e7000a.pnt"})
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
    EXPECT_FALSE(Exists("out/03e70028.xpr")) << "that one is a link's packet";
    EXPECT_FALSE(Exists("scanning.dat"));
    EXPECT_TRUE(Log.Has("names out/../victim.xpr, which is no link's packet: it is left as it is\n")) << Log.Text;
    // Seven paths with two entries each give 14 complaints, and the proper entry gives none.
    EXPECT_EQ(std::ranges::count(Log.Text, '!'), 14) << Log.Text;
}
