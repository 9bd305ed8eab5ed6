// What every engine that stores messages must do.

#include "records/support/clock.h"
#include "tests/unit/msgbase/messages.h"

#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>

namespace {

using Snapshot = std::map<std::string, std::string>;

// One row of the table that the Contract tests run over. Path is either a stem that the base's
// files share, or a directory ending in a slash. All rows must keep their files under Mail/,
// because Files() and Restore() look nowhere else.
struct Engine {
    const char* Name;
    StorageType Storage;
    const char* Path;
};

// Runs each test once for every row of Engines, with GetParam() giving the row. Base is the object
// under test. What a test says was stored is mostly checked through a second object from Open(),
// which knows only what reached the files.
class Contract : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // The directory has to be there first: opening a base under a missing directory fails, as
        // ABaseThatCannotBeWrittenSaysSo expects.
        BuildPath("Mail/");
        Base = Open();
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests may
        // use Base without checking it.
        ASSERT_TRUE(Base);
    }

    static std::unique_ptr<TMsgBase> Open() { return OpenMsgBase({GetParam().Storage, GetParam().Path, 3}); }
    static bool Is(StorageType storage) { return GetParam().Storage == storage; }

    // Takes the name and full contents of each file, so comparing two snapshots also catches a
    // work file left behind or a file that has gone. The keys carry the Mail/ prefix and can be
    // handed to PutFile or chmod as they are.
    static Snapshot Files()
    {
        Snapshot files;
        for (const std::string& name : ListDirectory("Mail"))
            files["Mail/" + name] = Contents("Mail/" + name);
        return files;
    }

    static void Restore(const Snapshot& files)
    {
        // Clearing first drops files that a round created and the snapshot lacks.
        RemoveTree("Mail");
        for (const auto& [path, contents] : files)
            PutFile(path, contents);
    }

    std::unique_ptr<TMsgBase> Base;
};

INSTANTIATE_TEST_SUITE_P(Engines, Contract,
                         testing::Values(Engine{"Jam", StorageType::Jam, "Mail/Area"},
                                         Engine{"Squish", StorageType::Squish, "Mail/Area"},
                                         Engine{"Msg", StorageType::Msg, "Mail/"},
                                         Engine{"Hudson", StorageType::Hudson, "Mail/"},
                                         Engine{"Adept", StorageType::Adept, "Mail/Area"}),
                         [](const auto& test) { return test.param.Name; });

TEST_P(Contract, AnEmptyBaseHasNothing)
{
    // A walk that finds nothing must leave its argument alone; exportNew below depends on that to
    // end with the mark on the last message.
    uint32_t number = 7;
    EXPECT_EQ(Base->Number() + Base->Lowest() + Base->Highest(), 0u);
    EXPECT_FALSE(Base->Next(number) || Base->Previous(number));
    EXPECT_EQ(number, 7u);
    // Fills the object's fields, so that the failed Read after it has something to clear.
    Compose(*Base, "left over");
    EXPECT_FALSE(Base->Read(1, 79));
    EXPECT_TRUE(Base->Subject.empty() && Base->Text.empty());
    EXPECT_FALSE(Base->WriteHeader(1) || Base->Delete(1));
    EXPECT_TRUE(Base->Pack());
    EXPECT_TRUE(Post(*Base, "first"));
    EXPECT_EQ(NumbersOf(*Open()), Numbers{1});
}

TEST_P(Contract, AMessageReadsBackAsWritten)
{
    // The run of 700 has no space to break at, and the byte above 0x7f must come back unchanged.
    const std::string paragraph = std::string(700, 'x') + " \xe1";
    const std::string kludge = "\x01MSGID: " + std::string(90, 'k');
    Compose(*Base, "Subject", {kludge, paragraph, "", "last"});
    Base->Private = Base->Local = Base->KillSent = true;
    // Copies only the MessageFlags part of the object, to be compared after Base has been
    // replaced.
    const MessageFlags flags = *Base;
    ASSERT_TRUE(Base->Add());
    EXPECT_TRUE(Base->Sync());

    Base = Open();
    EXPECT_EQ(TextOf(*Base, 1), (Strings{kludge, paragraph, "", "last"}));
    EXPECT_EQ(Base->Id, 1u);
    EXPECT_EQ(Base->From, "Ann");
    EXPECT_EQ(Base->To, "Bob");
    EXPECT_EQ(Base->Subject, "Subject");
    EXPECT_EQ(Base->Written, SummerNight);
    EXPECT_EQ(static_cast<MessageFlags&>(*Base), flags);
    EXPECT_NE(Base->FromAddress.View().find("250/12"), std::string::npos);

    // At width 79 the paragraph is cut after 79 characters even without a space, while the kludge,
    // 98 characters with its leading \x01, stays in one piece.
    const Strings narrow = TextOf(*Base, 1, 79);
    EXPECT_EQ(narrow[0], kludge);
    EXPECT_EQ(narrow[1], std::string(79, 'x'));
}

