#include "mailer/transfer/incoming_file.h"
#include "tests/support/fixtures.h"

#include <sys/file.h>

namespace {

bool IsLocked(std::string_view path)
{
    return flock(File(path, OpenMode::Read).Descriptor(), LOCK_SH | LOCK_NB) != 0;
}

TEST(IncomingFile, IsLockedUntilItIsWholeWhetherNewResumedOrRenamed)
{
    const TransferLine line;
    PutFile("in/resumed.mo0", "1");
    File("in/resumed.mo0", OpenMode::Update).SetModified(1000);
    PutFile("in/taken.mo0", "another");
    for (const std::string name : {"new.mo0", "resumed.mo0", "taken.mo0"}) {
        IncomingFile file(line, PrivateFile);
        ASSERT_EQ(file.Open({name, 2, 1000}, "in", name), IncomingFile::Verdict::Wanted);
        EXPECT_TRUE(IsLocked(file.Path())) << name;
        ASSERT_TRUE(file.Append("12"s.substr(file.Position())) && file.Finish());
        EXPECT_FALSE(IsLocked(file.Path())) << name;
        EXPECT_EQ(Contents(file.Path()), "12");
    }
}

} // namespace
