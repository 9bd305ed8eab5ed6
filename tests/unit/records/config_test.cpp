/*
 * Checks how addresses are parsed and how the configuration is stored in config.dat, channel.dat
 * and address.dat. SavedDefaults writes a complete set for one line, and the tests then compare
 * raw bytes, load the set again or disturb the saving. TaskNumber selects the channel and has to
 * be set before Load or Reload. The tests name files relative to the working directory and count
 * on it being empty at the start.
 */
#include "records/config/config.h"
#include "tests/support/fixtures.h"

#include <unistd.h>

namespace {

TConfig SavedDefaults(uint16_t line = 1)
{
    TConfig config;
    config.TaskNumber = line;
    // The result is ignored because the first call in a test finds no files; Default fills in the
    // values afterwards.
    config.Load();
    config.Default();
    config.ModemPort = Format("tty%u", line);
    config.Addresses.Add("2:999/1.4@testnet");
    EXPECT_TRUE(config.Save());
    return config;
}

} // namespace

TEST(Address, ParsesLeniently)
{
    // ALL and * stand for 65535, and "1:ALL" sets net and node alike. In "all.0" the word is not
    // the whole remainder and reads as 0. String leaves out a point of 0 and an absent domain.
    const std::pair<const char*, const char*> cases[] = {
        {"1:234/56.7@testnet", "1:234/56.7@testnet"},
        {"1:234/56@test.net", "1:234/56@test.net"},
        {"1:ALL", "1:65535/65535"},
        {"1:234/*", "1:234/65535"},
        {"1:234/56.*", "1:234/56.65535"},
        {"1:234/all.0", "1:234/0"},
        {"56", "0:0/56"},
        {"nonsense", "0:0/0"},
    };
    for (const auto& [text, expected] : cases) {
        TAddress address;
        address.Parse(text);
        EXPECT_EQ(address.String, expected);
    }
}