TEST_P(Contract, AReadLeavesNothingOfTheMessageBefore)
{
    constexpr MDATE Later{.Day = 6, .Month = 7, .Year = 2021, .Hour = 10, .Minute = 30};
    ASSERT_TRUE(Post(*Base, "long", {"one", "two", "three", std::string(90, 'x')}));
    Compose(*Base, "short", {"four"});
    Base->Written = Base->Arrived = Later;
    ASSERT_TRUE(Base->Add());
    // Both objects are built before the loop starts: first the one that wrote the messages, then a
    // fresh one. The member Base is null from here on.
    for (const auto& base : {std::move(Base), Open()}) {
        // Six stale lines are more than message 1 needs at width 79, where its 90 x's split into
        // 79 and 11, so a read that overwrites lines without dropping the rest would show.
        TextLines lines{"stale", "stale", "stale", "stale", "stale", "stale"};
        for (const uint32_t number : {1u, 2u}) {
            EXPECT_TRUE(base->Read(number, lines, 79));
            EXPECT_TRUE(base->Read(number, 79));
            EXPECT_EQ(base->Written, number == 1 ? SummerNight : Later);
        }
        EXPECT_EQ(LinesOf(lines), Strings{"four"});
        EXPECT_EQ(LinesOf(base->Text), Strings{"four"});
        // Reading only the header must also empty Text, which still holds the lines of message 2.
        EXPECT_TRUE(base->ReadHeader(1) && base->Written == SummerNight && base->Text.empty());
        EXPECT_FALSE(base->Read(3, lines, 79));
        EXPECT_TRUE(lines.empty());
        // The good read fills Text again, so that the failing one has something to clear.
        EXPECT_TRUE(base->Read(2, 79) && !base->Read(3, 79) && base->Text.empty());
    }
}

TEST_P(Contract, WalksAndPositionsPassOverGaps)
{
    PostSeveral(*Base, 6);
    // Leaves 1, 4 and 6: a gap of two, a gap of one, and both ends alive.
    ASSERT_TRUE(Base->Delete(2) && Base->Delete(3) && Base->Delete(5));
    EXPECT_FALSE(Base->Delete(3));

    for (const auto& base : {std::move(Base), Open()}) {
        EXPECT_EQ(base->Number(), 3u);
        EXPECT_EQ(NumbersOf(*base), (Numbers{1, 4, 6}));
        EXPECT_EQ((Numbers{base->Lowest(), base->Highest()}), (Numbers{1, 6}));
        // Positions count live messages from 1, so position 2 is number 4 and position 3 is number
        // 6.
        EXPECT_EQ((Numbers{base->MsgnToUid(1), base->MsgnToUid(2), base->MsgnToUid(3)}), (Numbers{1, 4, 6}));
        EXPECT_EQ((Numbers{base->UidToMsgn(1), base->UidToMsgn(4), base->UidToMsgn(6)}), (Numbers{1, 2, 3}));
        // For the deleted number 5 Hudson answers 5, and the other engines answer 0 for no
        // position.
        EXPECT_EQ(base->UidToMsgn(5), Is(StorageType::Hudson) ? 5u : 0u);
        EXPECT_FALSE(base->ReadHeader(3));

        Numbers backwards;
        // Starts above the highest number: a walk may begin at a number that no message has.
        for (uint32_t number = 99; base->Previous(number);)
            backwards.push_back(number);
        EXPECT_EQ(backwards, (Numbers{6, 4, 1}));
        uint32_t number = 2;
        EXPECT_TRUE(base->Next(number) && number == 4);
    }
}

TEST_P(Contract, RewritingAHeaderStoresFlagsAndLinksOnly)
{
    PostSeveral(*Base, 3);
    // With message 1 gone, number 2 is at position 1, so an engine that took one for the other
    // would write to the wrong message.
    ASSERT_TRUE(Base->Delete(1));
    Base->Received = true;
    Base->ReplyTo = 7;
    Base->NextReply = 9;
    Base->Subject = "not stored";
    ASSERT_TRUE(Base->WriteHeader(2));

    Base = Open();
    EXPECT_EQ(TextOf(*Base, 2), Strings{"m2"});
    EXPECT_TRUE(Base->Received);
    EXPECT_EQ(Base->Subject, "m2");
    // Hudson and Adept do not store these links, and both read back as 0.
    const bool keepsLinks = !Is(StorageType::Hudson) && !Is(StorageType::Adept);
    EXPECT_EQ((Numbers{Base->ReplyTo, Base->NextReply}), keepsLinks ? (Numbers{7, 9}) : (Numbers{0, 0}));
    EXPECT_TRUE(Base->ReadHeader(3) && !Base->Received);
}

