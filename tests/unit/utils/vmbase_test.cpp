/*
 * Checks that RunVmbase purges, packs, links and recounts message bases without losing mail or
 * anyone's place in it. Most tests post messages, run a command line and look at what is left;
 * where marks matter, MarkAt sets them on one message, and Unread or Pending tells which subjects
 * lie above them. Subjects are compared because a pack may change the numbers. The replaced
 * rename, fsync and fdatasync serve the whole process, and just pass the call on until
 * StepsBeforeKill is set.
 */
#include "msgbase/formats/squish_format.h"
#include "msgbase/open_base.h"
#include "records/areas/message_areas.h"
#include "records/config/config.h"
#include "records/users/message_tags.h"
#include "tests/unit/utils/run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

namespace {

// Steps that may still pass; below 0 nothing is killed. With 2, two steps are carried out and the
// process dies before the third.
int StepsBeforeKill = -1;

void DieAtTheStep()
{
    // SIGKILL cannot be caught, so no destructor runs and no buffer is flushed on the way out.
    if (StepsBeforeKill >= 0 && StepsBeforeKill-- == 0)
        raise(SIGKILL);
}

} // namespace

// These take the place of the C library's, so that a process can die at each step by which files take over or
// reach the disk.
extern "C" int rename(const char* from, const char* to) noexcept
{
    DieAtTheStep();
    // renameat, and the bare system calls below, do the work, since calling the replaced name
    // would only come back here.
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int fsync(int descriptor)
{
    DieAtTheStep();
    return static_cast<int>(syscall(SYS_fsync, descriptor));
}

extern "C" int fdatasync(int descriptor)
{
    DieAtTheStep();
    return static_cast<int>(syscall(SYS_fdatasync, descriptor));
}

namespace {

// A board whose system directory, user directory and start directory all differ. Subjects tell messages apart.
class Vmbase : public testing::Test {
protected:
    Vmbase()
    {
        BuildPath("Board/Users");
        BuildPath("Board/Mail");
        Config.Default();
        Config.SystemPath = "Board/";
        Config.UsersFile = "Users/users";
        EXPECT_TRUE(Config.Save());
    }

    void AddArea(std::string_view key, StorageType storage, const std::function<void(MESSAGE&)>& setUp = {})
    {
        TMsgData area("Board");
        area.Key = key;
        area.Storage = storage;
        // Msg and Hudson take a directory, the others the name of their files without the
        // extension, as in Mail/a for a.sqd and a.sqi.
        area.Path = storage == StorageType::Msg || storage == StorageType::Hudson ? "Mail/" : Format("Mail/%s", key);
        // Hudson areas share one base in Mail/, where the board number tells them apart, so it
        // must be new for each area.
        area.Board = ++Boards;
        area.EchoMailKludges = 1;
        area.EchoTag = key;
        if (setUp)
            setUp(area);
        ASSERT_TRUE(area.Add());
    }

    static MESSAGE Area(std::string_view key)
    {
        TMsgData area("Board");
        EXPECT_TRUE(area.Read(key));
        return area;
    }

    std::unique_ptr<TMsgBase> Open(std::string_view key) const
    {
        return key == "EMail" ? OpenMsgBase(Config, SpecialArea::EMail) : OpenMsgBase(Config, Area(key));
    }

    // The new message's number.
    uint32_t Post(std::string_view key, std::string_view subject, time_t arrived = Now(), time_t written = Now())
    {
        const auto base = Open(key);
        base->New();
        base->From = "Ann";
        base->Subject = subject;
        base->Arrived = MDATE::FromTime(arrived);
        base->Written = MDATE::FromTime(written);
        EXPECT_TRUE(base->Add());
        return base->Highest();
    }

    // The subjects of Ann's messages above a number.
    std::string After(std::string_view key, uint32_t number = 0) const
    {
        std::string subjects;
        const auto base = Open(key);
        while (base->Next(number)) {
            if (base->ReadHeader(number) && base->From == "Ann")
                subjects += base->Subject.Str() + ' ';
        }
        return subjects;
    }

    // Sets the export marks and a caller's pointer.
    void MarkAt(std::string_view key, uint32_t number) const
    {
        TMsgTag tags("Board/Users/users");
        tags.Load();
        tags.ReadOrAdd(key);
        tags.LastRead = number;
        tags.Update();
        ASSERT_TRUE(tags.Save() && Open(key)->SetHWM(number));
        // EMail has no area record, so only its tag and the base's own mark are set.
        if (TMsgData area("Board"); area.Read(key)) {
            area.HighWaterMark = area.LastSent = number;
            ASSERT_TRUE(area.Update());
        }
    }

    std::string Unread(std::string_view key) const
    {
        TMsgTag tags("Board/Users/users");
        EXPECT_TRUE(tags.Load() && tags.Read(key));
        return After(key, tags.LastRead);
    }

    // What the next export and the next posting to a newsgroup take, and what the caller has not read.
    Strings Pending(std::string_view key) const
    {
        uint32_t mark = 0;
        // A base that gives no export mark of its own leaves it to the area record.
        if (!Open(key)->GetHWM(mark))
            mark = Area(key).HighWaterMark;
        return {After(key, mark), After(key, Area(key).LastSent), Unread(key)};
    }

    static Outcome Run(std::string_view line)
    {
        const Outcome outcome = RunProgram(RunVmbase, line);
        EXPECT_TRUE(outcome.Status == 0 && outcome.Text.ends_with(" * Done\n\n")) << outcome.Text;
        return outcome;
    }

    TConfig Config;
    uint16_t Boards = 0;
    const TestClock Clock{FromLocalTime({.tm_hour = 12, .tm_mday = 20, .tm_mon = 1, .tm_year = 120})};
};

class VmbaseStorage : public Vmbase, public testing::WithParamInterface<StorageType> {};
INSTANTIATE_TEST_SUITE_P(, VmbaseStorage,
                         testing::Values(StorageType::Jam, StorageType::Squish, StorageType::Msg, StorageType::Adept,
                                         StorageType::Hudson));

TEST_P(VmbaseStorage, MarksAndPointersKeepTheirPlace)
{
    // Five messages less the deleted one are one more than MaxMessages allows, so the purge takes
    // "surplus", except in a Hudson base. The marks stand on "Re: same" and must still do so after
    // renumbering, which leaves "new" and "later" above them.
    AddArea("a", GetParam(), [](MESSAGE& area) { area.MaxMessages = 3; });
    const uint32_t first = Post("a", "deleted");
    Post("a", "surplus");
    Post("a", "same");
    MarkAt("a", Post("a", "Re: same"));
    Post("a", "new");
    ASSERT_TRUE(Open("a")->Delete(first));

    Run("-PK -L");
    EXPECT_EQ(After("a"), GetParam() == StorageType::Hudson ? "surplus same Re: same new " : "same Re: same new ");
    Post("a", "later");
    EXPECT_EQ(Pending("a"), Strings(3, "new later "));
}

TEST_P(VmbaseStorage, NewMailIsNotHiddenWhenTheHighestNumbersGo)
{
    AddArea("a", GetParam(), [](MESSAGE& area) { area.MaxDays = 5; });
    Post("a", "kept");
    Post("a", "old", DaysAgo(9), DaysAgo(9));
    // Suppose the numbers run from 1 to 3 and the marks stand on 3. Once only "kept" is left,
    // "later" may become 2, and marks left at 3 would hide it.
    const uint32_t last = Post("a", "deleted");
    MarkAt("a", last);
    ASSERT_TRUE(Open("a")->Delete(last));

    Run("-PK");
    Post("a", "later");
    EXPECT_EQ(Pending("a"), Strings(3, "later "));
}

// Each pack has a gap below the marks to close. Whoever opens the base next completes a pack that took effect, so
// this opens it before anything else looks.
TEST_P(VmbaseStorage, KilledInMidPackItLosesAndRepeatsNothing)
{
    AddArea("a", GetParam());
    std::string subjects;
    bool finished = false;
    // Each round lets one step more go through, until a run ends by itself. The limit of 60 keeps
    // a program that never succeeds from looping for ever.
    for (int steps = 0; !finished && steps < 60; ++steps) {
        const uint32_t gap = Post("a", "deleted");
        MarkAt("a", Post("a", Format("read%d", steps)));
        Post("a", Format("%d", steps));
        subjects += Format("read%d %d ", steps, steps);
        ASSERT_TRUE(Open("a")->Delete(gap));

        // A process of its own is killed, so StepsBeforeKill stays -1 here and the checks below
        // are not cut short.
        finished = InProcesses(1, [&](int) {
            StepsBeforeKill = steps;
            return freopen("/dev/null", "w", stdout) && RunVmbase({"-P"}) == 0;
        });
        EXPECT_EQ(After("a"), subjects);
        EXPECT_EQ(Pending("a"), Strings(3, Format("%d ", steps))) << "killed at step " << steps;
    }
    EXPECT_TRUE(finished);
}

TEST_F(Vmbase, AHudsonBaseIsPackedOnceForAllItsBoards)
{
    Config.EMailStorage = StorageType::Hudson;
    // The same directory as Mail/ in the areas, spelled otherwise; both must count as one base.
    Config.HudsonPath = "./Mail";
    Config.EMailBoard = 9;
    ASSERT_TRUE(Config.Save());
    AddArea("a", StorageType::Hudson);
    AddArea("b", StorageType::Hudson);
    for (const char* line : {"-P -Aa", "-P"}) {
        // Two gaps move the rest by two: in a new base numbered from 1, "read" in b goes from 3 to
        // 1 and "new" from 4 to 2. The marks of b and EMail must follow even when only area a is
        // named.
        const uint32_t gaps[] = {Post("a", "deleted"), Post("a", "deleted")};
        for (const char* key : {"b", "EMail"}) {
            MarkAt(key, Post(key, "read"));
            Post(key, "new");
        }
        ASSERT_TRUE(Open("a")->Delete(gaps[0]) && Open("a")->Delete(gaps[1]));
        EXPECT_FALSE(Run(line).Has("+-- b"));
        EXPECT_EQ(Pending("b"), Strings(3, "new "));
        EXPECT_EQ(Unread("EMail"), "new ");
    }
}

TEST_F(Vmbase, PurgeJudgesByWholeDaysAndSparesMessagesWithoutADate)
{
    AddArea("a", StorageType::Squish, [](MESSAGE& area) { area.MaxDays = 30; });
    AddArea("b", StorageType::Squish, [](MESSAGE& area) { area.MaxDays = 1; });
    Post("a", "30", DaysAgo(30));
    MarkAt("a", Post("a", "31", DaysAgo(31)));
    Post("a", "late", Now(), DaysAgo(31));
    Post("b", "other", DaysAgo(9));
    {
        const auto base = Open("a");
        base->From = "Ann";
        base->Subject = "undated";
        ASSERT_TRUE(base->Add());
    }

    // Only "31" goes: 30 days is not over the limit, "late" arrived today, and b is not named.
    // Option and key are taken in either case.
    EXPECT_TRUE(Run("-K -aA").Has("Total:     4, Deleted:     1\r\n"));
    EXPECT_EQ(After("a") + After("b"), "30 late undated other ");
    TMsgTag tags("Board/Users/users");
    // The mark stood on message 2, which is gone, and so falls back to 1.
    EXPECT_TRUE(tags.Load() && tags.LastRead == 1u);

    EXPECT_TRUE(Run("-KW -Aa -I").Has(Format(" +-- %-45s Total:     1, First:     1\n", "b")));
    EXPECT_EQ(After("a"), "30 undated ");
    EXPECT_EQ(Format("%u %u %u", Area("a").ActiveMsgs, Area("a").LastMessage, Area("b").ActiveMsgs), "2 4 1");
}

TEST_F(Vmbase, LinksBySubjectWithoutOnePrefix)
{
    AddArea("a", StorageType::Jam);
    // With one prefix off, 1, 3 and 5 are all "hello" when case is ignored, and form a chain.
    // Message 4 keeps a "Re: " and 2 differs, so both stay alone.
    for (const char* subject : {"Re: Hello", "Other", "RE:Hello", "Re: Re: Hello", "hello"})
        Post("a", subject);
    Run("-L");
    std::string links;
    const auto base = Open("a");
    for (uint32_t number = 0; base->Next(number) && base->ReadHeader(number);)
        links += Format("%u-%u ", base->ReplyTo, base->NextReply);
    EXPECT_EQ(links, "0-3 0-0 1-5 0-0 3-0 ");
}

TEST_F(Vmbase, AReplyLineLinksUnderTheMessageItNamesInEveryFormat)
{
    for (const StorageType storage : {StorageType::Jam, StorageType::Squish, StorageType::Msg}) {
        const std::string key = Format("%u", storage);
        AddArea(key, storage);
        const auto base = Open(key);
        // The third has the subject of the first but names the second, and the line decides, with
        // B matching b.
        const std::pair<std::string_view, TextLines> messages[] = {
            {"Hi", {"Text"}}, {"Other", {"\x01MSGID: 1:1/1 b"}}, {"Re: Hi", {"\x01REPLY: 1:1/1 B"}}};
        for (const auto& [subject, text] : messages) {
            base->New();
            base->Subject = subject;
            ASSERT_TRUE(base->Add(text));
        }
        Run(Format("-L -A%s", key));
        std::string links;
        for (uint32_t number = 0; base->Next(number);) {
            if (!base->IsMarkMessage(number) && base->ReadHeader(number))
                links += Format("%u-%u ", base->ReplyTo, base->NextReply);
        }
        const uint32_t first = base->MsgnToUid(1);
        EXPECT_EQ(links, Format("0-0 0-%u %u-0 ", first + 2, first + 1)) << key;
    }
}

TEST_F(Vmbase, ASquishBaseKeepsEveryReplyOfAMessage)
{
    AddArea("a", StorageType::Squish);
    const auto base = Open("a");
    for (const char* reply : {"", "1:1/1 a", "1:1/1 a", "1:1/1 a"}) {
        base->New();
        // The replies' subject differs from "Hi", so only the REPLY line can link them.
        base->Subject = *reply == '\0' ? "Hi" : "Other";
        ASSERT_TRUE(base->Add(TextLines{*reply == '\0' ? "\x01MSGID: 1:1/1 a" : Format("\x01REPLY: %s", reply)}));
    }
    base->Close();
    Run("-L");

    // As a reader of the format walks them.
    const std::string index = ReadFile("Board/Mail/a.sqi").value(), frames = ReadFile("Board/Mail/a.sqd").value();
    std::string links;
    for (size_t place = 0; place + sizeof(SquishIndexEntry) <= index.size(); place += sizeof(SquishIndexEntry)) {
        const auto entry = FromBytes<SquishIndexEntry>(std::string_view(index).substr(place));
        const auto header =
            FromBytes<SquishMessageHeader>(std::string_view(frames).substr(entry.Offset + sizeof(SquishFrame)));
        links += Format("%u:", header.ReplyTo);
        for (const le32 reply : header.Replies)
            links += reply == 0 ? "" : Format("%u,", reply);
        links += " ";
    }
    EXPECT_EQ(links, "0:2,3,4, 1: 1: 1: ");
}

TEST_F(Vmbase, ABaseThatCannotBeWrittenIsAnErrorAndAnUnusedOneIsNot)
{
    AddArea("unused", StorageType::Jam, [](MESSAGE& area) { area.Path = "Missing/unused"; });
    AddArea("relay", StorageType::PassThrough);
    AddArea("a", StorageType::Jam);
    const uint32_t gap = Post("a", "deleted");
    Post("a", "kept");
    ASSERT_TRUE(Open("a")->Delete(gap));

    // Without write permission the pack cannot replace the base's files. RunProgram is called
    // directly because Run expects success, and the permission is given back before a check opens
    // the base.
    chmod("Board/Mail", 0500);
    const Outcome outcome = RunProgram(RunVmbase, "-P");
    chmod("Board/Mail", 0700);
    EXPECT_TRUE(outcome.Status != 0 && outcome.Has("Cannot pack the area a") && !outcome.Has("Done")) << outcome.Text;
    EXPECT_EQ(After("a"), "kept ");
    EXPECT_FALSE(Run("-I -PK -L").Has("unused"));
}

} // namespace