TEST(Address, NumbersAreReadAsEverywhereElse)
{
    // Parts keep their low 16 bits: -1 becomes 65535, 70000 becomes 70000 - 65536 = 4464, and
    // 123456789012 ends in 0x1a14. A part stops at its first character that is no digit. In
    // "3/4:5" the colon splits first, so the zone is read from "3/4" as 3 and 5 is the node.
    const std::pair<const char*, NetAddress> cases[] = {
        {"1:234/56.7", {1, 234, 56, 7}},
        {"234/56", {0, 234, 56, 0}},
        {".7", {0, 0, 0, 7}},
        {"56.7.8", {0, 0, 56, 7}},
        {"234/", {0, 234, 0, 0}},
        {" 1: +234/ 56", {1, 234, 56, 0}},
        {"-1/70000", {0, 65535, 4464, 0}},
        {"123456789012/99999999999999999999", {0, 0x1a14, 65535, 0}},
        {"12abc/5x.3y", {0, 12, 5, 3}},
        {"3/4:5", {3, 0, 5, 0}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseAddress(text), expected) << text;
}

TEST(Address, TheDomainDoesNotMakeAnAddressDifferent)
{
    TAddress list;
    EXPECT_TRUE(list.Add("1:234/56@testnet"));
    // Only the numbers are compared, so this counts as a duplicate and the entry added first keeps
    // its domain.
    EXPECT_FALSE(list.Add("1:234/56@othernet"));
    ASSERT_TRUE(list.First());
    EXPECT_FALSE(list.Next());
    EXPECT_EQ(list.String, "1:234/56@testnet");
}

TEST(Config, FieldsLieAtTheirOffsets)
{
    TConfig config = SavedDefaults();
    config.PppTimeLimit = 0x1234;
    config.NewFilesCheck = config.UseFullScreenLists = Choice::Ask;
    config.HudsonPath = "hudson";
    config.DontCallIf = "LO";
    ASSERT_TRUE(config.Save());

    const std::string bytes = Contents("config.dat");
    ASSERT_EQ(bytes.size(), 3567u);
    const std::pair<size_t, const char*> texts[] = {
        {4, "tty1"},         {234, "ATDT%s"},       {496, "Vandrel Test System"},
        {786, "vand%u.log"}, {1170, "./outbound/"}, {1618, "MAIN"},
        {2044, "dupes"},     {3072, "offline"},     {3428, "hudson"},
    };
    for (const auto& [offset, text] : texts)
        EXPECT_EQ(TextAt(bytes, offset), text) << offset;
    const std::tuple<size_t, size_t, uint32_t> numbers[] = {
        {2, 2, 2936}, {36, 4, 19200}, {378, 2, 45},      {752, 2, 10}, {785, 1, 2},  {2130, 2, 119},
        {2225, 1, 1}, {2713, 1, 1},   {2942, 2, 0x1234}, {3362, 1, 2}, {3565, 1, 2},
    };
    for (const auto& [offset, size, number] : numbers)
        EXPECT_EQ(NumberAt(bytes, offset, size), number) << offset;

    const std::string channel = Contents("channel.dat");
    ASSERT_EQ(channel.size(), 756u);
    // A channel record starts with its 16-bit line number, followed by the 492 bytes that
    // config.dat holds from offset 4 on.
    EXPECT_EQ(channel.substr(0, 494), "\1\0"s + bytes.substr(4, 492));
    EXPECT_EQ(TextAt(channel, 558), "MAIN");
    EXPECT_EQ(TextAt(channel, 692), "LO");
    // The four numbers are 16 bits wide with the low byte first, so 999 is stored as e7 03. The
    // domain is padded with zeros to 34 bytes.
    EXPECT_EQ(Contents("address.dat"), "\2\0\xe7\3\1\0\4\0testnet"s + std::string(27, '\0'));
}

TEST(Config, RoundTripsByteForByteAndEachLineKeepsItsChannel)
{
    SavedDefaults(3);
    TConfig config = SavedDefaults(1);
    // Reloading first means that the files compared below have already passed through the reader
    // once.
    ASSERT_TRUE(config.Reload() && config.Save());
    const auto files = [] { return Strings{Contents("config.dat"), Contents("channel.dat"), Contents("address.dat")}; };
    const Strings before = files();

    TConfig again;
    ASSERT_TRUE(again.Load() && again.Save());
    EXPECT_EQ(files(), before);

    again.TaskNumber = 3;
    ASSERT_TRUE(again.Reload());
    EXPECT_EQ(again.ModemPort.View(), "tty3");
}

TEST(Config, AShortFileReadsAsZerosAndNeverMeansTheRootDirectory)
{
    TConfig config;
    EXPECT_FALSE(config.Load());
    EXPECT_EQ(ListDirectory("."), Strings{});

    // The file ends inside NormalInbound, which starts at offset 978. Backslashes become slashes
    // and a closing slash is added. The empty HomePath becomes "./", since a bare "/" would be the
    // root directory, while HudsonPath may stay empty.
    PutFile("config.dat", std::string(978, '\0') + "C:\\MAIL");
    ASSERT_TRUE(config.Load());
    EXPECT_EQ(config.NormalInbound.View(), "C:/MAIL/");
    EXPECT_EQ(config.HomePath.View(), "./");
    EXPECT_EQ(config.HudsonPath.View(), "");
}

TEST(Config, AFailedSaveLeavesTheOldFileWhole)
{
    TConfig config = SavedDefaults();
    const std::string before = Contents("config.dat");
    config.SystemName = "Changed";
    {
        // The limit of 2000 bytes is below the 3567 that config.dat needs, so the write breaks off
        // part way.
        const FileSizeLimit limit(2000);
        EXPECT_FALSE(config.Save());
    }
    EXPECT_EQ(Contents("config.dat"), before);
}

TEST(Config, RelativeNamesStillHoldInsideTheSystemDirectory)
{
    TConfig config = SavedDefaults();
    config.SystemPath = "Data/";
    // The object was loaded before the change of directory. config.dat must still go to the
    // starting directory, and "Data/" must not be applied a second time from inside Data.
    ASSERT_TRUE(BuildPath("Data") && chdir("Data") == 0);
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(ListDirectory("."), Strings{"address.dat"});
    EXPECT_EQ(TextAt(Contents("../config.dat"), 850), "Data/");
    EXPECT_EQ(config.InSystemDirectory("events"), AbsolutePath("events"));
}