// Whichever keeps the mark, the base or its user, mail that comes after deletions and a pack is above it.
TEST_P(Contract, NewMailAlwaysLiesAboveTheMark)
{
    Base = OpenMsgBase({GetParam().Storage, GetParam().Path, 3, AreaKind::Echo});
    uint32_t ownMark = 0;
    // Plays a program that sends new mail: it starts from the mark, collects the subjects above it
    // and moves the mark to the last message walked. ownMark stands in where GetHWM finds no mark
    // in the base.
    const auto exportNew = [&] {
        uint32_t mark = 0;
        if (!Base->GetHWM(mark))
            mark = ownMark;
        Strings sent;
        while (Base->Next(mark)) {
            // A message that serves the base as its mark is not mail. The walk still moves past
            // it.
            if (!Base->IsMarkMessage(mark) && Base->ReadHeader(mark))
                sent.push_back(Base->Subject.Str());
        }
        EXPECT_TRUE(Base->SetHWM(ownMark = mark));
        return sent;
    };
    // Previous steps down from the largest possible number, so it lands on the last live message.
    const auto deleteLast = [&] {
        uint32_t last = UINT32_MAX;
        return Base->Previous(last) && Base->Delete(last);
    };

    PostSeveral(*Base, 2);
    EXPECT_EQ(exportNew(), (Strings{"m1", "m2"}));
    // Everything exported is deleted before a and b come. If they were given the freed numbers
    // again, they would lie at or below the mark and never be exported.
    ASSERT_TRUE(deleteLast() && deleteLast() && Post(*Base, "a") && Post(*Base, "b"));
    EXPECT_EQ(exportNew(), (Strings{"a", "b"}));
    ASSERT_TRUE(deleteLast());
    // A pack may renumber, so the user's own mark goes through the map. The mark stands on b,
    // which has just been deleted, so the map must give a usable answer for a dead number too.
    // Returning a value, even an empty NumberMoves, lets the pack go on; an empty optional stops
    // it.
    ASSERT_TRUE(Base->Pack([&](const NumberMap& map) { return ownMark = map(ownMark), NumberMoves(); }));
    ASSERT_TRUE(Post(*Base, "c"));
    EXPECT_EQ(exportNew(), Strings{"c"});
}

TEST_P(Contract, PackKeepsTheLiveMessagesAlsoForThoseWhoHaveTheBaseOpen)
{
    // The third is named so that no date or number in the files can spell its name.
    const std::string third = "the third, deleted";
    for (const std::string& name : {std::string("m1"), std::string("m2"), third, std::string("m4"), std::string("m5")})
        ASSERT_TRUE(Post(*Base, name, {name}));
    // From the middle, where the numbers that other programs read by place stay as they were, and the count
    // as the other object knows it.
    ASSERT_TRUE(Base->Lock() && Base->Delete(2) && Base->Delete(3));
    const auto other = Open();
    ASSERT_TRUE(NumbersOf(*other).size() == 3 && Base->Pack() && Base->UnLock());

    ASSERT_TRUE(Post(*other, "m6"));
    // A Hudson pack closes the gaps and numbers anew from 1; the others keep the old numbers. In
    // both lists the second entry is m4.
    const Numbers expected = Is(StorageType::Hudson) ? Numbers{1, 2, 3, 4} : Numbers{1, 4, 5, 6};
    EXPECT_EQ(NumbersOf(*Base), expected);
    EXPECT_EQ(SubjectsOf(*Open()), (Strings{"m1", "m4", "m5", "m6"}));
    EXPECT_EQ(TextOf(*Base, expected[1]), Strings{"m4"});
    EXPECT_EQ(TextOf(*other, expected[1]), Strings{"m4"});
    for (const auto& [path, contents] : Files())
        EXPECT_EQ(contents.find(third), std::string::npos) << path;
}

TEST_P(Contract, TwoObjectsShareABaseInTheMiddleOfABatch)
{
    // The second Lock on an object that already holds one must succeed. Neither is undone by
    // UnLock, so Close below has to end the batch and still store what it added.
    ASSERT_TRUE(Base->Lock() && Post(*Base, "a") && Base->Lock());
    const auto other = Open();
    // The numbers are a 1, b 2 and c 3. Deleting 1 leaves b and c, and after d arrives, deleting 3
    // takes c.
    ASSERT_TRUE(other->Lock() && Post(*other, "b") && Post(*Base, "c") && other->Delete(1));
    EXPECT_EQ(Base->Number(), 2u);
    ASSERT_TRUE(other->UnLock() && Post(*Base, "d") && Base->Delete(3));
    Base->Close();
    EXPECT_FALSE(Post(*Base, "closed"));
    EXPECT_EQ(SubjectsOf(*Open()), (Strings{"b", "d"}));
}

