#include "records/support/signals.h"
#include "tests/support/fixtures.h"

#include <unistd.h>

namespace {

// Gives every test an empty working directory of its own, so that tests simply use relative names.
class FreshDirectory : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        const char* base = std::getenv("TMPDIR");
        Directory = JoinPath(base ? base : "/tmp", "Test.XXXXXX");
        if (!mkdtemp(Directory.data()) || chdir(Directory.c_str()) != 0)
            std::abort();
    }

    void OnTestEnd(const testing::TestInfo& test) override
    {
        if (test.result()->Passed())
            RemoveTree(Directory);
    }

    std::string Directory;
};

} // namespace

int main(int argc, char** argv)
{
    IgnoreWriteSignals();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<FreshDirectory>().release());
    return RUN_ALL_TESTS();
}
