/*
 * Checks how the links of an area tag are parsed, sorted, listed and stored in echolink.dat, and
 * how area names are kept in echotoss.log. The link tests mostly go through the helpers, which use
 * a new object for each step, so what one call saved must come back from disk for the next. Exact
 * file contents are compared as well, which pins the record layout and the reuse of slots.
 */
#include "records/areas/echo_links.h"
#include "records/areas/echotoss.h"
#include "tests/support/fixtures.h"

namespace {

// The links as a scanner would list them, each with its marks.
std::string Listed(AreaLinks& links)
{
    std::string text;
    for (bool more = links.First(); more; more = links.Next()) {
        // Each mark is used as a repeat count, so 1 gives one character and 0 gives none.
        text += std::string(links.SendOnly, '<') + std::string(links.ReceiveOnly, '>') +
                std::string(links.PersonalOnly, '!') + std::string(links.Passive, '-') + links.ShortAddress() + ' ';
    }
    return text;
}

std::string Stored(std::string_view tag)
{
    TEchoLink links;
    links.Load(tag);
    return Listed(links);
}

bool Link(std::string_view tag, std::string_view addresses)
{
    // Load comes first so that the addresses join the links already stored under the tag.
    TEchoLink links;
    links.Load(tag);
    return links.AddString(addresses) && links.Save();
}

TEST(EchoLinks, AddressesAreCompletedSortedAndShortened)
{
    // A partial address takes its missing parts from the one typed before it: 7/1.3 after 2:1/1.5
    // becomes 2:7/1.3. The list is shortened the same way after sorting. A repeated address is
    // dropped together with its mark.
    const std::pair<const char*, const char*> cases[] = {
        {"2:5/1 2 <3 !4.1", "2:5/1 2 <3 !4.1 "},
        {"1:10/2 2 <1:10/2", "1:10/2 "},
        {"1:10/2 .5 >.7", "1:10/2 .5 >.7 "},
        {"2:1/2 2:1/1 1:1/2@fidonet 2:1/1.5 7/1.3", "1:1/2@fidonet 2:1/1 .5 2 7/1.3 "},
        {"< ! junk", ""},
    };
    for (const auto& [typed, listed] : cases) {
        TFilechoLink links;
        EXPECT_EQ(links.AddString(typed), *listed != '\0');
        EXPECT_EQ(Listed(links), listed);
    }
}

TEST(EchoLinks, ANewLinkIsNotPassiveLikeTheCurrentOne)
{
    TEchoLink links;
    links.AddString("1:1/1@fidonet");
    links.Passive = 1;
    ASSERT_TRUE(links.Update() && links.AddString("2"));
    EXPECT_EQ(Listed(links), "-1:1/1@fidonet 2 ");
    // Check passes over the mark and the domain but not the point, and leaves the link it found as
    // the current one.
    EXPECT_TRUE(links.Check("<1:1/1@other") && links.Address() == "1:1/1@fidonet");
    EXPECT_FALSE(links.Check("1:1/1.1"));
}

TEST(EchoLinks, StoredLayout)
{
    ASSERT_TRUE(Link("a", ">!1:2/3.4@net"));
    // One record is 51 bytes: two leading bytes, the CRC of the upper-cased tag, four 16-bit
    // address parts, a 32-byte domain and five flags.
    EXPECT_EQ(Contents("echolink.dat"),
              "\0\0\x74\x61\x26\x2c\1\0\2\0\3\0\4\0net"s + std::string(29, '\0') + "\0\1\1\0\0"s);
    EXPECT_TRUE(TEchoLink().Change("A", "B"));
    EXPECT_EQ(Stored("a") + Stored("b"), ">!1:2/3.4@net ");
}

TEST(EchoLinks, FreedSlotsAreUsedAgain)
{
    ASSERT_TRUE(Link("one", "1:1/1 2 3 4 5") && Link("two", "2:2/1"));
    TEchoLink links;
    ASSERT_TRUE(links.Load("ONE"));
    links.Delete();
    links.Delete();
    ASSERT_TRUE(links.Save());
    EXPECT_EQ(Contents("echolink.dat").substr(3 * 51, 51), "\1"s + std::string(50, '\0'));

    ASSERT_TRUE(Link("two", "2:2/2 3 4"));
    // Tag one keeps three slots and frees two. Tag two needs four: its own, the two freed ones and
    // one appended, which makes seven.
    EXPECT_EQ(Stored("one") + Stored("two"), "1:1/3 4 5 2:2/1 2 3 4 ");
    EXPECT_EQ(Contents("echolink.dat").size(), 7 * 51u);
}

TEST(EchoLinks, AFullDiskCostsNoLink)
{
    ASSERT_TRUE(Link("one", "1:1/2 3"));
    // Two records take 102 bytes, so a third does not fit in 112.
    const FileSizeLimit limit(2 * 51 + 10);
    EXPECT_FALSE(Link("one", "1:1/1"));
    EXPECT_EQ(Stored("one"), "1:1/2 3 ");
}

TEST(Echotoss, LinesShareTheLog)
{
    PutFile("echotoss.log", "One and more\r\n\nONE\nTwo");
    TEchotoss scanner;
    ASSERT_TRUE(scanner.Load());
    EXPECT_FALSE(scanner.Add("two"));
    // Named once, whatever the case; a line that a kill cut short stays a line of its own.
    ASSERT_TRUE(TEchotoss::AddArea("", "two") && TEchotoss::AddArea("", "Three") && TEchotoss::AddArea("", "THREE"));
    EXPECT_EQ(Contents("echotoss.log"), "One and more\r\n\nONE\nTwo\nThree\n");

    // Withdraw takes out what Load had seen, so Three, added later, stays.
    ASSERT_TRUE(scanner.Withdraw());
    EXPECT_EQ(Contents("echotoss.log"), "Three\n");
    ASSERT_TRUE(TEchotoss::RemoveArea("", "Four"));
    EXPECT_EQ(Contents("echotoss.log"), "Three\n");
    ASSERT_TRUE(TEchotoss::RemoveArea("", "three"));
    EXPECT_FALSE(Exists("echotoss.log"));
    ASSERT_TRUE(TEchotoss::AddArea("", "Five"));
    EXPECT_EQ(Contents("echotoss.log"), "Five\n");
}

} // namespace