// Each object that deletes goes by what it last knew of the base; a delete that found a message where the
// base once had it would take another.
TEST_P(Contract, EveryObjectOnTheBaseSeesEachDelete)
{
    PostSeveral(*Base, 6);
    const auto other = Open();
    // The walk lets the other object learn the base as it is now, knowledge that the deletes below
    // make stale.
    ASSERT_EQ(NumbersOf(*other).size(), 6u);
    // By another process, by this object twice, by another object of this process, and in a batch.
    ASSERT_TRUE(InProcesses(1, [&](int) { return Open()->Delete(2); }));
    ASSERT_TRUE(Base->Delete(4) && Base->Delete(5) && other->Delete(6));
    EXPECT_EQ(SubjectsOf(*Base), (Strings{"m1", "m3"}));
    ASSERT_TRUE(other->Lock() && other->Delete(1) && other->UnLock());
    ASSERT_TRUE(Post(*Base, "m7"));
    EXPECT_EQ(SubjectsOf(*other), (Strings{"m3", "m7"}));
    EXPECT_EQ(SubjectsOf(*Open()), (Strings{"m3", "m7"}));
}

TEST_P(Contract, AReaderSeesEveryRewriteOfAHeader)
{
    PostSeveral(*Base, 4);
    const auto flagged = [&](uint32_t number) { return Base->ReadHeader(number) && Base->Received && Base->Sent; };
    // Reads the header before setting one flag, because WriteHeader stores all flags the object
    // holds. Without a fresh read it would wipe out a flag set by someone else.
    const auto flag = [](TMsgBase& base, uint32_t number, bool MessageFlags::*flag) {
        if (!base.ReadHeader(number))
            return false;
        base.*flag = true;
        return base.WriteHeader(number);
    };
    // Outside a batch by another process, and in one by another object of this process and by this one.
    ASSERT_TRUE(Base->ReadHeader(1));
    ASSERT_TRUE(InProcesses(1, [&](int) { return flag(*Open(), 2, &MessageFlags::Received); }));
    ASSERT_TRUE(Base->ReadHeader(2) && Base->Received && !Base->Sent);
    ASSERT_TRUE(Base->Lock() && Base->ReadHeader(1));
    const auto other = Open();
    // Both write message 3 in turn. Sent survives together with Received only if Base's read sees
    // what the other object wrote a moment before.
    ASSERT_TRUE(flag(*other, 3, &MessageFlags::Received) && flag(*Base, 3, &MessageFlags::Sent));
    ASSERT_TRUE(flag(*Base, 2, &MessageFlags::Sent));
    EXPECT_TRUE(flagged(2) && flagged(3));
    ASSERT_TRUE(Base->Delete(4));
    EXPECT_FALSE(Base->ReadHeader(4));
    EXPECT_TRUE(Base->UnLock());
}

TEST_P(Contract, APackInABatchKeepsWhatTheBatchAdded)
{
    PostSeveral(*Base, 3);
    ASSERT_TRUE(Base->Delete(2));
    // The new message may still be held back in memory when the pack starts, so the pack has to
    // take it in as well as what the files hold.
    ASSERT_TRUE(Base->Lock() && Post(*Base, "newest", {"newest"}));
    ASSERT_TRUE(Base->Pack() && Base->UnLock() && Base->Sync());
    EXPECT_EQ(SubjectsOf(*Open()), (Strings{"m1", "m3", "newest"}));
    EXPECT_EQ(SubjectsOf(*Base), (Strings{"m1", "m3", "newest"}));
}

