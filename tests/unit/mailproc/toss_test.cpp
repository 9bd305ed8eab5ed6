/*
 * Puts packets into a scratch inbound, runs the mail processor over them and checks the areas, the
 * bad, dupes and netmail bases, the outbound packets, the log and what is left in the inbound. The
 * usual path is AddArea and AddNode for the setup, Receive to write a packet, Toss to run a pass,
 * then In, Subjects and PacketMail to read the outcome back. Many tests make a pass fail, by a
 * kill, a file size limit, a directory in place of a file or a lock held on a base, and toss the
 * kept packet again: nothing may be lost or stored twice. Cfg, Processor and the files on disk
 * carry over from one toss to the next within a test.
 */
#include "records/areas/echo_links.h"
#include "records/support/clock.h"
#include "records/users/user_base.h"
#include "tests/unit/mailproc/mail_system.h"

#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <map>

using Tossing = MailSystem;

// The packet's order is A, a, B, A, A. Tags match whatever their case, so "a" continues the first
// run, and only B's message breaks it.
TEST_F(Tossing, RunsOfEchomailAreStoredCountedAndAnnounced)
{
    AddArea("A", "2:999/20");
    AddArea("B", "2:999/20", StorageType::Squish);
    Receive({Echo("A", "a1", "2:999/20", "SEEN-BY: 999/10 20|\1PATH: 998/1|\1PATH: 997/1"), Echo("a", "a2"),
             Echo("B", "b1"), Echo("A", "a3"), Echo("A", "a1")});
    Toss();

    // A line is logged per run, not per area. The second run of A counts 2, a3 and the repeated
    // a1, although only a3 is stored there.
    EXPECT_TRUE(Log.Has(":   A                    (Toss=0002)\n:   B                    (Toss=0001)\n"
                        ":   A                    (Toss=0002)\n"))
        << Log.Text;
    EXPECT_EQ(Subjects(In("A")) + ", " + Subjects(In("B")), "a1 a2 a3, b1");
    // The AREA line is gone, the two PATH lines have become one, and our node 5 is sorted into
    // SEEN-BY. The path ends with 999/20 and us, written as 5 because the net is the same as
    // before it.
    EXPECT_EQ(In("A")[0].Text,
              (Strings{"\1MSGID: a1", "text", "--- theirs", "SEEN-BY: 999/5 10 20", "\1PATH: 998/1 997/1 999/20 5"}));
    ASSERT_EQ(Subjects(In(SpecialArea::Dupes)), "a1");
    // The area's name has to stay with a duplicate, as the dupes base holds mail of different
    // areas, but it must not be added a second time.
    EXPECT_EQ(std::ranges::count(In(SpecialArea::Dupes)[0].Text, "AREA:A"), 1);
    // One packet, five messages and one duplicate: the message count includes the duplicate.
    EXPECT_EQ(std::tuple(Processor.PacketCount, Processor.MessageCount, Processor.DupeCount), std::tuple(1, 5, 1));
    EXPECT_EQ(Area("A").ActiveMsgs, 3u);
    // A had two runs and is still listed once.
    EXPECT_EQ(Contents("echotoss.log"), "A\nB\n");
    EXPECT_EQ(Contents("arealist.rsn"), "");
    EXPECT_EQ(ListDirectory("in"), Strings{});

    Log.Text.clear();
    Toss();
    // The inbound is empty now, so there is neither mail nor size to divide by the time. The line
    // is logged all the same, with zeros.
    EXPECT_TRUE(Log.Has(" Throughput: 0 kB/sec, 0 mail/sec")) << Log.Text;
}

// Each case sends one message in a packet of its own, and the outcome is one of three: stored in
// A, put in the bad base, or left unread in its packet because the packet's password is wrong.
TEST_F(Tossing, WhoMayPost)
{
    // An address without a zone is in ours, and one without a net takes that of the address before
    // it, so 30 is 2:999/30. The ">" marks 2:999/21 as a link that receives but may not send.
    AddArea("A", "999/40 2:999/20 >21 30");
    AddNode("2:999/30@fidonet", [](NODES& node) { node.InPacketPassword = "SECRET"; });
    // Without SecureMail a stranger such as 2:999/99 may post, but a receive-only link still may
    // not. With it, the sender has to be a link, and 2:999/30 needs its password, in the right
    // case. The case with origin 2:999/20 and sender 2:999/30 is bad although both are links: a
    // packet from one does not vouch for mail that names the other.
    const struct {
        bool Secure;
        std::string_view Origin, Sender, Password, Outcome;
    } cases[] = {
        {false, "2:999/99", "2:999/99", "", "stored"},
        {true, "2:999/99", "2:999/99", "", "bad"},
        {false, "2:999/21", "2:999/21", "", "bad"},
        {true, "2:999/30", "2:999/30", "SECRET", "stored"},
        {true, "2:999/30", "2:999/30", "secret", "unread"},
        {false, "2:999/30", "2:999/30", "", "stored"},
        {true, "2:999/20", "2:999/30", "", "bad"},
        // Whoever names no zone is in ours.
        {true, "999/30", "999/30", "SECRET", "stored"},
        {true, "999/30", "999/30", "", "unread"},
        {false, "999/21", "999/21", "", "bad"},
        {true, "2:999/40", "2:999/40", "", "stored"},
    };
    for (int serial = 0; const auto& [secure, origin, sender, password, outcome] : cases) {
        const std::string subject = Format("m%d", ++serial);
        Cfg.SecureMail = secure;
        Receive({Echo("A", subject, sender)}, password, origin);
        Toss();
        // Area A and the bad base keep growing from case to case, so only the last subject tells
        // where this message went.
        EXPECT_EQ(Subjects(In("A")).ends_with(subject), outcome == "stored") << subject;
        EXPECT_EQ(Subjects(In(SpecialArea::Bad)).ends_with(subject), outcome == "bad") << subject;
        // Neither the password that was expected nor the one that was sent may show up in the log.
        EXPECT_FALSE(Log.Has("SECRET") || Log.Has("secret"));
        // A link that has changed its password loses nothing.
        if (outcome == "unread") {
            EXPECT_TRUE(Log.Has("!Invalid Packet Password, kept as in/bad_pkt.001\n")) << Log.Text;
            EXPECT_EQ(Subjects(PacketMail("in/bad_pkt.001")), subject);
            // Frees the name, so that the next refused packet is bad_pkt.001 again and the inbound
            // is empty for the check below.
            RemoveFile("in/bad_pkt.001");
        }
        EXPECT_EQ(Log.Has("!Invalid Packet Password"), outcome == "unread") << subject;
        EXPECT_EQ(ListDirectory("in"), Strings{});
    }
    // The counter runs on through the eleven tosses and includes the packets that were refused.
    EXPECT_EQ(Processor.PacketCount, std::size(cases));
}

