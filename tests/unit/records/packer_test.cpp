/*
 * Checks how a packer is recognised by the signature of an archive, how its records in packer.dat
 * are edited, and how its commands run the real zip and unzip. CheckArc tries the records in file
 * order, so the order of the Add calls decides which of two matches wins.
 */
#include "records/config/packer.h"

#include "tests/support/fixtures.h"

namespace {

void Add(TPacker& packer, std::string_view key, std::string_view id = "", int32_t position = 0, bool usable = true)
{
    // New clears the fields of the previous packer before these are set.
    packer.New();
    packer.Key = key;
    packer.Id = id;
    packer.Position = position;
    packer.Dos = 1;
    packer.Linux = usable;
    ASSERT_TRUE(packer.Add());
}

TEST(Packer, Signatures)
{
    TPacker packer;
    // This has the signature of the next entry but is not usable on Linux, so CheckArc must pass
    // over it.
    Add(packer, "dos", "60EA", 0, false);
    Add(packer, "head", "60ea");
    // A negative position counts from the end of the file, here its last four bytes.
    Add(packer, "tail", "41424300", -4);
    // An odd last digit stands for a byte of its own: 585 matches 58 and then 05.
    Add(packer, "odd", "585", 1);
    // An empty signature matches any file, even an empty one, so it has to come last.
    Add(packer, "any");
    const std::string bytes = Contents("packer.dat");
    EXPECT_EQ(TextAt(bytes, 2 * 342 + 304), "41424300");
    EXPECT_EQ(NumberAt(bytes, 2 * 342 + 336, 4), 0xFFFFFFFCu);
    EXPECT_EQ(NumberAt(bytes, 2 * 342 + 340, 2), 9u);

    for (const auto& [contents, key] :
         {std::pair("\x60\xea.."s, "head"), {"..ABC\0"s, "tail"}, {".X\x05"s, "odd"}, {"ABC"s, "any"}, {""s, "any"}}) {
        PutFile("archive", contents);
        EXPECT_TRUE(packer.CheckArc("archive"));
        EXPECT_EQ(packer.Key.Str(), key);
    }
    EXPECT_FALSE(packer.CheckArc("missing"));
}

TEST(Packer, AFailedSearchDoesNotMoveWhatUpdateAndDeleteHit)
{
    TPacker packer;
    EXPECT_FALSE(packer.Update() || packer.Delete());
    for (const auto key : {"1", "2", "3", "4", "5"})
        Add(packer, key, "FF");
    PutFile("text", "text");

    ASSERT_TRUE(packer.Read("2"));
    // Both searches fail, and the record read before must stay the target of Update and Delete.
    EXPECT_FALSE(packer.Read("9") || packer.CheckArc("text"));
    packer.Display = "two";
    ASSERT_TRUE(packer.Update());
    const std::string bytes = Contents("packer.dat");
    EXPECT_EQ(TextAt(bytes, 342 + 16), "two");
    {
        // The four remaining records need 1368 bytes, so the delete cannot be written and must
        // change nothing.
        const FileSizeLimit full(400);
        EXPECT_FALSE(packer.Delete());
    }
    EXPECT_EQ(Contents("packer.dat"), bytes);

    ASSERT_TRUE(packer.Delete());
    EXPECT_EQ(packer.Key, "4");
    EXPECT_EQ(Contents("packer.dat"), bytes.substr(0, 342) + bytes.substr(2 * 342));
}

TEST(Packer, RealZipWithHostileNames)
{
    TPacker zip;
    zip.PackCmd = "zip -q -j %1 %2";
    zip.UnpackCmd = "unzip -qq -o %a %f 2>/dev/null";
    // Spaces, quotes, shell syntax and percent signs must reach the program as parts of one
    // argument. If the shell ran any of it, a file named x would show up in the listing below.
    const std::string directory = "In $(touch x); '%2 box";
    const std::string archive = directory + "/-a b;$(touch x)%3%f.su0";
    PutFile(directory + "/1.pkt", "one");
    PutFile(directory + "/2.pkt", "two");
    PutFile("-r `touch x`.pkt", "three");
    ASSERT_TRUE(zip.DoPack(archive, directory, "*.pkt"));
    // A name that starts with a dash must not be taken as an option.
    ASSERT_TRUE(zip.DoPack(archive, "-r `touch x`.pkt"));

    PutFile("Target/old.pkt", "");
    ASSERT_TRUE(zip.DoUnpack(archive, "Target\\", "*.pk?"));
    EXPECT_EQ(ListDirectory("Target"), (Strings{"-r `touch x`.pkt", "1.pkt", "2.pkt", "old.pkt"}));
    EXPECT_EQ(Contents("Target/2.pkt"), "two");

    EXPECT_FALSE(zip.DoUnpack(archive, "Missing", "*.pk?"));
    // The failed call has not created the target directory either.
    EXPECT_EQ(ListDirectory("."), (Strings{"-r `touch x`.pkt", directory, "Target"}));

    PutFile("damaged.su0", Contents(archive).substr(0, 60));
    EXPECT_FALSE(zip.DoUnpack("damaged.su0", "Target", "*.pk?"));
    zip.PackCmd = " ";
    EXPECT_FALSE(zip.DoPack(archive, directory, "*.pkt"));
}

} // namespace
