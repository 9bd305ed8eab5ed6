/*
 * Packs pending mail with real zip and unzip commands and checks the bundles, the flow lists and
 * the packets that stay behind. Pend writes a message into a link's export packet, Route stores
 * route lines in route.cfg and runs the packer over them, and Members unpacks the link's bundle to
 * read its packets back. A test therefore pends first, routes second and looks last, with the
 * configuration, the log and the packer records shared between these steps. Some tests damage the
 * step in between, with a failing command, a cut packet or a forged bundle record, to show what
 * has to survive.
 */
#include "mailproc/outbound_packet.h"
#include "mailproc/pack/bundle.h"
#include "records/config/packer.h"
#include "records/support/clock.h"
#include "records/support/command.h"
#include "records/support/crc.h"
#include "tests/unit/mailproc/mail_system.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

class Packing : public MailSystem {
protected:
    // The -j drops the directory from each entry, so the packets lie bare in the archive.
    Packing() { AddPacker("Z", "zip -qj %1 %2"); }

    // A void function, since the ASSERT macros return from the function they stand in and so
    // cannot be used in the constructor directly. A failure ends this helper and not the test that
    // called it.
    static void AddPacker(std::string_view key, std::string_view command, std::string_view unpack = Unzip)
    {
        TPacker packer;
        packer.Key = key;
        packer.Id = "504B0304";
        packer.PackCmd = command;
        packer.UnpackCmd = unpack;
        packer.Linux = 1;
        ASSERT_TRUE(packer.Add());
    }

    // Reads the record before it changes it, so that Update keeps the Id and the Linux flag that
    // AddPacker stored. The key must exist already.
    static void ChangePacker(std::string_view key, std::string_view command, std::string_view unpack)
    {
        TPacker packer;
        ASSERT_TRUE(packer.Read(key));
        packer.PackCmd = command;
        packer.UnpackCmd = unpack;
        ASSERT_TRUE(packer.Update());
    }

    // With -o unzip overwrites without a question; a prompt would have nobody to answer it here.
    static constexpr std::string_view Unzip = "unzip -qq -j -o %1 %3";

    // Puts a message into a link's export packet.
    std::string Pend(std::string_view address, std::string_view subject)
    {
        // The name is the net and the node in hex: 2:999/10 gives out/03e7000a.xpr, for 999 is
        // 03e7 and 10 is 000a. A second call for the same address adds its message to the packet
        // that is there.
        const std::string path = LayoutOf(Cfg).NodeFile(ParseAddress(address), ExportExtension);
        PACKET packet;
        EXPECT_TRUE(OpenOutboundPacket(packet, path, Cfg, Cfg.Addresses.Main(), ParseAddress(address)));
        Store(packet, Echo("A", subject));
        return path;
    }

    // The log is emptied first, so that a later Log.Has sees the lines of this run and not those
    // of an earlier one.
    void Route(std::string_view lines)
    {
        PutFile("route.cfg", lines);
        Log.Text.clear();
        Processor.Pack("route.cfg");
    }

    // Worked out anew at each call and not remembered: one address can give a name in .mo0 and,
    // after that bundle has been emptied, one in .mo1.
    std::string BundleOf(std::string_view address) { return MakeArcMailName(Cfg, ParseAddress(address)).Path; }

    // The mask takes the file type out of st_mode, which leaves the permission bits to compare.
    // The zeroed struct gives 0 and no stray value if stat fails.
    static mode_t PermissionsOf(const std::string& path)
    {
        struct stat status {};
        EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
        return status.st_mode & ACCESSPERMS;
    }