// A session password on a node makes the inbound directory count: echomail that names the node, or
// lies in its packet, is taken only if it arrived in the protected one.
TEST_F(Tossing, EchomailOfALinkWithASessionPasswordIsTrustedOnlyFromTheProtectedInbound)
{
    Cfg.ProtectedInbound = "protected/";
    BuildPath("protected");
    AddArea("A", "2:999/20 30");
    AddArea("P", "2:999/20 30", StorageType::PassThrough);
    AddNode("2:999/20", [](NODES& node) { node.SessionPassword = "SESSION"; });
    // Gives mail for a stored area, mail for a pass-through area and a netmail, all from 2:999/20,
    // so that each kind can be seen to go its own way.
    const auto forged = [](std::string_view serial) {
        return std::vector<Mail>{Echo("A", Format("a%s", serial)), Echo("P", Format("p%s", serial)),
                                 MakeMail("2:999/20", "2:999/5", "hello")};
    };
    // The packet's origin speaks for its mail, and so does each message's.
    Receive(forged("1"));
    Receive({Echo("A", "a2")}, "", "2:999/99");
    Receive({Echo("A", "a2", "2:999/30")}, "", "2:999/20");
    Toss();
    EXPECT_EQ(Subjects(In("A")), "");
    // The second a2 is no duplicate of the first, since refused mail is not noted as seen. That is
    // why DupeCount stays 0 below while BadCount is 4.
    EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "a1 p1 a2 a2");
    // Netmail is not held back by the missing session; only the echomail is.
    EXPECT_EQ(Subjects(In(SpecialArea::NetMail)), "mail");
    EXPECT_EQ(ListDirectory("out"), Strings{});
    EXPECT_TRUE(Log.Has(":Orig: 2:999/20.0, Dest: 2:999/5.0\n!Not from a protected session\n")) << Log.Text;
    EXPECT_EQ(std::tuple(Processor.BadCount, Processor.DupeCount), std::tuple(4, 0));

    // The same from the protected inbound, or from an inbound that is the protected one.
    Receive(forged("3"));
    // Packets are numbered as they are received, in hexadecimal, and this is the fourth of the
    // test.
    ASSERT_TRUE(RenameFile("in/00000004.pkt", "protected/00000004.pkt"));
    // The configuration says "protected/" and later "./in", the processor "protected" and "in".
    // The two have to be compared as directories and not as strings, or protected mail would be
    // refused.
    Processor.Inbound = "protected";
    Toss();
    Cfg.ProtectedInbound = "./in";
    Processor.Inbound = "in";
    Receive(forged("4"));
    Toss();
    EXPECT_EQ(Subjects(In("A")), "a3 a4");
    // An outbound name is the net and the node as four hex digits each: 03e7 is 999 and 001e is
    // 30. The mail came from 2:999/20, so it goes to 2:999/30.
    EXPECT_EQ(Subjects(PacketMail("out/03e7001e.xpr")), "p3 p4");
    EXPECT_FALSE(Log.Has("protected session"));
}

// Bob is a user here, and the netmail comes to him at 2:999/5, our address, and at 2:999/6, which
// is not ours. Only the first is copied to the e-mail base; both are stored as netmail.
TEST_F(Tossing, NetmailIsCopiedOnlyForOurOwnUsers)
{
    TUser user;
    user.Name = "Bob";
    ASSERT_TRUE(user.Add());
    // An ordinary echo area whose tag begins like that of the netmail area: its mail must not end
    // up there, although netmail lies between its messages in the packet.
    AddArea("NETMAIL2", "2:999/20");
    Mail ours = MakeMail("2:999/20", "2:999/5", "hello"), transit = MakeMail("2:999/20", "2:999/6", "hello");
    ours.Subject = "ours";
    // Flags that the sender set for its own handling must not stay on what we store. If Crash or
    // Local came through, the message would look like outgoing mail of ours; Private alone is
    // kept.
    ours.Private = ours.Local = ours.Crash = ours.Sent = true;
    Receive({Echo("NETMAIL2", "e1"), ours, Echo("NETMAIL2", "e2"), transit,
             MakeMail("2:999/20", "2:999/5", "\1PID: only a kludge|")});
    Toss();

    EXPECT_EQ(Subjects(In(SpecialArea::NetMail)), "ours mail");
    EXPECT_EQ(Subjects(In(SpecialArea::EMail)), "ours");
    EXPECT_EQ(Subjects(In("NETMAIL2")), "e1 e2");
    EXPECT_EQ(MessageFlags(In(SpecialArea::NetMail)[0]), MessageFlags{.Private = true});
    // A message with nothing but kludge lines counts as empty and is dropped, unless ImportEmpty
    // is set, as it is next.
    EXPECT_TRUE(Log.Has("*Netmail: Ann -> Bob (Empty)\n"));

    Cfg.ImportEmpty = 1;
    Receive({MakeMail("2:999/20", "2:999/6", "\1PID: only a kludge")});
    Toss();
    EXPECT_EQ(In(SpecialArea::NetMail).size(), 3u);
}

// The netmail and the e-mail base can fail separately. When the packet is tossed again, the copy
// for the user must still be made, and the netmail must be neither doubled nor taken for a
// duplicate.
TEST_F(Tossing, AUserGetsNetmailThatHisBaseCouldNotTakeAtTheFirstToss)
{
    TUser user;
    user.Name = "Bob";
    ASSERT_TRUE(user.Add());
    Cfg.EMailPath = "msg/email";
    Mail first = MakeMail("2:999/20", "2:999/5", "one"), second = MakeMail("2:999/20", "2:999/5", "two");
    first.Subject = "first";
    second.Subject = "second";
    Receive({first});
    Toss();
    // The e-mail base cannot be written for a while.
    Cfg.EMailPath = "blocked/email";
    // With a plain file named "blocked", no base can be made at blocked/email below it.
    PutFile("blocked", "");
    Receive({second});
    Toss();
    ASSERT_EQ(ListDirectory("in"), Strings{"bad_pkt.001"});

    Cfg.EMailPath = "msg/email";
    // A packet kept as bad_pkt.001 is not tossed by later passes. It needs a name that ends in
    // .pkt to be taken up again, which is how the tests below retry.
    ASSERT_TRUE(RenameFile("in/bad_pkt.001", "in/again.pkt"));
    Toss();
    EXPECT_EQ(Subjects(In(SpecialArea::EMail)), "first second");
    EXPECT_EQ(Subjects(In(SpecialArea::NetMail)), "first second");
    EXPECT_EQ(Subjects(In(SpecialArea::Dupes)), "");
}

// The message goes through the netmail base and out again in each storage format. The two zones
// differ and both addresses have points, so a format that drops either would give a wrong address
// in the exported packet.
TEST_F(Tossing, NetmailKeepsItsZonesAndPointsInEveryBase)
{
    Cfg.HudsonPath = "msg/";
    Cfg.NetMailBoard = 3;
    for (const StorageType storage : {StorageType::Jam, StorageType::Squish, StorageType::Msg, StorageType::Hudson}) {
        Cfg.NetMailStorage = storage;
        // Msg keeps its messages as files in a directory, so it gets the directory itself; the
        // other formats get the name of a base. Hudson is found by HudsonPath and the board number
        // set above.
        Cfg.NetMailPath = storage == StorageType::Msg ? "msg/" : "msg/netmail";
        Receive({MakeMail("3:640/20.3", "2:998/7.4", "hello")}, "", "2:999/20");
        Toss();
        Processor.ExportNetMail();
        // The name holds net 998 as 03e6 and node 7 as 0007. Zone and point are not in it and have
        // to be read from the message.
        const auto sent = PacketMail("out/03e60007.out");
        ASSERT_EQ(sent.size(), 1u) << StorageName(storage);
        EXPECT_EQ(sent[0].FromAddress.Str() + " " + sent[0].ToAddress.Str(), "3:640/20.3 2:998/7.4")
            << StorageName(storage);
        // Each format starts without the packet of the one before, so that exactly one message is
        // expected.
        RemoveFile("out/03e60007.out");
    }
}

