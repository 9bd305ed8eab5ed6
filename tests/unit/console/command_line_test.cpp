#include "console/command_line.h"
#include "records/support/text.h"
#include "tests/support/fixtures.h"

namespace {

CommandLine Parse(std::string_view words)
{
    return ParseCommandLine(SplitWords(words));
}

} // namespace

TEST(CommandLine, BatchWordsInAnyCase)
{
    const std::pair<std::string_view, int> cases[] = {
        {"import Export", 0x0F}, {"IN", 0x07},    {"toss out", 0x0F}, {"Scan pack", 0x18},
        {"news mail tic", 0xE0}, {"nodelist", 0},
    };
    for (const auto& [words, steps] : cases) {
        EXPECT_EQ(static_cast<int>(Parse(words).Steps), steps) << words;
        EXPECT_TRUE(Parse(words).IsBatch()) << words;
    }
    EXPECT_FALSE(Parse("poll toss -daemon").IsBatch());
}

TEST(CommandLine, SwitchesAndTheirValues)
{
    const CommandLine line = Parse("/line 3 -pttyS1 -b9600 Poll 5/100 -l");
    EXPECT_EQ(line.Line, 3);
    EXPECT_EQ(line.Device, "ttyS1");
    EXPECT_EQ(line.Speed, 9600u);
    EXPECT_EQ(line.Poll, "5/100");
    EXPECT_TRUE(line.Local && line.Daemon);

    EXPECT_EQ(Parse("-n4 /LINE").Line, 4);
    EXPECT_FALSE(Parse("POLL").Poll);
    EXPECT_FALSE(Parse("-daemon").Local);
}

TEST(CommandLine, OtherWordsNameTheFilesBeforeTheEnvironmentDoes)
{
    setenv("VAND_CONFIG", "env.cfg", 1);
    setenv("VAND_CHANNEL", "env.chn", 1);
    for (const auto& [words, files] :
         {std::pair("toss", "env.cfg env.chn"), {"-N3", "-N3 env.chn"}, {"one -l two three", "one two"}})
        EXPECT_EQ(Parse(words).ConfigFile + " " + Parse(words).ChannelFile, files);
    unsetenv("VAND_CONFIG");
    unsetenv("VAND_CHANNEL");
}