    // For each packet in the bundle: its destination, its password and its subjects.
    Strings Members(std::string_view address)
    {
        // Members of an earlier call would otherwise be counted with those of this bundle.
        RemoveTree("members");
        EXPECT_EQ(RunExternal("unzip -qd members " + BundleOf(address)), 0);
        Strings members;
        for (const std::string& name : ListDirectory("members")) {
            const PACKET packet("members/" + name);
            // A packet without a password shows empty brackets, as in "2:999/10 [] next".
            members.push_back(Format("%s [%s] %s", packet.Destination().Text(), packet.Password,
                                     Subjects(PacketMail("members/" + name))));
        }
        return members;
    }

    // Month 2 counts from 0 and year 121 from 1900, so this is noon on 1 March 2021. The weekday
    // gives the bundles their extension .mo and a digit; local time keeps it a Monday in every
    // time zone.
    TestClock Clock{FromLocalTime({.tm_hour = 12, .tm_mday = 1, .tm_mon = 2, .tm_year = 121})}; // a Monday
};

} // namespace

TEST_F(Packing, SendToFillsEachNodesOwnBundle)
{
    for (const char* address : {"2:999/10", "2:999/20", "2:999/10.1", "2:998/10", "3:999/10"})
        Pend(address, address);
    Route("; comment\r\n\r\nfly 999/10\r\nsend-to crash 999/* 10.*\r\nSEND normal 3:*/*");

    EXPECT_TRUE(Log.Has("!Unknown keyword 'fly' on line #3\n"));
    EXPECT_TRUE(Log.Has("#Packing mail for 2:999/20.0 ("));
    // Both ends go into the name: the CRC of our own 2:999/5 is handed on to that of 2:999/20, so
    // two links of one board get different bundles.
    const std::string bundle = Format("out/%08lx.mo0", StringCrc32("2:999/20", StringCrc32("2:999/5")));
    EXPECT_EQ(Contents("out/03e70014.clo"), "#" + bundle + "\r\n");
    // A point has its flow list in a directory named after its boss node, under its own number in
    // hex. Another zone has an outbound of its own, here out.003.
    EXPECT_EQ(Contents("out/03e7000a.pnt/00000001.clo"), "#" + BundleOf("2:999/10.1") + "\r\n");
    EXPECT_EQ(Contents("out.003/03e7000a.flo"), "#" + BundleOf("3:999/10") + "\r\n");
    EXPECT_EQ(Members("2:999/10"), Strings{"2:999/10 [] 2:999/10"});
    EXPECT_TRUE(Exists("out/03e6000a.xpr")) << "no line names it";
    // The six are a flow list and a bundle each for the nodes 10 and 20, the directory of the
    // point, and the packet that was not routed.
    EXPECT_EQ(ListDirectory("out").size(), 6u);
}

// The first address of a route line is the hub, and those behind it are the links whose mail it
// takes.
TEST_F(Packing, RouteToReaddressesForAHubWithARecord)
{
    AddNode("2:999/1", [](NODES& node) { node.OutPacketPassword = "EIGHT-88"; });
    // A file with a packet's extension that does not belong to this run, and must outlast it.
    PutFile("out/leftover.pkt", "another node's");
    for (const char* address : {"2:999/1", "2:999/10", "3:5/5.1", "2:998/10"})
        Pend(address, address);
    Route("route-to crash 2:999/1 999/* 3:5/5.1\nroute hold 998/1 10\n");

    // The hub has a node record, so its own packet and the two routed ones all name it as their
    // destination and carry its password. The subjects still tell for whom each was written.
    EXPECT_EQ(Members("2:999/1"),
              (Strings{"2:999/1 [EIGHT-88] 2:999/1", "2:999/1 [EIGHT-88] 2:999/10", "2:999/1 [EIGHT-88] 3:5/5.1"}));
    // 2:998/1 has no node record: the packet travels in its bundle, but is still addressed to
    // 2:998/10 and has no password.
    EXPECT_EQ(Members("2:998/1"), Strings{"2:998/10 [] 2:998/10"});
    EXPECT_TRUE(Exists("out/03e70001.clo") && Exists("out/03e60001.hlo") && Exists("out/leftover.pkt"));
}