// A packet may give net and node without a zone. The zone is then that of our address with the
// packet's destination, here 3:33/5 for 33/5, and it decides which node's password is asked for.
TEST_F(Tossing, APacketWithoutZonesLiesInTheZoneOfTheAddressItIsFor)
{
    Cfg.SecureMail = 1;
    Cfg.Addresses.Add("3:33/5");
    // The two links share net 33 but not the zone, and each has a password of its own, so a
    // wrongly guessed zone shows as a refused packet or a wrong sender.
    AddArea("A", "3:33/7 2:33/8");
    AddNode("3:33/7", [](NODES& node) { node.InPacketPassword = "PW"; });
    AddNode("2:33/8", [](NODES& node) { node.InPacketPassword = "PW8"; });
    // A null Sender means that the packet must be refused: 33/7 for 33/5 is 3:33/7, whose password
    // is PW and not PW8. In the last case 33/6 is none of our addresses, so 33/8 falls into zone
    // 2.
    const struct {
        const char *Origin, *Destination, *Password, *Sender;
    } cases[] = {
        {"33/7", "33/5", "PW", "3:33/7.0"},
        {"33/7", "33/5", "PW8", nullptr},
        {"33/7", "3:33/5", "PW", "3:33/7.0"},
        // For none of our addresses: in the main one's zone.
        {"33/8", "33/6", "PW8", "2:33/8.0"},
    };
    for (int serial = 0; const auto& [origin, destination, password, sender] : cases) {
        const std::string subject = Format("m%d", ++serial);
        PACKET packet;
        packet.FromAddress = origin;
        packet.ToAddress = destination;
        packet.Password = password;
        ASSERT_TRUE(packet.Open(Format("in/%08x.pkt", serial), PacketScan::No));
        Store(packet, Echo("A", subject, origin, "SEEN-BY: 33/7"));
        packet.Close();
        Toss();
        if (!sender) {
            EXPECT_TRUE(Log.Has("!Invalid Packet Password")) << Log.Text;
            RemoveFile("in/bad_pkt.001");
            continue;
        }
        EXPECT_TRUE(Log.Has(Format(":Orig: %s, Dest: ", sender))) << Log.Text;
        // Must hold before back() is called on the list, which would be undefined for an empty
        // one.
        ASSERT_FALSE(In("A").empty());
        EXPECT_EQ(In("A").back().Subject, subject) << Log.Text;
        // The message's own sender had no zone either, and it is stored with the one found for the
        // packet.
        EXPECT_EQ(In("A").back().FromAddress, sender);
    }
    EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "");
}

// An area made for an unknown tag needs a key and a file name that no other area has, both limited
// in length. Clashes are settled by putting a number over the end of the name.
TEST_F(Tossing, NewAreasGetKeysAndBasesOfTheirOwn)
{
    AddNode("2:999/20", [](NODES& node) { node.NewEchoMail = 1; });
    std::vector<Mail> mail;
    for (const char* tag : {"COMP.OS.LINUX", "COMP.OS.MSDOS", "NETMAIL", "../../X", "", "TWO WORDS"})
        mail.push_back(Echo(tag, Format("[%s]", tag)));
    for (int i = 0; i < 13; ++i)
        mail.push_back(Echo(Format("A.VERY.LONG.TAG.%d", i), "long"));
    Receive(mail);
    Toss();

    // The key is what the area is known by here, the path where its base lies; the tag of the mail
    // is still the full one used for the lookup.
    const auto names = [&](std::string_view tag) { return Area(tag).Key.Str() + " " + Area(tag).Path.Str(); };
    EXPECT_EQ(names("COMP.OS.LINUX"), "COMP.OS.LINUX msg/comp_os");
    // The first area has already taken comp_os, so this one gets a digit added.
    EXPECT_EQ(names("COMP.OS.MSDOS"), "COMP.OS.MSDOS msg/comp_os1");
    // The name NETMAIL is in use by the netmail area, so the key ends in 0 in place of the L.
    EXPECT_EQ(names("NETMAIL"), "NETMAI0 msg/netmail1");
    // Dots and slashes become underscores in the file name, so a tag like this still gives a base
    // inside msg/.
    EXPECT_EQ(names("../../X"), "../../X msg/______x");
    // The keys hold 15 characters. A.VERY.LONG.TAG.0 is cut to A.VERY.LONG.TAG, the next tag
    // clashes with it and gets TA0, and the thirteenth, TAG.12, gets T11. The file names have
    // eight characters and are numbered from 1: a_very_1 up to a_very12.
    EXPECT_EQ(names("A.VERY.LONG.TAG.1"), "A.VERY.LONG.TA0 msg/a_very_1");
    EXPECT_EQ(names("A.VERY.LONG.TAG.12"), "A.VERY.LONG.T11 msg/a_very12");
    EXPECT_EQ(Subjects(In("COMP.OS.MSDOS")), "[COMP.OS.MSDOS]");
    // An empty tag and one with a space cannot name an area, so their mail is bad even from a link
    // that may create areas.
    EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "[] [TWO WORDS]");
    EXPECT_TRUE(Log.Has("*Created area [NETMAI0] NETMAIL from 2:999/20\n"));
    TEchoLink links;
    // The sender has to be linked to what it created, or its next message for the area would be
    // refused under SecureMail.
    EXPECT_TRUE(links.Load("NETMAIL") && links.Check("2:999/20"));
}

// The area would have been made, so its mail is no bad mail.
TEST_F(Tossing, ANewAreaThatCannotBeWrittenLeavesItsMailInThePacket)
{
    AddNode("2:999/20", [](NODES& node) { node.NewEchoMail = 1; });
    Receive({Echo("NEW", "n1")});
    // With a directory of that name, the links cannot be saved. The area must not be left half
    // made, as the retry below has to create it afresh.
    RemoveFile("echolink.dat");
    BuildPath("echolink.dat");
    Toss();
    EXPECT_TRUE(Log.Has("!Unable to create an area for NEW")) << Log.Text;
    EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "");
    ASSERT_EQ(ListDirectory("in"), Strings{"bad_pkt.001"});

    RemoveTree("echolink.dat");
    ASSERT_TRUE(RenameFile("in/bad_pkt.001", "in/again.pkt"));
    Toss();
    EXPECT_EQ(Subjects(In("NEW")), "n1");
}

// For a sender in zone 1 the new area takes 1:2/3. For zone 2 the main address will do, and the
// area's own address stays empty.
TEST_F(Tossing, ANewAreaHasOurAddressInItsSendersZone)
{
    Cfg.Addresses.Add("1:2/3");
    for (const char* address : {"1:99/100", "2:999/20"})
        AddNode(address, [](NODES& node) { node.NewEchoMail = 1; });
    Receive({Echo("ZONE1", "z1", "1:99/100", "SEEN-BY: 99/100|\1PATH: 99/100")});
    Receive({Echo("ZONE2", "z2")});
    Toss();
    EXPECT_EQ(Area("ZONE1").Address, "1:2/3");
    EXPECT_EQ(Area("ZONE2").Address, "");
    // SEEN-BY and PATH carry 2/3, the address of the area, and not the main 999/5.
    EXPECT_EQ(In("ZONE1").at(0).Text,
              (Strings{"\1MSGID: z1", "text", "--- theirs", "SEEN-BY: 2/3 99/100", "\1PATH: 99/100 2/3"}));
}

// To create an area, mail has to come from a node that may do so, in a packet that proves it with
// the password, and the tag has to match the node's filter.
TEST_F(Tossing, OnlyAProvenSenderWithinItsFilterCreatesAreas)
{
    Cfg.SecureMail = 1;
    Cfg.NewAreasStorage = StorageType::Msg;
    AddNode("2:999/20", [](NODES& node) {
        node.NewEchoMail = 1;
        node.AreasFilter = "comp linux";
        node.InPacketPassword = "PW";
    });
    // A packet from 2:999/99 without a password: one message names 2:999/20 as its sender, the
    // other is honest about where it is from. Neither may create its area.
    Receive({Echo("LINUX.1", "forged"), Echo("LINUX.2", "stranger", "2:999/99")}, "", "2:999/99");
    // The filter words match inside a tag: "linux" is found in MY.LINUX whatever the case, and
    // neither word is in COOKING.
    Receive({Echo("MY.LINUX", "wanted"), Echo("COOKING", "filtered")}, "PW");
    Toss();
    EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "forged stranger filtered");
    EXPECT_EQ(Subjects(In("MY.LINUX")), "wanted");
    EXPECT_FALSE(TMsgData().ReadEcho("LINUX.1"));
}

