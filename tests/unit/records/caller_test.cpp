/*
 * Checks the access rule and the tables for protocols, limits, statistics and menus against the
 * bytes they store and the keys they hand back. AddKeys fills a table through New, Key and Add,
 * and KeysOf reads it back in stored order, so a test can compare a whole table with one short
 * string. Both move the table's position, and several tests go on from there.
 */
#include "records/caller/limit_classes.h"
#include "records/caller/menu.h"
#include "records/caller/protocol.h"
#include "records/caller/statistics.h"
#include "tests/support/fixtures.h"

namespace {

void AddKeys(auto& table, std::string_view keys)
{
    for (const char key : keys) {
        table.New();
        table.Key = std::string(1, key);
        // Add may return a result or nothing, and ASSERT_TRUE cannot take a void expression, so
        // the branch is chosen at compile time.
        if constexpr (std::is_void_v<decltype(table.Add())>)
            table.Add();
        else
            ASSERT_TRUE(table.Add());
    }
}

std::string KeysOf(auto& table)
{
    std::string keys;
    for (bool more = table.First(); more; more = table.Next())
        keys += table.Key;
    return keys;
}

TEST(Access, LevelFlagsAndDenyFlags)
{
    const MENUITEM item{.Level = 10, .Flags = 0b011, .DenyFlags = 0b100};
    struct User {
        uint16_t Level;
        uint32_t Flags;
    };
    EXPECT_TRUE(item.Access().Admits(User{10, 0b1011}));
    // Each user fails on one point: level 9 is below 10, flags 0b001 lack bit 1, and 0b111 carries
    // the denied bit 2, which even level 999 does not outweigh.
    for (const User refused : {User{9, 0b011}, {10, 0b001}, {999, 0b111}})
        EXPECT_FALSE(item.Access().Admits(refused));
}

TEST(Protocol, WalksAndDeletesByExactKey)
{
    BuildPath("System");
    TProtocol protocol("System");
    EXPECT_FALSE(protocol.Read("k") || protocol.Update());
    EXPECT_EQ(Contents("System/protocol.dat"), "");
    AddKeys(protocol, "AKkKZ");
    EXPECT_FALSE(protocol.First() && protocol.Previous());

    // Read ignores case and takes the first match, the capital K in record 1, so the update shows
    // up at offset 476.
    ASSERT_TRUE(protocol.Read("k"));
    protocol.CpsPos = 7;
    ASSERT_TRUE(protocol.Update());
    EXPECT_EQ(NumberAt(Contents("System/protocol.dat"), 476, 2), 476u);
    EXPECT_EQ(NumberAt(Contents("System/protocol.dat"), 476 + 474, 2), 7u);

    // Delete compares the key exactly: both K records go, k stays, and the record behind the
    // deleted one is shown.
    ASSERT_TRUE(protocol.Delete());
    EXPECT_EQ(protocol.Key, "k");
    EXPECT_EQ(KeysOf(protocol), "AkZ");
    // The walk ended on Z. Nothing follows it, so its deletion shows the record before it.
    ASSERT_TRUE(protocol.Delete());
    EXPECT_EQ(protocol.Key, "k");
}

TEST(Limits, AMissLeavesNoLimitsAndUpdateCanRename)
{
    TLimits limits;
    AddKeys(limits, "AB");
    ASSERT_TRUE(limits.Read("a"));
    limits.Key = "C";
    limits.CallTime = 45;
    limits.DownloadLimit = 1000;
    ASSERT_TRUE(limits.Update());
    EXPECT_EQ(NumberAt(Contents("limits.dat"), 90, 2), 45u);
    EXPECT_EQ(NumberAt(Contents("limits.dat"), 106, 4), 1000u);

    EXPECT_FALSE(limits.Read("a"));
    EXPECT_EQ(limits.CallTime, 0);
    EXPECT_EQ(KeysOf(limits), "CB");
    // Running off the end clears the record here, whereas the protocol table stayed on its last
    // one.
    EXPECT_TRUE(limits.Key.empty());
}

TEST(Statistics, LinesCountingAtOnceLoseNoCall)
{
    TStatistics statistics;
    statistics.Read(9);
    EXPECT_TRUE(statistics.Line == 9 && statistics.LastCaller == "None" && statistics.SystemCalls == 0);

    // A fresh object for each call keeps nothing in memory between calls, so a lost write would
    // show: 3 * 100 calls must give 300 in the header.
    ASSERT_TRUE(InProcesses(3, [](int line) {
        bool counted = true;
        for (int call = 0; call < 100; ++call)
            counted &= TStatistics().CountCall(static_cast<uint16_t>(line + 1));
        return counted;
    }));
    const std::string bytes = Contents("stats.dat");
    ASSERT_EQ(bytes.size(), 60 + 3 * 208u);
    EXPECT_EQ(TextAt(bytes, 0), "None");
    EXPECT_EQ(NumberAt(bytes, 52, 4), 300u);
    EXPECT_EQ(NumberAt(bytes, 60 + 208 + 200, 4), 100u);
    EXPECT_TRUE(statistics.First() && statistics.Calls2 == 100);
}

TEST(Menu, TheLanguageDirectoryComesFirstAndInsertKeepsThePlace)
{
    BuildPath("Menus");
    BuildPath("German");
    TMenu menu;
    menu.DefaultPath = "Menus/";
    menu.Prompt = "Select";
    AddKeys(menu, "12345");
    menu.Command = 116;
    menu.Update();
    ASSERT_TRUE(menu.Save("MAIN") && menu.Save("more"));
    const std::string bytes = Contents("Menus/main.mnu");
    ASSERT_EQ(bytes.size(), 166 + 5 * 290u);
    EXPECT_EQ(TextAt(bytes, 38), "Select");
    EXPECT_EQ(NumberAt(bytes, 166 + 130, 2), 0x0E07u);
    EXPECT_EQ(NumberAt(bytes, 166 + 4 * 290 + 148, 2), 116u);

    TMenu german;
    german.LanguagePath = menu.LanguagePath = "German/";
    AddKeys(german, "abc");
    ASSERT_TRUE(german.Save("More.MNU"));
    // This is shorter than the 166-byte header, so Load has to pass it over and take
    // Menus/main.mnu.
    PutFile("German/main.mnu", "too short");

    // Both directories hold a "more"; the German one supplies abc, which goes in behind item 2 and
    // gives 12abc345, with 2 still current.
    ASSERT_TRUE(menu.Load("Main") && menu.Check("2") && menu.Load("more", MenuLoad::Insert));
    EXPECT_FALSE(menu.Load("missing"));
    EXPECT_TRUE(menu.Key == "2" && menu.Prompt == "Select" && menu.Next() && menu.Key == "a");
    // Delete removes a and shows b. Insert then puts x behind b and leaves b itself unchanged.
    menu.Delete();
    menu.Key = "x";
    menu.Insert();
    EXPECT_EQ(KeysOf(menu), "12bxc345");
}

} // namespace