TEST_F(Packing, ABundleGrowsUntilItIsSent)
{
    // The second round finds the bundle of the first still waiting and must add to it, although
    // the flavour has changed from hold to crash.
    for (const char* line : {"send hold 10", "send crash 10"}) {
        Pend("2:999/10", line);
        Route(line);
    }
    const std::string first = BundleOf("2:999/10");
    EXPECT_EQ(Members("2:999/10").size(), 2u) << "both were packed in the same second";
    EXPECT_EQ(ListDirectory("out").size(), 2u);
    // The bundle is queued already, so the crash line makes no second list: the directory holds
    // this one and the bundle, and the list names it once.
    EXPECT_EQ(Contents("out/03e7000a.hlo"), "#" + first + "\r\n");
    // Its packets hold the link's password; a mailer under another account may read the flow list.
    const mode_t mask = umask(0);
    // The mask cannot be read without being set, so it is put back at once.
    umask(mask);
    EXPECT_EQ(PermissionsOf(first), PrivateFile);
    EXPECT_EQ(PermissionsOf("out/03e7000a.hlo"), PublicFile & ~mask);

    // An emptied bundle is what a mailer leaves when it has sent a file listed with '#'. The next
    // run must remove it and start a bundle with the next digit, not add to a name that the link
    // has had.
    PutFile(first, "");
    Pend("2:999/10", "next");
    Route("send hold 10");
    EXPECT_FALSE(Exists(first));
    EXPECT_TRUE(BundleOf("2:999/10").ends_with(".mo1"));
    EXPECT_EQ(Members("2:999/10"), Strings{"2:999/10 [] next"});
    EXPECT_EQ(PermissionsOf(BundleOf("2:999/10")), PrivateFile);
}

TEST_F(Packing, AFailedCommandChangesNothing)
{
    // Writes something to the archive and then ends with a failure, so there is a half-made file
    // to clear away.
    AddPacker("BROKEN", "echo half >%1; false");
    AddNode("2:999/10", [](NODES& node) { node.Compressor = "broken"; });
    const std::string path = Pend("2:999/10", "kept"), before = Contents(path);
    Route("send hold 10");
    EXPECT_TRUE(Log.Has("!Unable to pack the mail for 2:999/10.0"));
    // Neither the half bundle nor a flow list may stay, or a mailer could send it; the packet
    // waits for the next run.
    EXPECT_EQ(ListDirectory("out"), Strings{"03e7000a.xpr"});
    EXPECT_EQ(Contents(path), before);

    // Without the packer file the run has no command to try, and reports that instead of a failed
    // one.
    RemoveFile("packer.dat");
    Route("send hold 10");
    EXPECT_TRUE(Log.Has("!No compressor(s) defined"));
}