TEST_F(Tossing, AreasBbsGivesBasesLinksAndARing)
{
    Cfg.SecureMail = Cfg.UseAreasBbs = 1;
    Cfg.AreasBbs = "areas.bbs";
    // A is named in the first line, in lower case as a Squish base ($), in a comment, and as a JAM
    // base (!) in the last line, which has no line end. The mail has to go to msg/last, and the
    // sender is allowed there through the short form 20.
    PutFile("areas.bbs", "!msg/title A\r\n$msg/early a 2:999/20\r\n;!msg/comment A\r\n!msg/last A 2:999/19 20");
    // The second run sends the same message, which shows that an area known only from this file
    // has a duplicate ring that lasts from one toss to the next.
    for (int run = 0; run < 2; ++run) {
        Receive({Echo("A", "a1")});
        Toss();
    }
    EXPECT_EQ(Subjects(MailOf(*OpenMsgBase({StorageType::Jam, "msg/last"}))), "a1");
    EXPECT_EQ(Subjects(In(SpecialArea::Dupes)), "a1");
    EXPECT_FALSE(Exists("msg/early.sqd"));
}

// A base that cannot be opened is no missing area, nor is a bad base that cannot be: the mail waits for them.
TEST_F(Tossing, WhatCannotBeStoredStaysInItsPacket)
{
    const MESSAGE area = AddArea("A", "2:999/20", StorageType::Msg);
    // A Msg base is a directory, so without it the area exists but cannot be opened.
    RemoveTree(area.Path);
    Receive({Echo("A", "a1")});
    Toss();
    EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "");
    ASSERT_EQ(ListDirectory("in"), Strings{"bad_pkt.001"});
    EXPECT_TRUE(Log.Has("!Not all of 00000001.pkt was stored"));

    // B is not an area, so its mail belongs in the bad base, and that cannot be opened in a
    // directory that does not exist. The packet is the only place left for it.
    Cfg.BadPath = "missing/bad";
    Receive({Echo("B", "b1")});
    Toss();
    // The first packet was not tried again, and the second got the next free number.
    ASSERT_EQ(ListDirectory("in"), (Strings{"bad_pkt.001", "bad_pkt.002"}));
    EXPECT_TRUE(Log.Has("!Not all of 00000002.pkt was stored"));

    BuildPath(area.Path);
    ASSERT_TRUE(RenameFile("in/bad_pkt.001", "in/again.pkt"));
    Toss();
    EXPECT_EQ(Subjects(In("A")), "a1") << "it must not have become a duplicate";
}

// The duplicate ring must not keep what the bases failed to write, or the messages would be
// dropped as duplicates when the packet is tossed again.
TEST_F(Tossing, WhatTheBasesLostIsNoDuplicateWhenItComesAgain)
{
    for (const StorageType storage : {StorageType::Jam, StorageType::Squish}) {
        const std::string tag = Format("A%d", storage);
        AddArea(tag, "2:999/20", storage);
        std::vector<Mail> mail{Echo(tag, "1"), Echo(tag, "2")};
        // The long line goes behind the AREA and MSGID lines. Two messages of over 3000 bytes come
        // to more than 6000, which is past the limit of 5000 set below.
        for (Mail& message : mail)
            message.Text.insert(message.Text.begin() + 2, std::string(3000, 'x'));
        Receive(mail);
        {
            // Room for the duplicate ring, and not for the messages, which the bases write at the commit.
            const FileSizeLimit full(5000);
            Toss();
        }
        // The commit failed, so the packet is kept, even though each message had been taken up
        // without an error before.
        ASSERT_EQ(ListDirectory("in"), Strings{"bad_pkt.001"}) << Log.Text;
        ASSERT_TRUE(RenameFile("in/bad_pkt.001", "in/again.pkt"));
        Toss();
        EXPECT_EQ(Subjects(In(tag)), "1 2");
        EXPECT_EQ(Subjects(In(SpecialArea::Dupes)), "");
    }
}

// Stands for a kill: the process ends where it would write a line that begins so.
class LogThatDiesAt : public MemoryLog {
public:
    explicit LogThatDiesAt(std::string_view line) : Line(line) {}

protected:
    void WriteMessage(std::string_view message) override
    {
        // The test comes before the line is written, so the fatal line is not logged. SIGKILL
        // cannot be caught: no destructor runs and no buffer is flushed, as in a real kill.
        if (message.starts_with(Line))
            raise(SIGKILL);
        MemoryLog::WriteMessage(message);
    }

private:
    std::string Line;
};

// A toss of in/ that is killed where it would log the line.
bool KilledToss(const TConfig& config, std::string_view line)
{
    return InProcesses(1, [&](int) {
        LogThatDiesAt log(line);
        TMailProcessor processor(config, log);
        processor.Inbound = "in";
        processor.Import();
        return true;
    });
}

// The run of B is logged when a2 follows it, so a1, p1 and b1 have been handled when the kill
// comes. On the second toss a1 and p1 are known, while b1 and a2 are stored for the first time.
TEST_F(Tossing, APacketThatAKillSetAsideGivesDuplicatesWhenItIsTossedAgain)
{
    AddArea("A", "2:999/20");
    AddArea("B", "2:999/20", StorageType::Squish);
    AddArea("P", "2:999/20 30", StorageType::PassThrough);
    Receive({Echo("A", "a1"), Echo("P", "p1"), Echo("B", "b1"), Echo("A", "a2")});
    ASSERT_FALSE(KilledToss(Cfg, ":   B "));
    Toss();
    // A pass reports a packet that was set aside, but does not toss it by itself.
    EXPECT_TRUE(Log.Has("!in/bad_pkt.001 was set aside by an earlier pass\n:"));

    ASSERT_TRUE(RenameFile("in/bad_pkt.001", "in/again.pkt"));
    Toss();
    EXPECT_EQ(Subjects(In("A")) + ", " + Subjects(In("B")), "a1 a2, b1");
    // The forwarded copy had been written before the kill and must not be written twice.
    EXPECT_EQ(Subjects(PacketMail("out/03e7001e.xpr")), "p1");
    // b1 had not yet left the base's batch when the kill came, so it is stored now, and only now.
    EXPECT_EQ(Subjects(In(SpecialArea::Dupes)), "a1 p1");
    EXPECT_EQ(ListDirectory("in"), Strings{});
    EXPECT_FALSE(Log.Has("set aside"));

    // Killed after the bases were synced and before the ring was saved:
    for (const char* subject : {"a3", "a4"}) {
        Mail stored = Echo("A", subject);
        // Removes the AREA line, which the messages in an area do not have. They go into the base
        // directly, so the ring knows nothing of a3 and a4, and the toss has to find them in the
        // base.
        stored.Text.erase(stored.Text.begin());
        Write(Area("A"), stored);
    }
    Receive({Echo("A", "a3"), Echo("A", "a4"), Echo("A", "a5")});
    Toss();
    EXPECT_EQ(Subjects(In("A")) + ", " + Subjects(In(SpecialArea::Dupes)), "a1 a2 a3 a4 a5, a1 p1 a3 a4");
}

// The kill comes after the first run of A, so "first" is already in the netmail base and "second"
// has yet to be stored for good. The retry files the former as a duplicate and stores the latter,
// whose subject is the default "mail".
TEST_F(Tossing, NetmailOfAPacketThatIsTossedAgainIsStoredOnce)
{
    Cfg.NetMailStorage = StorageType::Msg;
    Cfg.NetMailPath = "msg/netmail/";
    BuildPath(Cfg.NetMailPath);
    AddArea("A", "2:999/20");
    Mail first = MakeMail("2:999/20", "2:999/6", "one"), second = MakeMail("2:999/20", "2:999/6", "two");
    first.Subject = "first";
    Receive({first, Echo("A", "a1"), second, Echo("A", "a2")});
    ASSERT_FALSE(KilledToss(Cfg, ":   A "));
    ASSERT_TRUE(RenameFile("in/bad_pkt.001", "in/again.pkt"));
    Toss();
    EXPECT_EQ(Subjects(In(SpecialArea::NetMail)), "first mail");
    EXPECT_EQ(Subjects(In(SpecialArea::Dupes)), "first");
    EXPECT_FALSE(Exists("setaside.dat")) << "nothing is set aside any more";

    // Only mail of a packet that was set aside is a duplicate: a link may well send the same again.
    Receive({first});
    Toss();
    EXPECT_EQ(Subjects(In(SpecialArea::NetMail)), "first mail first");
}

