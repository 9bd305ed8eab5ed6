// A pack or a delete that was cut short leaves work files, which the next open takes only when they are whole.

#include "msgbase/storage/base_files.h"
#include "tests/unit/msgbase/messages.h"

namespace {

struct Leftover {
    const char* Name;
    StorageType Storage;
    const char* Path;
    // Beside the base's path: what a cut-short pack or delete would have left, and with what.
    std::vector<std::pair<std::string, std::string>> Files;
};

std::string Noise(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char& byte : bytes)
        byte = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
    return bytes;
}

class WorkFiles : public testing::TestWithParam<Leftover> {
protected:
    void SetUp() override
    {
        BuildPath("Mail/");
        WorkFileNotice = [this](std::string_view text) { Notices.emplace_back(text); };
    }
    void TearDown() override { WorkFileNotice = nullptr; }

    static std::unique_ptr<TMsgBase> Open() { return OpenMsgBase({GetParam().Storage, GetParam().Path, 3}); }

    Strings Notices;
};

INSTANTIATE_TEST_SUITE_P(
    Leftovers, WorkFiles,
    testing::Values(
        Leftover{"SquishEmptyIndex", StorageType::Squish, "Mail/Area", {{"._qi.done", ""}}},
        Leftover{"SquishNoise", StorageType::Squish, "Mail/Area", {{"._qi.done", Noise(120)}, {"._qd", Noise(900)}}},
        Leftover{"SquishSteps", StorageType::Squish, "Mail/Area", {{"._qi.steps.done", Noise(300)}}},
        Leftover{"SquishEmptySteps", StorageType::Squish, "Mail/Area", {{"._qi.steps.done", ""}}},
        Leftover{"JamEmptyIndex",
                 StorageType::Jam,
                 "Mail/Area",
                 {{".$dx.done", ""}, {".$dt", Noise(500)}, {".$dr", Noise(2000)}}},
        Leftover{"JamNoise", StorageType::Jam, "Mail/Area", {{".$dx.done", Noise(64)}}},
        Leftover{"HudsonNoise", StorageType::Hudson, "Mail/", {{"msgidx.new.done", Noise(9)}}},
        Leftover{"HudsonEmpty",
                 StorageType::Hudson,
                 "Mail/",
                 {{"msgidx.new.done", ""}, {"msghdr.new", ""}, {"msgtxt.new", ""}, {"msginfo.new", Noise(406)}}}),
    [](const auto& test) { return test.param.Name; });

TEST_P(WorkFiles, OneThatIsNotWholeIsRemovedWithANoticeAndTheBaseStaysAsItWas)
{
    {
        const auto base = Open();
        ASSERT_TRUE(base);
        PostSeveral(*base, 6);
        ASSERT_TRUE(base->Delete(2) && base->Sync());
    }
    for (const auto& [name, contents] : GetParam().Files)
        PutFile(GetParam().Path + name, contents);

    const auto base = Open();
    ASSERT_TRUE(base);
    EXPECT_EQ(SubjectsOf(*base), (Strings{"m1", "m3", "m4", "m5", "m6"}));
    const std::string mark = GetParam().Path + GetParam().Files.front().first;
    EXPECT_FALSE(Exists(mark));
    ASSERT_EQ(Notices.size(), 1u);
    EXPECT_EQ(Notices[0], mark + " is damaged: removed, and the base left as it was");
    // It goes on as a base.
    EXPECT_TRUE(Post(*base, "m7") && base->Pack());
    EXPECT_EQ(SubjectsOf(*Open()), (Strings{"m1", "m3", "m4", "m5", "m6", "m7"}));
}

// The numbers that a pack moves cannot be had back when their record is damaged, but the pack itself goes on.
TEST(WorkFiles, ARecordOfMovedNumbersThatIsNotWholeIsRemovedWithANotice)
{
    Strings notices;
    WorkFileNotice = [&](std::string_view text) { notices.emplace_back(text); };
    BuildPath("Mail/");
    {
        const auto base = OpenMsgBase({StorageType::Hudson, "Mail/", 3});
        PostSeveral(*base, 3);
    }
    // A pack that changes nothing, cut short once its copies were marked whole.
    for (const std::string name : {"msgidx", "msghdr", "msgtoidx", "msgtxt", "msginfo"})
        PutFile("Mail/" + name + ".new", Contents("Mail/" + name + ".bbs"));
    ASSERT_TRUE(RenameFile("Mail/msgidx.new", "Mail/msgidx.new.done"));
    PutFile("Mail/msgidx.new.numbers", Noise(100));

    const auto base = OpenMsgBase({StorageType::Hudson, "Mail/", 3});
    ASSERT_TRUE(base);
    EXPECT_EQ(SubjectsOf(*base), (Strings{"m1", "m2", "m3"}));
    EXPECT_EQ(ListDirectory("Mail"),
              (Strings{"msghdr.bbs", "msgidx.bbs", "msginfo.bbs", "msgtoidx.bbs", "msgtxt.bbs"}));
    EXPECT_EQ(notices, Strings{"Mail/msgidx.new.numbers is damaged: removed, and the marks and last-read pointers "
                               "that it kept not moved"});
    WorkFileNotice = nullptr;
}

} // namespace