TEST_P(Contract, AReaderForgetsWhatItReadAheadOnceAnotherHasPackedTheBase)
{
    PostSeveral(*Base, 6);
    // Pairs each subject with the first text line, which PostSeveral made equal to it. A header
    // from before a pack joined to a text from after it gives a pair such as m2=m4. The numbers
    // are asked for anew each time, as a pack may change them.
    const auto expectTexts = [&](const Strings& subjects) {
        Strings texts;
        for (const uint32_t number : NumbersOf(*Base)) {
            const Strings text = TextOf(*Base, number);
            texts.push_back(Base->Subject.Str() + "=" + (text.empty() ? "" : text.front()));
        }
        Strings expected;
        for (const std::string& subject : subjects)
            expected.push_back(subject + "=" + subject);
        EXPECT_EQ(texts, expected);
    };
    // Outside a batch every read looks at the files. In a batch only the next lock, or a change by another
    // object of the process, does.
    expectTexts({"m1", "m2", "m3", "m4", "m5", "m6"});
    ASSERT_TRUE(Base->Lock());
    expectTexts({"m1", "m2", "m3", "m4", "m5", "m6"});
    ASSERT_TRUE(Base->UnLock());
    ASSERT_TRUE(InProcesses(1, [&](int) {
        const auto other = Open();
        // The second position is looked up after the first delete: with m1 gone, position 2 is m3.
        // That leaves m2, m4, m5 and m6.
        return other->Delete(other->MsgnToUid(1)) && other->Delete(other->MsgnToUid(2)) && other->Pack();
    }));
    ASSERT_TRUE(Base->Lock());
    expectTexts({"m2", "m4", "m5", "m6"});
    const auto other = Open();
    ASSERT_TRUE(other->Delete(other->MsgnToUid(1)) && other->Pack());
    expectTexts({"m4", "m5", "m6"});
    ASSERT_TRUE(Base->UnLock());
    expectTexts({"m4", "m5", "m6"});
}

TEST_P(Contract, ThreeProcessesAddAtOnce)
{
    constexpr int Each = 150;
    const auto textOf = [](const std::string& subject) { return TextLines{subject, std::string(600, subject[0])}; };
    ASSERT_TRUE(InProcesses(3, [&](int process) {
        // Each child opens its own object. A flock lock belongs to the open file description,
        // which a child would share with its parent if it used the inherited Base.
        const auto base = Open();
        for (int index = 0; index < Each; ++index) {
            // One of them works in batches.
            if (process == 0 && index % 10 == 0 && !(base->UnLock() && base->Lock()))
                return false;
            // The body repeats the subject's first character, which is the process number, so text
            // mixed from two processes shows.
            const std::string subject = std::to_string(process) + "-" + std::to_string(index);
            if (!Post(*base, subject, textOf(subject)))
                return false;
        }
        return true;
    }));

    std::set<std::string> subjects;
    for (const uint32_t number : NumbersOf(*Base)) {
        const Strings text = TextOf(*Base, number);
        EXPECT_EQ(text, LinesOf(textOf(Base->Subject.Str())));
        subjects.insert(Base->Subject.Str());
    }
    // A lost message makes both counts fall short of 450; one stored twice makes the set smaller
    // than Number().
    EXPECT_EQ(subjects.size(), 3u * Each);
    EXPECT_EQ(Base->Number(), 3u * Each);
}

TEST_P(Contract, OnAFullDiskAddAndPackChangeNothing)
{
    PostSeveral(*Base, 3);
    ASSERT_TRUE(Base->Delete(2));
    const Snapshot before = Files();
    rlim_t room = 0;
    // Raises the limit in steps of 37 bytes, so that the add fails at many different points. After
    // each failure the files must equal the snapshot byte for byte.
    for (;; room += 37) {
        {
            const FileSizeLimit limit(room);
            if (Post(*Base, "new", {std::string(300, 'n')}))
                break;
        }
        ASSERT_EQ(Files(), before) << room;
    }
    // The text alone is 300 bytes, so success at a lower limit would mean that the limit had no
    // effect.
    EXPECT_GT(room, 300u);

    const Snapshot unpacked = Files();
    {
        const FileSizeLimit limit(300);
        // Only Msg can pack under this limit. The comparison below holds for it too: its pack must
        // leave the files as they are.
        EXPECT_EQ(Base->Pack(), Is(StorageType::Msg));
    }
    // The callback's empty optional calls the pack off, and Pack reports that as a failure.
    EXPECT_FALSE(Base->Pack([](const NumberMap&) { return std::optional<NumberMoves>(); }));
    EXPECT_EQ(Files(), unpacked);
    EXPECT_EQ(SubjectsOf(*Base), (Strings{"m1", "m3", "new"}));
}

TEST_P(Contract, ABatchThatMeetsAFullDiskSaysSoAndLeavesTheBaseWhole)
{
    PostSeveral(*Base, 2);
    const Snapshot before = Files();
    {
        const FileSizeLimit limit(300);
        ASSERT_TRUE(Base->Lock());
        const bool added = Post(*Base, "lost", {std::string(300, 'l')});
        // Kept apart from the condition below, so that the lock is released even when the add has
        // failed.
        const bool unlocked = Base->UnLock();
        // The engine may report the failure at the add, at the unlock or at the sync, but one of
        // the three has to fail.
        EXPECT_FALSE(added && unlocked && Base->Sync());
    }
    EXPECT_EQ(Files(), before);
    ASSERT_TRUE(Base->Lock() && Post(*Base, "new"));
    // The earlier failure belongs to the batch that met it and must not be reported again here.
    EXPECT_TRUE(Base->UnLock() && Base->Sync());
    EXPECT_EQ(SubjectsOf(*Base), (Strings{"m1", "m2", "new"}));
}