// Part of the packet is committed when the kill comes, and part is not. A retry has to tell the
// two apart for each area and for the netmail in front of them.
TEST_F(Tossing, APacketThatAKillCaughtAfterACommitInItsMiddleIsStoredOnce)
{
    // So many areas that the toss commits to close some before it opens the last.
    std::vector<Mail> mail{MakeMail("2:999/20", "2:999/6", "in transit")};
    for (int i = 0; i < 130; ++i) {
        AddArea(Format("A%d", i), "2:999/20");
        mail.push_back(Echo(Format("A%d", i), "first"));
    }
    Receive({MakeMail("2:999/20", "2:999/6", "before")});
    Receive(mail);
    ASSERT_FALSE(KilledToss(Cfg, ":   A129 "));
    // Whatever names the kill left the packets with, each gets one that ends in .pkt and is tossed
    // again.
    for (const std::string& name : ListDirectory("in"))
        ASSERT_TRUE(RenameFile("in/" + name, "in/again" + name + ".pkt"));
    Toss();
    // One from each of the two packets. They have the same subject and differ in their text, so
    // both belong there, once each.
    EXPECT_EQ(Subjects(In(SpecialArea::NetMail)), "mail mail");
    for (const char* tag : {"A0", "A127", "A128", "A129"})
        EXPECT_EQ(Subjects(In(tag)), "first") << tag;
    EXPECT_EQ(ListDirectory("in"), Strings{});
}

// Names, subject and text are the same in all four messages, and only the addresses differ.
// Comparing without the addresses would lose requests that were meant for different nodes or came
// from them.
TEST_F(Tossing, NetmailIsOneMessageOnlyBetweenTheSameAddresses)
{
    // Both boards write each other the same request in the same minute. Ours is in the base and not yet in the
    // ring, as if a kill had left it there.
    const auto request = [](std::string_view from, std::string_view to) {
        Mail mail = MakeMail(from, to, "+FILES");
        mail.From = "Sysop";
        mail.To = "Raid";
        mail.Subject = "FIX";
        return mail;
    };
    Write(SpecialArea::NetMail, request("2:999/5", "2:999/20"));
    Receive({request("2:999/20", "2:999/5"), request("2:999/20", "2:999/6"), request("2:999/30", "2:999/5")});
    Toss();
    EXPECT_EQ(Subjects(In(SpecialArea::NetMail)), "FIX FIX FIX FIX");
    EXPECT_EQ(Subjects(In(SpecialArea::Dupes)), "");
    EXPECT_EQ(Processor.DupeCount, 0u);
}

// A pass-through message needs an outbound packet per link, 400 here besides the sender. When
// packets have to be closed and opened again between messages, none may lose or repeat mail.
TEST_F(Tossing, PassThroughMailReachesEachOfMoreLinksThanCanStayOpen)
{
    constexpr int Links = 400;
    std::string links = "2:999/20";
    for (int node = 1; node <= Links; ++node)
        links += Format(" 2:1/%d", node);
    AddArea("P", links, StorageType::PassThrough);
    // Where the process cannot have more than 1,024 descriptors, only some of the packets stay open from one
    // message to the next.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit usual{1024, 1024};
        setrlimit(RLIMIT_NOFILE, &usual);
        Receive({Echo("P", "p1"), Echo("P", "p2"), Echo("P", "p3")});
        Toss();
        // p4 has to be added to packets of the earlier pass, and p1 is a duplicate that must not
        // go out again.
        Receive({Echo("P", "p4"), Echo("P", "p1")});
        Toss();
        // Leaves without the destructors and exit handlers that belong to the parent, whose files
        // must remain. The exit status tells the parent whether the log had an error line, which
        // starts with "!".
        _exit(Log.Has("!") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);

    // Gathers the nodes that got something else, so that a failure lists them together. Node 400,
    // for example, is looked up as 00010190.xpr: net 1, and 190 in hex.
    std::string wrong;
    for (int node = 1; node <= Links; ++node) {
        if (const std::string got = Subjects(PacketMail(Format("out/0001%04x.xpr", node))); got != "p1 p2 p3 p4")
            wrong += Format("%d: %s\n", node, got);
    }
    EXPECT_EQ(wrong, "");
}

// With the ring gone, only the outbound packets can tell what has left. The check has to be made
// for each link: one that still has p1 in its packet must not get it twice, and one that has not
// must get it.
TEST_F(Tossing, PassThroughMailThatAKillCaughtBeforeItWasNotedGoesOnce)
{
    AddArea("P", "2:999/20 30 40", StorageType::PassThrough);
    Receive({Echo("P", "p1")});
    Toss();
    // As if the pass had been killed after it wrote the copies, and before it noted that they went.
    RemoveFile("dupes.dat");
    RemoveFile("dupes.idx");
    // The packet for 2:999/40 is gone, so that link gets both messages in the order of the new
    // packet, while 2:999/30 keeps p1 and gets p2 added.
    RemoveFile("out/03e70028.xpr");
    Receive({Echo("P", "p2"), Echo("P", "p1")});
    Toss();
    EXPECT_EQ(Subjects(PacketMail("out/03e7001e.xpr")), "p1 p2");
    EXPECT_EQ(Subjects(PacketMail("out/03e70028.xpr")), "p2 p1");
}

// The record of what was set aside must not grow with mail of packets that went through. An
// unrelated refused packet stays in the inbound all the while, so the record cannot simply be
// dropped as empty.
TEST_F(Tossing, OnlyWhatPacketsThatAreSetAsideBroughtIsRemembered)
{
    Cfg.SecureMail = 1;
    AddArea("P", "2:999/20 30", StorageType::PassThrough);
    AddNode("2:999/20", [](NODES& node) { node.InPacketPassword = "PW"; });
    Receive({Echo("P", "refused")}, "WRONG");
    for (int pass = 0; pass < 5; ++pass) {
        std::vector<Mail> mail;
        for (int n = 0; n < 100; ++n)
            mail.push_back(Echo("P", Format("p%d.%d", pass, n)));
        Receive(mail, "PW");
        Toss();
        ASSERT_EQ(ListDirectory("in"), Strings{"bad_pkt.001"});
    }
    // Five passes bring 500 messages. Under 1024 bytes there would be about two bytes for each, so
    // they cannot have been noted. A file that does not exist counts as empty.
    EXPECT_LT(Exists("setaside.dat") ? Contents("setaside.dat").size() : 0, 1024u);
    EXPECT_EQ(PacketMail("out/03e7001e.xpr").size(), 500u);
}