// A compressor whose writes fail may report success all the same. Each gives an archive that is short of its end,
// or that does not grow, which the pack must not send in place of its packets.
TEST_F(Packing, ABundleThatDoesNotHoldItsPacketsIsNotSent)
{
    // Both commands end with success, so the exit status gives nothing away. The first cuts 30
    // bytes off, more than the 22 of a zip file's shortest end record. The second writes nothing
    // and has no unpack command, which leaves the missing growth as the sign.
    const struct {
        const char* Name;
        std::string_view Command, Unpack;
    } spoilers[] = {
        {"cut short", "a=%1; zip -qj \"$a\" %2 && truncate -s -30 \"$a\"", Unzip},
        {"not grown, and not to be unpacked", "true", ""},
    };
    for (const bool waiting : {false, true}) {
        for (const auto& spoiler : spoilers) {
            const std::string name = Format("%s, %s", spoiler.Name, waiting ? "to a waiting bundle" : "new");
            RemoveTree("out");
            // The spoiled command of the round before is still in the record, and the waiting
            // bundle must be made by one that works.
            ChangePacker("Z", "zip -qj %1 %2", Unzip);
            if (waiting) {
                Pend("2:999/10", "waiting");
                Route("send hold 10");
            }
            // Taken before the spoiler runs, to show below that the bundle came through byte for
            // byte.
            const std::string bundle = waiting ? Contents(BundleOf("2:999/10")) : "";
            const std::string packet = Pend("2:999/10", "kept"), before = Contents(packet);

            ChangePacker("Z", spoiler.Command, spoiler.Unpack);
            Route("send hold 10");
            EXPECT_TRUE(Log.Has("!The compressor did not make a bundle for ")) << name;
            EXPECT_TRUE(Log.Has("!Unable to pack the mail for 2:999/10.0")) << name;
            EXPECT_EQ(Contents(packet), before) << name;
            const std::string waitingBundle = BundleOf("2:999/10");
            EXPECT_EQ(waiting ? Contents(waitingBundle) : "", bundle) << name;
            // With a waiting bundle its flow list and the bundle itself stay beside the new
            // packet; otherwise there is the packet alone.
            const Strings left = waiting
                                     ? Strings{"03e7000a.hlo", "03e7000a.xpr", std::string(FileNameOf(waitingBundle))}
                                     : Strings{"03e7000a.xpr"};
            EXPECT_EQ(ListDirectory("out"), left) << name;
        }
    }
    // Once the compressor works again, the packets go.
    ChangePacker("Z", "zip -qj %1 %2", Unzip);
    // The last round of the loop left a waiting bundle and the packet that was refused, so this
    // run has to bring both subjects together.
    Route("send hold 10");
    EXPECT_EQ(Members("2:999/10"), (Strings{"2:999/10 [] waiting", "2:999/10 [] kept"}));
}

TEST_F(Packing, ACompressorThatKeepsDirectoriesIsTakenAtItsEntries)
{
    // Without -j the entry is stored and unpacked with its directory in front, and the check of
    // the bundle must still find the packet in it.
    ChangePacker("Z", "zip -q %1 %2", "unzip -qq -o %1 %3");
    Pend("2:999/10", "kept in a directory");
    Route("send hold 10");
    // Complaints in the log begin with '!', so this asks for a run without one.
    EXPECT_FALSE(Log.Has("!")) << Log.Text;
    EXPECT_EQ(ListDirectory("out"), (Strings{"03e7000a.hlo", std::string(FileNameOf(BundleOf("2:999/10")))}));
}

TEST_F(Packing, WhatAKilledExportLeftIsCutOff)
{
    Pend("2:999/10", "whole");
    for (const char* address : {"2:999/10", "2:999/11"}) {
        // Pend adds a second message to the packet of node 10, while node 11 gets a packet with
        // this message alone. Cutting 20 bytes then tears the last message and leaves the earlier
        // one whole.
        File packet(Pend(address, "torn"), OpenMode::Update);
        ASSERT_TRUE(packet.Truncate(packet.Size() - 20));
    }
    Route("send hold 10 11");
    EXPECT_EQ(Members("2:999/10"), Strings{"2:999/10 [] whole"});
    // The two files are the bundle and the flow list of node 10. The packet for node 11 held no
    // whole message, so it goes without a bundle.
    EXPECT_EQ(ListDirectory("out").size(), 2u) << "nothing is left for 999/11";
}

TEST_F(Packing, ChangeMergesFlowFiles)
{
    // The lists share one entry in different case, and the crash list lacks its last line end. The
    // merged list takes the lines of the old flavour first, keeps the first spelling of the pair
    // and ends each line with CR and LF.
    PutFile("out/03e7000a.hlo", "one\n^both\n");
    PutFile("out/03e7000a.clo", "^BOTH\r\nlast");
    PutFile("out/03e7000b.hlo", "same\n");
    // Node 12 has no list to change. The second line names no flavour to change to, so the list of
    // node 11 keeps even its bare LF.
    Route("change hold crash 10 12\nchange hold anything 999/*");
    EXPECT_EQ(ListDirectory("out"), (Strings{"03e7000a.clo", "03e7000b.hlo"}));
    EXPECT_EQ(Contents("out/03e7000a.clo"), "one\r\n^both\r\nlast\r\n");
    EXPECT_EQ(Contents("out/03e7000b.hlo"), "same\n");
    EXPECT_TRUE(Log.Has(":Changing 2:999/10 from HOLD to CRASH\n"));
}

