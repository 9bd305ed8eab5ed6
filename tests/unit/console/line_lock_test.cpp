#include "console/line/line_lock.h"
#include "tests/support/fixtures.h"

#include <unistd.h>

#include <optional>

namespace {

TEST(LineLock, KeepsADeviceToOneHolderWhichItNames)
{
    std::optional<LineLock> first;
    ASSERT_TRUE(first.emplace().Claim("line1"));
    EXPECT_EQ(Contents("line1.lck"), Format("%d\n", getpid()));

    for (const std::string_view device : {"line1", "/somewhere/else/line1"}) {
        LineLock second;
        EXPECT_FALSE(second.Claim(device)) << device;
        EXPECT_EQ(second.Holder(), getpid());
    }
    EXPECT_TRUE(LineLock().Claim("line2"));
    EXPECT_TRUE(LineLock().Claim("")) << "there is nothing to keep";

    first.reset();
    EXPECT_EQ(Contents("line1.lck"), "");
    EXPECT_TRUE(LineLock().Claim("line1"));
}

} // namespace