// A copy that has left cannot be called back. If the pass could not record it, a retry would send
// it again, so the pass has to stop first and keep both packets.
TEST_F(Tossing, AStateFileThatCannotBeWrittenStopsThePassBeforePassThroughMailLeaves)
{
    AddArea("A", "2:999/20");
    AddArea("P", "2:999/20 30", StorageType::PassThrough);
    std::string stored;
    for (const char* file : {"setaside.dat", "dupes.dat"}) {
        SCOPED_TRACE(file);
        RemoveFile(file);
        // A directory in the file's place makes every attempt to write it fail.
        BuildPath(file);
        Receive({Echo("A", Format("a %s", file)), Echo("P", Format("p %s", file))});
        Receive({Echo("P", Format("later %s", file))});
        Toss();
        EXPECT_TRUE(Processor.Halted);
        EXPECT_TRUE(Log.Has(Format("!Unable to write %s, so the pass stops before more mail leaves\n", file)))
            << Log.Text;
        EXPECT_EQ(Subjects(PacketMail("out/03e7001e.xpr")), "") << "nothing has left";
        EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "");
        EXPECT_EQ(ListDirectory("in").size(), 2u);

        // Once the disk has room again:
        RemoveTree(file);
        // The same processor is used for the next pass, so the flag is cleared here before it.
        Processor.Halted = false;
        for (const std::string& name : ListDirectory("in"))
            ASSERT_TRUE(RenameFile("in/" + name, "in/" + name + ".pkt"));
        Toss();
        EXPECT_FALSE(Processor.Halted);
        std::vector<Mail> sent = PacketMail("out/03e7001e.xpr");
        // The two packets may be tossed in either order after renaming, so the mail is sorted by
        // subject: "later" comes before "p".
        std::ranges::sort(sent, {}, [](const Mail& mail) { return mail.Subject.Str(); });
        EXPECT_EQ(Subjects(sent), Format("later %s p %s", file, file));
        // Area A keeps the mail of both rounds, "a setaside.dat a dupes.dat" in the end, each
        // message once.
        stored += (stored.empty() ? "a " : " a ") + std::string(file);
        EXPECT_EQ(Subjects(In("A")), stored);
        // The next round checks that nothing has left, so it must start without this packet.
        RemoveFile("out/03e7001e.xpr");
    }
}

TEST_F(Tossing, PassThroughMailIsForwardedAtOnceOrItsPacketStays)
{
    AddArea("P", "2:999/20 30", StorageType::PassThrough);
    // A directory stands where the packet for 2:999/30 would be written, so the mail cannot be
    // forwarded.
    BuildPath("out/03e7001e.xpr");
    Receive({Echo("P", "p1")});
    Toss();
    ASSERT_EQ(ListDirectory("in"), Strings{"bad_pkt.001"});

    RemoveTree("out/03e7001e.xpr");
    ASSERT_TRUE(RenameFile("in/bad_pkt.001", "in/again.pkt"));
    Toss();
    // Only the other link gets a packet; the mail does not go back to 2:999/20, which sent it.
    EXPECT_EQ(ListDirectory("out"), Strings{"03e7001e.xpr"});
    // A forwarded copy keeps its AREA line, unlike a stored one. SEEN-BY names the sender, us and
    // the link it goes to.
    EXPECT_EQ(PacketMail("out/03e7001e.xpr").at(0).Text,
              (Strings{"AREA:P", "\1MSGID: p1", "text", "--- theirs", "SEEN-BY: 999/5 20 30", "\1PATH: 999/20 5"}));
}

// A0 comes up again after 159 other areas. It has to work as before if it was closed in the
// meantime: "first" is still a duplicate and "second" is still stored.
TEST_F(Tossing, MoreAreasThanStayOpen)
{
    std::vector<Mail> mail;
    for (int i = 0; i < 160; ++i) {
        AddArea(Format("A%d", i), "2:999/20", i < 3 ? StorageType::Jam : StorageType::PassThrough);
        mail.push_back(Echo(Format("A%d", i), "first"));
    }
    mail.insert(mail.end(), {Echo("A0", "first"), Echo("A0", "second")});
    Receive(mail);
    Toss();
    EXPECT_EQ(Subjects(In("A0")), "first second");
    EXPECT_EQ(Processor.DupeCount, 1u);
    // One line per area, although A0 had two runs.
    EXPECT_EQ(std::ranges::count(Contents("echotoss.log"), '\n'), 160);
}

// None of the three tags is an area at first, so the mail goes to the bad base. After two areas
// are added, ImportBad stores one message, forwards one and leaves the one that still has no area.
TEST_F(Tossing, BadMailIsTossedAgainOnceItsAreaExists)
{
    for (const StorageType storage : {StorageType::Jam, StorageType::Squish}) {
        Cfg.BadStorage = storage;
        const std::string tag = Format("A%d", storage), passing = Format("P%d", storage);
        Receive({Echo(tag, "known"), Echo("NEVER", "unknown"), Echo(passing, "passing")});
        Toss();
        AddArea(tag, "");
        AddArea(passing, "2:999/20 30", StorageType::PassThrough);
        // Removes what the round before sent, so that the packet holds only this round's mail.
        RemoveFile("out/03e7001e.xpr");
        Processor.ImportBad();

        // Mail from the bad base gets the same SEEN-BY and PATH as if it had been tossed straight
        // into the area, and no trace of its stay there.
        EXPECT_EQ(In(tag).at(0).Text,
                  (Strings{"\1MSGID: known", "text", "--- theirs", "SEEN-BY: 999/5 20", "\1PATH: 999/20 5"}));
        EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "unknown");
        EXPECT_EQ(Subjects(PacketMail("out/03e7001e.xpr")), "passing");
        EXPECT_TRUE(Contents("echotoss.log").find(tag) != std::string::npos);
    }
}

// Mail refused for its sender must not get in through the bad base later. A note in the message
// says why it was put there, and only mail that lacked an area is tried again.
TEST_F(Tossing, OnlyWhatHadNoAreaIsTossedAgainFromTheBadBase)
{
    Cfg.SecureMail = 1;
    Cfg.ProtectedInbound = "protected/";
    AddArea("A", "2:999/20 >21 30");
    AddNode("2:999/30", [](NODES& node) { node.SessionPassword = "SESSION"; });
    Mail forged = Echo("A", "forged note", "2:999/99");
    // This message brings a note of its own, which claims a linked sender and a reason that would
    // let it be tossed again. The log below shows that the processor went by its own finding, from
    // 2:999/99 and (Bad origin).
    forged.Text.insert(forged.Text.begin() + 1, "\1SETASIDE: 2:999/20 (Bad area)");
    for (const Mail& mail : {Echo("A", "unsecured", "2:999/30"), Echo("A", "stranger", "2:999/99"),
                             Echo("A", "receive only", "2:999/21"), forged, Echo("NEW", "new area"),
                             Echo("NEW", "not linked", "2:999/99"), Echo("NEW", "not sending", "2:999/21")})
        Receive({mail});
    Toss();
    // Written into the bad base directly, so it has no note. Such mail is treated as lacking an
    // area, and goes back if its sender may post.
    Mail old = Echo("NEW", "from before");
    Write(SpecialArea::Bad, old);
    ASSERT_EQ(Subjects(In(SpecialArea::Bad)),
              "unsecured stranger receive only forged note new area not linked not sending from before");
    // The note stands right behind the AREA line, with the address that was checked and the
    // reason.
    EXPECT_EQ(In(SpecialArea::Bad).at(0).Text.at(1), "\1SETASIDE: 2:999/30 (Unsecured)");

    // The area that has been made since takes only what its links may send, as a toss would.
    AddArea("NEW", "2:999/20 >21");
    Log.Text.clear();
    Processor.ImportBad();
    EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "unsecured stranger receive only forged note not linked not sending");
    EXPECT_EQ(Subjects(In("NEW")), "new area from before");
    EXPECT_EQ(Subjects(In("A")), "");
    EXPECT_TRUE(Log.Has("!#1 of bad_msgs stays there: from 2:999/30, (Unsecured)\n"
                        "!#2 of bad_msgs stays there: from 2:999/99, (Bad origin)\n"
                        "!#3 of bad_msgs stays there: from 2:999/21, (Receive only)\n"
                        "!#4 of bad_msgs stays there: from 2:999/99, (Bad origin)\n"))
        << Log.Text;
    // Numbers 6 and 7 were put aside because NEW did not exist. Now that it does, its links are
    // checked, and the reasons are those of the new area. Number 5 is missing because it was
    // stored.
    EXPECT_TRUE(Log.Has("!#6 of bad_msgs stays there: from 2:999/99, (Bad origin)\n"
                        "!#7 of bad_msgs stays there: from 2:999/21, (Receive only)\n"))
        << Log.Text;
    // The note is taken out when a message leaves for its area.
    for (const Mail& stored : In("NEW"))
        EXPECT_FALSE(
            std::ranges::any_of(stored.Text, [](const std::string& line) { return line.starts_with("\1SET"); }));
}

