#include "console/line/line_lock.h"
#include "tests/support/fixtures.h"

#include <unistd.h>

#include <optional>

namespace {

TEST(LineLock, KeepsADeviceToOneHolderWhichItNames)
{
    std::optional<LineLock> first;
    ASSERT_TRUE(first.emplace().Claim("line1", ""));
    EXPECT_EQ(Contents("line1.lck"), Format("%d\n", getpid()));

    for (const std::string_view device : {"line1", "/somewhere/else/line1"}) {
        LineLock second;
        EXPECT_FALSE(second.Claim(device, "")) << device;
        EXPECT_EQ(second.Refusal(device), Format("%s is in use by process %d", device, getpid()));
    }
    EXPECT_TRUE(LineLock().Claim("line2", ""));
    EXPECT_TRUE(LineLock().Claim("", "")) << "there is nothing to keep";

    // A claim that is let go leaves nothing behind; one that a killed process left is taken over.
    first.reset();
    EXPECT_EQ(ListDirectory("."), Strings{});
    PutFile("line1.lck", "99999\n");
    LineLock third;
    ASSERT_TRUE(third.Claim("line1", ""));
    EXPECT_EQ(Contents("line1.lck"), Format("%d\n", getpid()));
}

// Each lets go of the claim, and so removes its file, while the others try to take it.
TEST(LineLock, IsNeverHeldTwiceWhileClaimsComeAndGo)
{
    EXPECT_TRUE(InProcesses(6, [](int) {
        for (int round = 0; round < 300; ++round) {
            LineLock lock;
            if (!lock.Claim("line1", ""))
                continue;
            if (!File("holder", OpenMode::CreateNew))
                return false;
            RemoveFile("holder");
        }
        return true;
    }));
}

// Unclaimed, the line could be served by two programs at once.
TEST(LineLock, RefusesAClaimThatCannotBeMadeAndSaysWhy)
{
    BuildPath("line1.lck");
    std::optional<LineLock> lock;
    EXPECT_FALSE(lock.emplace().Claim("line1", ""));
    EXPECT_EQ(lock->Refusal("line1"), "Unable to claim line1: line1.lck: Is a directory");
    EXPECT_FALSE(lock->Claim("line1", "missing"));
    EXPECT_EQ(lock->Refusal("line1"), "Unable to claim line1: missing/line1.lck: No such file or directory");

    // The line is kept, while the device behind it cannot be had.
    PutFile("pts/5", "");
    ASSERT_EQ(symlink("pts/5", "line2"), 0);
    BuildPath("5.lck");
    EXPECT_FALSE(lock->Claim("line2", ""));
    EXPECT_EQ(lock->Refusal("line2"), "Unable to claim line2: 5.lck: Is a directory");
    EXPECT_FALSE(LineLock().Claim("line2", ""));
    lock.reset();
    EXPECT_EQ(ListDirectory("."), (Strings{"5.lck", "line1.lck", "line2", "pts"}));
}

TEST(LineLock, IsTakenForTheDeviceBehindItsNamesInTheGivenDirectory)
{
    PutFile("dev/ttyUSB0", "");
    BuildPath("dev/serial/by-id");
    ASSERT_EQ(symlink("../../ttyUSB0", "dev/serial/by-id/usb-modem"), 0);
    BuildPath("system");

    LineLock first;
    ASSERT_TRUE(first.Claim("dev/serial/by-id/usb-modem", "system"));
    EXPECT_EQ(Contents("system/usb-modem.lck"), Format("%d\n", getpid()));
    EXPECT_EQ(Contents("system/ttyUSB0.lck"), Format("%d\n", getpid()));
    EXPECT_FALSE(LineLock().Claim("dev/ttyUSB0", "system"));
    EXPECT_EQ(ListDirectory("."), (Strings{"dev", "system"}));
    // Where the directory is missing, nothing is claimed anywhere else.
    EXPECT_FALSE(LineLock().Claim("dev/ttyUSB0", "missing"));
    EXPECT_EQ(ListDirectory("."), (Strings{"dev", "system"}));
}

// A TCP line: a link to a pty, which is another after every call, while the old one's number is free for the
// next line that asks.
TEST(LineLock, HoldsALineWhateverLiesBehindItAndFollowsTheDevice)
{
    PutFile("pts/5", "");
    PutFile("pts/7", "");
    ASSERT_EQ(symlink("pts/5", "line1"), 0);
    LineLock first;
    ASSERT_TRUE(first.Claim("line1", ""));
    EXPECT_FALSE(LineLock().Claim("pts/5", ""));

    // The call is over: the line lets the old pty go and claims the new one when it opens it.
    first.ReleaseDevice();
    EXPECT_TRUE(LineLock().Claim("pts/5", ""));
    EXPECT_FALSE(LineLock().Claim("line1", ""));
    ASSERT_EQ(unlink("line1"), 0);
    ASSERT_EQ(symlink("pts/7", "line1"), 0);
    EXPECT_FALSE(LineLock().Claim("line1", ""));
    ASSERT_TRUE(first.Claim("line1", ""));
    EXPECT_FALSE(LineLock().Claim("line1", ""));
    EXPECT_FALSE(LineLock().Claim("pts/7", ""));

    ASSERT_EQ(symlink("pts/5", "line2"), 0);
    EXPECT_TRUE(LineLock().Claim("line2", ""));
    // The pty that the line let go leaves no claim.
    first.ReleaseDevice();
    EXPECT_EQ(ListDirectory("."), (Strings{"line1", "line1.lck", "line2", "pts"}));
}

} // namespace