TEST_P(Contract, AKillAtAnyMomentLosesNothingThatWasStored)
{
    constexpr int Rounds = 12;
    PostSeveral(*Base, 2);
    for (int round = 0; round < Rounds; ++round) {
        const pid_t child = fork();
        if (child == 0) {
            // Adds a message, deletes it again as the highest one, and packs, until it is killed.
            // The loop ends by itself only when an operation fails; the child then exits normally
            // and the WIFSIGNALED check below catches it.
            for (const auto base = Open(); base && Post(*base, "extra") && base->Delete(base->Highest());)
                std::ignore = base->Pack();
            _exit(1);
        }
        // The kill comes after 2 ms in round 0 and 20.7 ms in round 11, so it falls at different
        // places in the child's work.
        usleep(2000 + round * 1700);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Must succeed straight after the kill, whatever the child left half done.
        ASSERT_TRUE(Post(*Base, "kept"));
    }
    Strings subjects = SubjectsOf(*Open()), expected{"m1", "m2"};
    // A kill between the add and the delete may leave an extra behind, so their number is not
    // checked. What remains must be m1, m2 and twelve times kept, in that order.
    std::erase(subjects, "extra");
    expected.resize(2 + Rounds, "kept");
    EXPECT_EQ(subjects, expected);
}

TEST_P(Contract, DamageNeverCrashesOrHangs)
{
    // What another program may not have finished is waited for a while.
    const TestClock clock;
    PostSeveral(*Base, 4);
    ASSERT_TRUE(Base->Delete(2));
    // Closes the object before the snapshot, so that nothing it holds is missing from the files
    // and it does not keep files open that Restore replaces.
    Base.reset();
    const Snapshot whole = Files();
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 random(1);
    for (int round = 0; round < 120; ++round) {
        Snapshot files = whole;
        std::string& victim = std::next(files.begin(), random() % files.size())->second;
        // Every fourth round first cuts the file to a length from 0 up to its full size.
        if (round % 4 == 0)
            victim.resize(random() % (victim.size() + 1));
        for (int hits = 0; hits < 12 && !victim.empty(); ++hits)
            victim[random() % victim.size()] = random() % 2 ? '\xff' : static_cast<char>(random());
        Restore(files);

        if (const auto base = Open()) {
            // Damage may bring the deleted message back, but more than four were never there. A
            // larger count would mean that the walk returns messages twice or invents them.
            EXPECT_LE(SubjectsOf(*base).size(), 4u);
            std::ignore = base->Delete(1);
            // Refusing the message is allowed; accepting it means that it must be found as the
            // last one.
            if (Post(*base, "new")) {
                EXPECT_EQ(SubjectsOf(*base).back(), "new");
            }
            if (round % 8 == 0)
                std::ignore = base->Pack();
        }
    }
}

TEST_P(Contract, ABaseThatCannotBeWrittenSaysSo)
{
    PostSeveral(*Base, 1);
    EXPECT_FALSE(OpenMsgBase({GetParam().Storage, "Missing/"s + GetParam().Path, 3}));
    for (const auto& file : Files())
        chmod(file.first.c_str(), 0400);
    // The mode of the files stops writes into them, that of the directory stops files from being
    // created or removed. Both are needed, as engines differ in which they do.
    chmod("Mail", 0500);
    const auto base = Open();
    // Failing to open is a valid answer. If the base opens, each of the three changes must fail.
    EXPECT_FALSE(base && (Post(*base, "new") || base->WriteHeader(1) || base->Delete(1)));
    // Gives the directory back its rights, so that it can be cleared and used again.
    chmod("Mail", 0700);
}

TEST(KeptBack, WhatABatchLosesOnTheWayIsReportedByTheNextUnLockOrSync)
{
    for (const StorageType storage : {StorageType::Jam, StorageType::Squish}) {
        for (const bool unlock : {true, false}) {
            SCOPED_TRACE(Format("%d %d", storage, unlock));
            const std::string directory = Format("%d%d/", storage, unlock);
            BuildPath(directory);
            const auto base = OpenMsgBase({storage, directory + "a"});
            PostSeveral(*base, 2);
            // The 3000 bytes fit under no limit of 2000, but the batch holds them back, so the
            // post itself succeeds.
            ASSERT_TRUE(base->Lock() && Post(*base, "lost", {std::string(3000, 'l')}));
            {
                const FileSizeLimit full(2000);
                // What the batch kept back is written before anything is read.
                EXPECT_TRUE(base->ReadHeader(1));
            }
            // This post succeeds although an earlier write failed. The failure has to be
            // remembered until the UnLock or Sync after it, and only the lost message may be
            // missing.
            ASSERT_TRUE(Post(*base, "later"));
            EXPECT_FALSE(unlock ? base->UnLock() : base->Sync());
            EXPECT_EQ(SubjectsOf(*OpenMsgBase({storage, directory + "a"})), (Strings{"m1", "m2", "later"}));
        }
    }
}