// A packet that a kill set aside brings its mail for unknown areas to the bad base a second time, and a link may
// have sent the area's mail again since. What the area has goes to the dupes base, as at a toss.
TEST_F(Tossing, WhatTheAreaHasAlreadyGoesBackFromTheBadBaseAsADuplicate)
{
    AddArea("NEW", "2:999/20");
    Receive({Echo("NEW", "since")});
    Toss();
    const Mail twice = Echo("NEW", "twice");
    // Without a MSGID, the header is what tells one message from another.
    Mail first = MakeMail("2:999/20", "2:999/5", "AREA:NEW|first text"), second = first;
    // The two have the same header and different texts, so the second counts as a duplicate. Its
    // text is changed to tell which of them was filed in the dupes base.
    second.Text[1] = "second text";
    for (const Mail& mail : {twice, Echo("NEW", "once"), twice, first, second, Echo("NEW", "since")})
        Write(SpecialArea::Bad, mail);
    Processor.ImportBad();
    // "since" was there from the toss. Of each repeated message the first one in the bad base is
    // stored, and the later one goes to the dupes.
    EXPECT_EQ(Subjects(In("NEW")), "since twice once mail");
    ASSERT_EQ(Subjects(In(SpecialArea::Dupes)), "twice mail since");
    EXPECT_EQ(In(SpecialArea::Dupes)[1].Text.at(1), "second text");
    EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "");
}

// As a kill leaves it after the messages went back to their area and before they left the bad base.
TEST_F(Tossing, ABadBaseThatStillHoldsWhatWentBackIsTakenBackOnce)
{
    AddArea("NEW", "2:999/20 30");
    AddArea("PASS", "2:999/20 30", StorageType::PassThrough);
    for (int n = 1; n <= 3; ++n) {
        Write(SpecialArea::Bad, Echo("NEW", Format("n%d", n)));
        Write(SpecialArea::Bad, Echo("PASS", Format("p%d", n)));
    }
    std::map<std::string, std::string> before;
    const std::string bad = LocationOf(Cfg, SpecialArea::Bad).Path;
    // These four files make up a JAM base. Putting their old contents back undoes the deletions,
    // while the area and the outbound packet keep what they received.
    for (const std::string_view extension : {".jhr", ".jdt", ".jdx", ".jlr"})
        before[bad + std::string(extension)] = Contents(bad + std::string(extension));
    Processor.ImportBad();
    for (const auto& [path, contents] : before)
        PutFile(path, contents);
    // Meets the same six messages again: they must leave the bad base without being stored or
    // forwarded a second time.
    Processor.ImportBad();
    EXPECT_EQ(Subjects(In("NEW")), "n1 n2 n3");
    EXPECT_EQ(Subjects(PacketMail("out/03e7001e.xpr")), "p1 p2 p3");
    EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "");
}

// More than an area's duplicate ring holds, and a kill as soon as the first message has left the bad base.
TEST_F(Tossing, AKilledImportFromTheBadBaseRepeatsNothingHoweverMuchWentBack)
{
    AddArea("NEW", "2:999/20");
    constexpr int Count = 1500;
    {
        // The 1500 messages are stored under one lock, and the block closes the base before the
        // process forks.
        const auto bad = OpenMsgBase(Cfg, SpecialArea::Bad);
        ASSERT_TRUE(bad && bad->Lock());
        for (int n = 0; n < Count; ++n)
            Store(*bad, Echo("NEW", Format("n%d", n)));
        ASSERT_TRUE(bad->UnLock());
    }
    const std::string headers = LocationOf(Cfg, SpecialArea::Bad).Path + ".jhr";
    const std::string before = Contents(headers);
    const pid_t child = fork();
    if (child == 0) {
        Processor.ImportBad();
        _exit(0);
    }
    int status = 0;
    // Watches the header file until the child changes it. The loop also ends if the child does, so
    // it cannot hang; the status is then that of a normal exit, and the check after the kill
    // fails.
    while (Contents(headers) == before && waitpid(child, &status, WNOHANG) == 0) {
        // the first delete rewrites a header
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "it ended before the kill";

    Processor.ImportBad();
    // Counts by subject: 1500 different ones, each once, mean that nothing was lost and nothing
    // repeated.
    std::map<std::string, int> stored;
    for (const Mail& mail : In("NEW"))
        ++stored[mail.Subject.Str()];
    EXPECT_EQ(stored.size(), size_t{Count});
    EXPECT_TRUE(std::ranges::all_of(stored, [](const auto& entry) { return entry.second == 1; }));
    EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "");
}

// A file that another program has locked is still being written. Tossing "half" would get it
// renamed or removed under the one that writes it.
TEST_F(Tossing, WhatALineIsStillReceivingIsLeftAlone)
{
    PutFile("in/1.mo0", "half");
    PutFile("in/1.pkt", "half");
    // The locks are held as long as the array lives, so beyond the toss and the check.
    const FileLock arriving[] = {File("in/1.mo0", OpenMode::Read).Lock(), File("in/1.pkt", OpenMode::Read).Lock()};
    Toss();
    EXPECT_EQ(ListDirectory("in"), (Strings{"1.mo0", "1.pkt"}));
}

// If neither the bundle nor the packet can be removed or renamed, they would be found again on
// each look into the inbound. The pass has to end instead of going round with them.
TEST_F(Tossing, AnInboundThatCannotBeChangedEndsThePass)
{
    PutFile("in/1.mo0", "no archive");
    Receive({Echo("A", "a1")});
    // Without write permission the directory can be read, but no entry in it can be removed or
    // renamed. The superuser is not bound by this, so the test needs an ordinary user.
    ASSERT_EQ(chmod("in", 0500), 0);
    Toss();
    // Gives the permission back before the checks, so that the directory can be cleaned up even if
    // one of them fails.
    chmod("in", 0700);
    EXPECT_TRUE(Log.Has("!Unable to remove in/1.mo0") && Log.Has("!Unable to rename in/00000001.pkt")) << Log.Text;
    // The bundle is still in the inbound, but it must not count as work that remains to be done.
    EXPECT_FALSE(Processor.IsArcmail());
}

// While A is locked, its mail waits in the packet and the mail for B in the same packet is stored.
// The whole packet comes again on the next pass.
TEST_F(Tossing, ABaseThatAnotherProgramKeepsLockedGetsItsMailOnTheNextPass)
{
    const MESSAGE area = AddArea("A", "2:999/20");
    AddArea("B", "2:999/20", StorageType::Squish);
    Receive({Echo("A", "a1")});
    Toss();
    // The first toss made the base and listed A. Without the file, only what the second toss
    // reports is left to compare.
    RemoveFile("echotoss.log");
    const std::string headers = area.Path.Str() + ".jhr";
    const std::string before = Contents(headers);
    Receive({Echo("A", "a2"), Echo("B", "b1"), Echo("A", "a3")});
    Log.Text.clear();
    {
        const TestClock clock;
        const File other = HoldAsAnotherProgram(headers);
        Toss();
    }
    // Not a byte of the header file may change while another program holds it.
    EXPECT_EQ(Contents(headers), before);
    EXPECT_EQ(Subjects(In("B")), "b1");
    EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "");
    const std::string locked = area.Path.Str() + " is locked by another program: its mail is kept for the next pass";
    // It waits once, not for every message.
    const size_t first = Log.Text.find(locked);
    EXPECT_TRUE(first != std::string::npos && Log.Text.find(locked, first + 1) == std::string::npos) << Log.Text;
    // Nothing went into the area, nor is there anything of it to scan.
    EXPECT_FALSE(Log.Has(" A                    (Toss=")) << Log.Text;
    EXPECT_EQ(Contents("echotoss.log"), "B\n");
    // Unlike bad_pkt.001, this name ends in .pkt, so the next pass takes the packet up without
    // help.
    ASSERT_EQ(ListDirectory("in"), Strings{"held_pkt.001.pkt"});
    EXPECT_TRUE(Log.Has(":00000002.pkt is kept for the next pass as in/held_pkt.001.pkt\n")) << Log.Text;

    Log.Text.clear();
    Toss();
    EXPECT_EQ(Subjects(In("A")), "a1 a2 a3");
    // b1 was stored the first time, so it is a duplicate when the packet comes again. That is the
    // price of keeping the packet whole.
    EXPECT_EQ(Subjects(In(SpecialArea::Dupes)), "b1");
    EXPECT_EQ(ListDirectory("in"), Strings{});
    EXPECT_FALSE(Log.Has("!")) << Log.Text;
}

