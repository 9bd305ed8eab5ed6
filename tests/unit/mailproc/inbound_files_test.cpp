/*
 * Checks how files in the inbound directory are recognised by name, put in order, set aside and
 * taken over from the directory where a bundle was unpacked. The name checks take bare strings.
 * The other tests lay out small files and links under the working directory, then compare the
 * names and contents that remain.
 */
#include "mailproc/toss/inbound_files.h"
#include "tests/support/fixtures.h"

#include <unistd.h>

TEST(InboundFiles, OnlyTheLastExtensionMakesMail)
{
    for (const char* name : {"1.pkt", "0000ABCD.PKT", "a.b.pk1"})
        EXPECT_TRUE(IsPacketName(name)) << name;
    for (const char* name : {"a.pkt.zip", "a.pk", "a.pkzip", "bad_pkt.001"})
        EXPECT_FALSE(IsPacketName(name)) << name;
    for (const char* name : {"0000fffe.mo0", "A.SU9"})
        EXPECT_TRUE(IsBundleName(name)) << name;
    for (const char* name : {"readme.mod", "a.tutorial.z01", "a.mo10", "bad_arc.001"})
        EXPECT_FALSE(IsBundleName(name)) << name;
}

TEST(InboundFiles, PacketsComeOldestFirst)
{
    for (const auto& [name, age] : {std::pair("in/a.pkt", 1), {"in/b.PKT", 3}, {"in/c.pkt", 2}}) {
        PutFile(name, "x");
        // A greater age gives an earlier time: b.PKT gets 997, c.pkt 998 and a.pkt 999, so the
        // order by time differs from that by name.
        File(name, OpenMode::Update).SetModified(1000 - age);
    }
    // Neither a directory nor a link counts as a waiting packet, even with the right extension.
    BuildPath("in/directory.pkt");
    ASSERT_EQ(symlink("a.pkt", "in/link.pkt"), 0);
    EXPECT_EQ(WaitingPackets("in"), (Strings{"b.PKT", "c.pkt", "a.pkt"}));
}

TEST(InboundFiles, NamesForWhatIsSetAside)
{
    for (const char* name : {"in/bad_pkt.007", "in/BAD_PKT.012", "in/bad_arc.001", "in/bad_arc.003"})
        PutFile(name, "x");
    BadPacketNames names("in");
    EXPECT_EQ(names.Next(), "in/bad_pkt.013");
    // No file is made between the calls, so the object itself must count on from 12, the highest
    // number found in either case.
    EXPECT_EQ(names.Next(), "in/bad_pkt.014");
    // Bundles get the first gap instead: 001 and 003 are taken.
    EXPECT_EQ(FreeBadBundlePath("in"), "in/bad_arc.002");

    // Twenty nines do not fit in 64 bits, and the numbering must still go on to an unused name.
    PutFile("in/bad_pkt.99999999999999999999", "x");
    EXPECT_EQ(BadPacketNames("in").Next(), "in/bad_pkt.1000000000");
}

TEST(InboundFiles, AdoptingReplacesNothingAndFollowsNoLink)
{
    PutFile("in/1.pkt", "waiting");
    PutFile("outside/secret.pkt", "secret");
    PutFile("work/1.pkt", "member");
    PutFile("work/deep/2.pkt", "below");
    PutFile("work/run.sh", "other");
    ASSERT_EQ(symlink("../outside", "work/outside"), 0);
    ASSERT_EQ(symlink("../outside/secret.pkt", "work/3.pkt"), 0);

    ASSERT_TRUE(AdoptPackets("work", "in"));
    // The name 1.pkt is taken by other contents, so that member gets a numbered name. The packet
    // from the subdirectory keeps its own.
    EXPECT_EQ(ListDirectory("in"), (Strings{"00000001.pkt", "1.pkt", "2.pkt"}));
    EXPECT_EQ(Contents("in/1.pkt"), "waiting");
    EXPECT_EQ(Contents("in/00000001.pkt"), "member");
    EXPECT_FALSE(AdoptPackets("work", "in")) << "no packet is left";
}

// A kill after some packets of a bundle were out and before it was removed has the bundle unpacked again.
TEST(InboundFiles, APacketThatIsWaitingAlreadyIsNotAdoptedTwice)
{
    PutFile("in/1.pkt", "first");
    PutFile("in/00000001.pkt", "second");
    PutFile("work/1.pkt", "first");
    PutFile("work/2.pkt", "second");
    // This text is as long as "second", so equal size alone must not make a packet a duplicate.
    PutFile("work/3.pkt", "third!");

    ASSERT_TRUE(AdoptPackets("work", "in"));
    EXPECT_EQ(ListDirectory("in"), (Strings{"00000001.pkt", "1.pkt", "3.pkt"}));
    EXPECT_EQ(Contents("in/3.pkt"), "third!");
    EXPECT_EQ(ListDirectory("work"), Strings{});
}