// Runs `work` in a child process, which waits at each write into a file of `directory` until `atWrite` has run.
bool WithEachWriteHeld(std::string_view directory, const std::function<bool()>& work,
                       const std::function<void()>& atWrite)
{
    const pid_t child = fork();
    if (child == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        // Stops the child until the parent has set its trace options, so that no write of `work`
        // goes unseen.
        raise(SIGSTOP);
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
        return false;
    // TRACESYSGOOD sets bit 0x80 in the signal of a system call stop, which tells it from a real
    // SIGTRAP. EXITKILL ends the child if the test dies.
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    // The links under /proc show resolved absolute paths, so the directory must be in the same
    // form. The final slash keeps out a neighbour whose name only begins alike.
    const std::string files = std::filesystem::canonical(std::string(directory)).string() + "/";
    // All of these take the file descriptor as their first argument, which is why args[0] can be
    // looked up below.
    const long writes[] = {SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_pwritev2, SYS_ftruncate};
    for (int signal = 0; ptrace(PTRACE_SYSCALL, child, nullptr, signal) == 0 && waitpid(child, &status, 0) == child &&
                         WIFSTOPPED(status);) {
        // A real signal is passed on to the child when it resumes; the mark of a system call stop
        // is not.
        signal = WSTOPSIG(status) == (SIGTRAP | 0x80) ? 0 : WSTOPSIG(status);
        __ptrace_syscall_info call{};
        // Each call stops the child twice, on entry and on exit. Only at the entry has nothing
        // been written yet.
        if (signal != 0 || ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof(call), &call) <= 0 ||
            call.op != PTRACE_SYSCALL_INFO_ENTRY || std::ranges::find(writes, call.entry.nr) == std::end(writes))
            continue;
        // readlink adds no terminating zero. The zeroed buffer and the length of one less supply
        // it.
        char target[PATH_MAX] = {};
        const std::string descriptor = Format("/proc/%d/fd/%llu", child, call.entry.args[0]);
        if (readlink(descriptor.c_str(), target, sizeof(target) - 1) > 0 && std::string_view(target).starts_with(files))
            atWrite();
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether another process could take the lock of a base in `directory` now.
bool OthersMayLock(std::string_view directory)
{
    return std::ranges::all_of(ListDirectory(directory), [&](const std::string& name) {
        // The file is closed at the end of each step, which drops a lock just taken, so asking
        // leaves nothing locked. An empty directory gives true.
        const File file(JoinPath(directory, name), OpenMode::Read);
        return flock(file.Descriptor(), LOCK_EX | LOCK_NB) == 0;
    });
}

// A batch keeps its messages back until its end, and they go out before it lets go of the lock: in the gap
// another process would write at the end that the batch has in mind, and one of them would lose its message.
TEST(KeptBack, GoOutBeforeTheBatchLetsOtherProcessesIn)
{
    const MsgBaseLocation locations[] = {{StorageType::Jam, "jam/a"},
                                         {StorageType::Squish, "squish/a"},
                                         {StorageType::Hudson, "hudson/", 3},
                                         {StorageType::Adept, "adept/a"}};
    for (const MsgBaseLocation& location : locations) {
        SCOPED_TRACE(location.Path);
        const std::string directory(DirectoryOf(location.Path));
        BuildPath(directory);
        ASSERT_TRUE(Post(*OpenMsgBase(location), "m1"));
        Strings expected{"m2", "m3", "m4"};
        int writes = 0;
        bool unlockedWrite = false;
        const bool batched = WithEachWriteHeld(
            directory,
            [&] {
                const auto base = OpenMsgBase(location);
                if (!base || !base->Lock() || !Post(*base, "m2") || !base->Delete(base->Lowest()))
                    return false;
                // Another object of the process writes in the middle of the batch, and goes.
                return Post(*OpenMsgBase(location), "m3") && Post(*base, "m4") && base->UnLock();
            },
            [&] {
                ++writes;
                // Checked before posting: if the child held the lock, a post here would wait for a
                // process that only this one can let go on.
                if (unlockedWrite || !OthersMayLock(directory))
                    return;
                unlockedWrite = true;
                // Writes in the gap as another program would, so that a message lost through it
                // shows in the final comparison.
                if (Post(*OpenMsgBase(location), "meanwhile"))
                    expected.push_back("meanwhile");
            });
        // Without the count, a trace that never saw a write would pass unnoticed.
        EXPECT_TRUE(batched && writes > 0);
        EXPECT_FALSE(unlockedWrite);
        Strings subjects = SubjectsOf(*OpenMsgBase(location));
        // The order is left open, since m3 goes out through another object while the batch may
        // still hold m2 back.
        std::ranges::sort(subjects);
        std::ranges::sort(expected);
        EXPECT_EQ(subjects, expected);
    }
}

// The files of a base in the order in which a pack replaces them, each with the name of its work file.
struct PackCase {
    StorageType Storage;
    const char* Path;
    // Pairs of file and work file. The work file of the first pair, with .done added to its name,
    // is the mark that the pack is whole.
    std::vector<std::pair<std::string, std::string>> Files;
};

// Until the first work file is marked whole, a pack has not happened. After that, a number of files hold
// their new contents while the others' wait in the work files, and at the end the work files go, the last
// first. Wherever it stopped, the next to lock the base finds it whole: the files keep their identity, so
// the objects that have them open go on with them.
TEST(InterruptedPack, IsCompletedOrForgottenWhereverItStopped)
{
    const PackCase cases[] = {
        {StorageType::Jam, "a", {{"a.jdx", "a.$dx"}, {"a.jdt", "a.$dt"}, {"a.jhr", "a.$dr"}}},
        {StorageType::Squish, "b", {{"b.sqi", "b._qi"}, {"b.sqd", "b._qd"}}},
        {StorageType::Adept, "c", {{"c.Index", "c.NewIndex"}, {"c.Text", "c.NewText"}, {"c.Data", "c.NewData"}}},
        {StorageType::Hudson,
         "",
         {{"msgidx.bbs", "msgidx.new"},
          {"msghdr.bbs", "msghdr.new"},
          {"msgtoidx.bbs", "msgtoidx.new"},
          {"msgtxt.bbs", "msgtxt.new"},
          {"msginfo.bbs", "msginfo.new"}}},
    };
    for (const PackCase& test : cases) {
        const size_t count = test.Files.size();
        // With three files, as for Jam, step 0 has all work files and no mark. Steps 1 to 4 have
        // the mark and 0 to 3 files replaced, and steps 5 and 6 have one and then two work files
        // removed.
        for (size_t step = 0; step <= 2 * count; ++step) {
            const std::string directory = Format("%s.%zu/", test.Files[0].first, step);
            SCOPED_TRACE(directory);
            const MsgBaseLocation location{test.Storage, directory + test.Path, 1};
            const auto path = [&](const std::string& name) { return directory + name; };
            const std::string whole = path(test.Files[0].second) + ".done";
            BuildPath(directory);
            const auto base = OpenMsgBase(location);
            PostSeveral(*base, 3);
            Strings copies;
            ASSERT_TRUE(base->Delete(1));
            // When the callback runs, the work files are complete. It copies them and calls the
            // pack off, which leaves the old files in place for building each stopped state by
            // hand.
            ASSERT_FALSE(base->Pack([&](const NumberMap&) {
                for (const auto& [name, work] : test.Files)
                    copies.push_back(Contents(path(work)));
                return std::optional<NumberMoves>();
            }));
            EXPECT_EQ(base->Number(), 2u);

            const size_t copied = step == 0 ? 0 : std::min(step - 1, count);
            const size_t removed = step <= count + 1 ? 0 : step - count - 1;
            for (size_t index = 0; index < count; ++index) {
                const auto& [name, work] = test.Files[index];
                if (index < copied)
                    PutFile(path(name), copies[index]);
                // Once the mark exists, the first work file is there only under the mark's name,
                // so index 0 is left out. For Jam at step 5 only a.$dt remains, and at step 6
                // none.
                if (step == 0 || (index > 0 && index < count - removed))
                    PutFile(path(work), copies[index]);
            }
            if (step != 0)
                PutFile(whole, copies[0]);

            // Posting takes the lock, and that is where the stopped pack must be completed or
            // forgotten, through an object opened before it happened.
            ASSERT_TRUE(Post(*base, "m4", {"m4"}));
            EXPECT_EQ(SubjectsOf(*OpenMsgBase(location)), (Strings{"m2", "m3", "m4"}));
            EXPECT_EQ(TextOf(*base, base->MsgnToUid(2)), Strings{"m3"});
            EXPECT_FALSE(Exists(whole));
            // A later pack must work as usual and clear away work files that step 0 left behind.
            EXPECT_TRUE(base->Pack());
            for (const auto& [name, work] : test.Files)
                EXPECT_FALSE(Exists(path(work))) << work;
            EXPECT_EQ(SubjectsOf(*base), (Strings{"m2", "m3", "m4"}));
        }
    }
}

} // namespace
