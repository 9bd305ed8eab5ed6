/*
 * Purges and packs a user base of five callers, and counts a user as kept only if the record, the
 * password and the tags all still answer. The clock is set to noon on 2 December 2020, so the time
 * since a last call can be told to the second.
 */
#include "records/users/user_base.h"
#include "tests/unit/utils/run.h"

#include <sys/stat.h>

namespace {

class Vuser : public testing::Test {
protected:
    Vuser()
    {
        Register("Gone", DaysAgo(90), 9);
        // One second short of 90 days, so -D90 spares it, while Gone is exactly 90 and goes.
        Register("Recent", DaysAgo(90) + 1, 9);
        Register("Never", 0, 9);
        Register("Trusted", DaysAgo(500), 10);
        Register("Future", DaysAgo(-3), 9);
    }

    static void Register(std::string_view name, time_t lastCall, uint16_t level)
    {
        TUser user;
        user.Name = name;
        user.LastCall = lastCall;
        user.Level = level;
        user.SetPassword(name);
        ASSERT_TRUE(user.Add());
        user.MsgTag.ReadOrAdd(name);
        ASSERT_TRUE(user.Update());
    }

    // Those who can log in and still have their tags.
    static std::string Remaining()
    {
        std::string names;
        for (const std::string name : {"Gone", "Recent", "Never", "Trusted", "Future"}) {
            TUser user;
            if (user.GetData(name) && user.CheckPassword(name) && user.MsgTag.Read(name))
                names += name + ' ';
        }
        return names;
    }

    const TestClock Clock{FromLocalTime({.tm_hour = 12, .tm_mday = 2, .tm_mon = 11, .tm_year = 120})};
};

TEST_F(Vuser, PurgesByDaysAndLevelAndThenPacks)
{
    const Outcome purge = RunProgram(RunVuser, "-d90 /M10");
    // Never, with a last call of 0, goes as well; level 10 saves Trusted until a run without M.
    // The hour is left out of the check, as it can shift with summer time.
    EXPECT_TRUE(purge.Has(" +-- Gone                           Last: Thu Sep  3 ")) << purge.Text;
    EXPECT_TRUE(purge.Has(" 2020 (90 days)\n") && purge.Text.ends_with(" * Done\n\n"));
    EXPECT_EQ(Remaining(), "Recent Trusted Future ");
    // A purge leaves the file's length alone; packing takes out the records.
    EXPECT_EQ(Contents("users.dat").size(), 5 * sizeof(USER));

    EXPECT_EQ(RunProgram(RunVuser, "-P -D90").Status, 0);
    EXPECT_EQ(Remaining(), "Recent Future ");
    EXPECT_EQ(Contents("users.dat").size(), 2 * sizeof(USER));
}

TEST_F(Vuser, DoesNothingUnlessAsked)
{
    for (const char* line : {"-D", "-D0 -M5", "word /dev/null /people/x"})
        EXPECT_EQ(RunProgram(RunVuser, line).Text, " * Nothing to do\n\n") << line;
    EXPECT_TRUE(RunProgram(RunVuser, "").Has(" * Command-line parameters:\n\n        -P        Pack (compress) user"));
    EXPECT_EQ(Remaining(), "Gone Recent Never Trusted Future ");
}

TEST_F(Vuser, SaysSoWhenItCannotWork)
{
    {
        const FileSizeLimit limit(1000);
        const Outcome pack = RunProgram(RunVuser, "-P");
        EXPECT_TRUE(pack.Status != 0 && pack.Has("Cannot pack") && !pack.Has("Done")) << pack.Text;
    }
    // The index can be read but not written, and a purge that fails must lose nobody.
    chmod("users.idx", 0400);
    EXPECT_NE(RunProgram(RunVuser, "-D1").Status, 0);
    chmod("users.idx", 0600);
    EXPECT_EQ(Remaining(), "Gone Recent Never Trusted Future ");
}

} // namespace