// What a packet brought to the other bases must be known as set aside before it goes back to the inbound.
TEST_F(Tossing, APacketThatWaitsForAHeldBaseStaysSetAsideWhenItsCommitFails)
{
    const MESSAGE area = AddArea("A", "2:999/20");
    AddArea("B", "2:999/20");
    // Opening the base creates its files, so that there is a header file to lock.
    ASSERT_TRUE(OpenMsgBase(Cfg, area));
    Mail large = Echo("B", "b1");
    // 6000 bytes are more than the limit of 5000 allows, so the commit of B has to fail.
    large.Text.insert(large.Text.begin() + 2, std::string(6000, 'x'));
    Receive({Echo("A", "a1"), large});
    {
        const TestClock clock;
        const File other = HoldAsAnotherProgram(area.Path.Str() + ".jhr");
        // Room for the duplicate ring, and not for the message of B, which its base writes at the commit.
        const FileSizeLimit full(5000);
        Toss();
    }
    // Two things go wrong at once: A is locked, and B may not be on disk. The packet must not
    // become held_pkt, as it does when only the lock stands in the way.
    EXPECT_TRUE(Log.Has("!The mail of in/bad_pkt.001 may not be on disk, so it is kept")) << Log.Text;
    ASSERT_EQ(ListDirectory("in"), Strings{"bad_pkt.001"});

    ASSERT_TRUE(RenameFile("in/bad_pkt.001", "in/again.pkt"));
    Toss();
    EXPECT_EQ(Subjects(In("A")), "a1");
    EXPECT_EQ(Subjects(In("B")), "b1");
    EXPECT_EQ(ListDirectory("in"), Strings{});
}

TEST_F(Tossing, ImportFromTheBadBaseLeavesTheMailOfAHeldAreaThereForTheNextRun)
{
    const MESSAGE area = AddArea("A", "2:999/20");
    ASSERT_TRUE(OpenMsgBase(Cfg, area));
    Write(SpecialArea::Bad, Echo("A", "a1"));
    {
        const TestClock clock;
        const File other = HoldAsAnotherProgram(area.Path.Str() + ".jhr");
        Processor.ImportBad();
    }
    // Mail that waits for its area has not been found bad again, so it is not counted.
    EXPECT_EQ(Processor.BadCount, 0u);
    EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "a1");
    Processor.ImportBad();
    EXPECT_EQ(Subjects(In("A")), "a1");
    EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "");
}

// A duplicate that cannot be filed where duplicates go is filed there later, not among the bad mail.
TEST_F(Tossing, ADuplicateWaitsForTheDupesBaseThatAnotherProgramKeepsLocked)
{
    AddArea("A", "2:999/20");
    Receive({Echo("A", "a1")});
    Toss();
    Receive({Echo("A", "a1"), Echo("A", "a2")});
    // Makes the files of the dupes base, which has had no mail yet, so that they can be locked.
    ASSERT_TRUE(OpenMsgBase(Cfg, SpecialArea::Dupes));
    {
        const TestClock clock;
        const File other = HoldAsAnotherProgram(LocationOf(Cfg, SpecialArea::Dupes).Path + ".jhr");
        Toss();
    }
    EXPECT_EQ(Subjects(In("A")), "a1 a2");
    // a1 is in neither base for now. The packet that was held is the one place where it still
    // exists as a duplicate.
    EXPECT_EQ(Subjects(In(SpecialArea::Bad)) + Subjects(In(SpecialArea::Dupes)), "");
    ASSERT_EQ(ListDirectory("in"), Strings{"held_pkt.001.pkt"});

    Toss();
    EXPECT_EQ(Subjects(In("A")), "a1 a2");
    // Both are duplicates this time: a1 was one already, and a2 was stored by the pass before.
    EXPECT_EQ(Subjects(In(SpecialArea::Dupes)), "a1 a2");
    EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "");
    EXPECT_EQ(ListDirectory("in"), Strings{});
}

// Takes the first byte of a base's headers as another program does, once the toss logs that a run of echomail has
// ended: after the pass has opened and left the base, and before the next run for it comes.
class LogThatLetsAnotherProgramIn : public MemoryLog {
public:
    LogThatLetsAnotherProgramIn(std::string_view run, std::string_view headers) : Run(run), Headers(headers) {}

    // Empty until the lock is taken, and then the open file that holds it. The lock lasts as long
    // as this file is open, so the log has to outlive the import.
    std::optional<File> Other;

protected:
    void WriteMessage(std::string_view message) override
    {
        // Takes the lock at the first line that contains the text and leaves it alone at later
        // ones.
        if (!Other && message.find(Run) != std::string_view::npos) {
            // A lock of the open file description conflicts with locks that this same process
            // takes through another descriptor, which an ordinary fcntl lock would not. It needs
            // l_pid to be zero, and members left out of the initializer are.
            struct flock range = {.l_type = F_WRLCK, .l_whence = SEEK_SET, .l_start = 0, .l_len = 1};
            Other.emplace(Headers, OpenMode::Update);
            EXPECT_EQ(fcntl(Other->Descriptor(), F_OFD_SETLK, &range), 0);
        }
        MemoryLog::WriteMessage(message);
    }

private:
    std::string Run, Headers;
};

// The run of B is logged when a2 arrives. By then the pass has opened A for a1 and moved on, so a2
// and a3 are the first to meet the lock.
TEST_F(Tossing, ABaseThatAnotherProgramLocksAfterThePassOpenedItIsLeftAlone)
{
    const MESSAGE area = AddArea("A", "2:999/20");
    AddArea("B", "2:999/20");
    Receive({Echo("A", "a1"), Echo("B", "b1"), Echo("A", "a2"), Echo("A", "a3")});
    const std::string headers = area.Path.Str() + ".jhr";
    {
        const TestClock clock;
        LogThatLetsAnotherProgramIn log("B                    (Toss=0001)", headers);
        TMailProcessor processor(Cfg, log);
        processor.Inbound = "in";
        processor.Import();
        // Without this, a log text that no longer matches would let the test pass with no lock at
        // all.
        ASSERT_TRUE(log.Other);
        EXPECT_TRUE(log.Has(area.Path.Str() + " is locked by another program")) << log.Text;
        // It waits for the lock once, not for every message.
        EXPECT_LT(clock.Elapsed(), 45 * 100);
        // The second run is not written past the lock, nor taken for mail that its area cannot have.
        EXPECT_EQ(Subjects(In("B")), "b1");
        EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "");
        EXPECT_NE(ListDirectory("in"), Strings{});
    }
    // The packet's name depends on how the pass ended, so whatever is left is renamed.
    for (const std::string& name : ListDirectory("in"))
        ASSERT_TRUE(RenameFile("in/" + name, "in/again" + name + ".pkt"));
    Toss();
    // a1 was handled before the lock came and must not be doubled by the retry; a2 and a3 must not
    // be missing.
    EXPECT_EQ(Subjects(In("A")), "a1 a2 a3");
    EXPECT_EQ(Subjects(In(SpecialArea::Bad)), "");
}
