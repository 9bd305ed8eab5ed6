/*
 * Checks that an incoming file stays locked from Open until Finish, and that it has the sender's
 * time on disk while data is still missing. The three names stand for a new file, one that is
 * resumed, and one whose name already belongs to other content.
 */
#include "mailer/transfer/incoming_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_data.h"

#include <sys/file.h>

namespace {

bool IsLocked(std::string_view path)
{
    // A flock lock belongs to one open file description, so this second open conflicts with the
    // receiver's exclusive lock even within the same process.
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
        // Position is 1 for the resumed file, so only "2" is appended; for the other two the whole
        // "12" goes in.
        ASSERT_TRUE(file.Append("12"s.substr(file.Position())) && file.Finish());
        EXPECT_FALSE(IsLocked(file.Path())) << name;
        EXPECT_EQ(Contents(file.Path()), "12");
    }
}

// A kill leaves no destructor to do it.
TEST(IncomingFile, CarriesTheSendersTimeWhileItArrives)
{
    const TransferLine line;
    const std::string data = TestData(600'000);
    BuildPath("in");
    IncomingFile file(line, PrivateFile);
    ASSERT_EQ(file.Open({"big.zip", 1'000'000, 1000}, "in", "big.zip"), IncomingFile::Verdict::Wanted);
    EXPECT_EQ(StatusOf("in/big.zip")->Modified, 1000);
    ASSERT_TRUE(file.Append(data));
    const auto status = StatusOf("in/big.zip");
    ASSERT_TRUE(status && status->Size > 0);
    EXPECT_EQ(status->Modified, 1000);
}

} // namespace