// The record is the board's own, but a damaged one reaches nothing beyond the outbound: it queues no file but the
// destination's own bundle, and removes no file but the links' packets.
TEST_F(Packing, TheRecordOfABundleChangesNothingOutsideTheOutbound)
{
    const std::string bundle = BundleOf("2:999/10");
    // Writes a record as an interrupted run leaves it: destination, flavour and inode, then the
    // bundle, then its packets. The inode is given apart from the name, so that it can fit the
    // file and leave the place alone to speak against it. Of the four packets, one lies outside,
    // one climbs out, one is a link that leads out, and the last is the real one.
    const auto recordOf = [&](const std::string& named, std::string_view inodeOf) {
        std::string record = Format("2:999/10 H %llu\n%s\n", StatusOf(inodeOf)->Inode, named);
        for (const char* packet : {"victim.xpr", "out/../victim.xpr", "out/03e7000b.xpr", "out/03e7000a.xpr"})
            record += std::string(packet) + "\n";
        PutFile("bundling.dat", record);
    };
    const auto stays = [&](std::string_view what) {
        for (const char* path : {"victim.xpr", "victim.mo0"})
            EXPECT_EQ(Contents(path), "outside") << what << ": " << path;
        // Asks about the link itself; following it would look at the victim, which is checked
        // above.
        EXPECT_TRUE(std::filesystem::is_symlink("out/03e7000b.xpr")) << what;
    };
    for (const char* path : {"victim.xpr", "victim.mo0"})
        PutFile(path, "outside");
    Pend("2:999/10", "pending");
    // A link's target counts from the directory of the link, so from out this leads to the victim
    // beside it.
    std::filesystem::create_symlink("../victim.xpr", "out/03e7000b.xpr");

    // Bundles elsewhere, or that lead elsewhere.
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::create_symlink("../victim.mo0", bundle);
    // One absolute path, one that climbs out of the outbound, and the proper name of the bundle,
    // which is a link at this point.
    for (const std::string& named : {cwd + "/victim.mo0", std::string("out/../victim.mo0"), bundle}) {
        recordOf(named, "victim.mo0");
        // A refused record is still finished with: the call succeeds, the record is gone and
        // nothing is queued, while the packet stays to be packed again.
        EXPECT_TRUE(FinishBundle(Cfg, Log)) << named;
        EXPECT_TRUE(Log.Has("names " + named + ", which is no bundle of 2:999/10: it is left as it is\n")) << named;
        stays(named);
        EXPECT_TRUE(Exists("out/03e7000a.xpr")) << named;
        EXPECT_FALSE(Exists("out/03e7000a.hlo") || Exists("bundling.dat")) << named;
    }

    // The destination's own bundle took over: only the links' packets go.
    RemoveFile(bundle);
    // The same name is now a plain file with the recorded inode, so the bundle counts as complete
    // and its packet may go.
    PutFile(bundle, "a bundle");
    recordOf(bundle, bundle);
    EXPECT_TRUE(FinishBundle(Cfg, Log));
    stays("a bundle");
    EXPECT_FALSE(Exists("out/03e7000a.xpr"));
    EXPECT_EQ(Contents("out/03e7000a.hlo"), "#" + bundle + "\r\n");
    EXPECT_TRUE(Log.Has("names out/../victim.xpr, which is no link's packet: it is left as it is\n"));
}
