/*
 * Checks the file helpers beneath the record tables: the test for plain names, building
 * directories, replacing and appending whole or not at all, and RecordFile with its lock.
 * FileSizeLimit brings about failed writes, and InProcesses lets several processes work on one
 * file. RecordFile numbers its records from 0.
 */
#include "records/support/record_file.h"
#include "tests/support/fixtures.h"

#include <unistd.h>

TEST(Path, OnlyPlainNamesPassTheGate)
{
    // The s suffix keeps the zero byte inside "a\0b"; as a plain C string the name would end after
    // the a and pass.
    for (const std::string& name : {""s, "."s, ".."s, "../x"s, "/etc"s, "a\\b"s, "a\nb"s, "a\0b"s})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    for (const char* name : {"a b.zip", "..x", "\x84.txt"})
        EXPECT_TRUE(IsPlainFileName(name)) << name;
}

TEST(Path, BuildsUsableDirectoriesAndReportsFailure)
{
    // Backslashes count as separators. The path is built step by step, so .hidden is created
    // before ".." leads back out of it.
    ASSERT_TRUE(BuildPath("Spool\\.hidden//../in/"));
    EXPECT_EQ(ListDirectory("Spool"), (Strings{".hidden", "in"}));
    PutFile("Spool/in/file", "x");
    // A directory cannot be made below a regular file, and the failure has to reach the caller.
    EXPECT_FALSE(BuildPath("Spool/in/file/below"));
    EXPECT_TRUE(BuildEmptyPath("Spool/in"));
    EXPECT_EQ(ListDirectory("Spool/in"), Strings{});
}

TEST(File, AFailedWriteLeavesTheOldContentsAndNoWorkFile)
{
    PutFile("data", "old");
    {
        // Ten bytes leave room for part of the 20, so the append may get some of them written and
        // must take them back.
        const FileSizeLimit limit(10);
        EXPECT_FALSE(ReplaceFile("data", std::string(20, 'x')));
        EXPECT_FALSE(AppendToFile("data", std::string(20, 'x')));
    }
    EXPECT_EQ(Contents("data"), "old");
    EXPECT_EQ(ListDirectory("."), Strings{"data"});
}

TEST(File, ARewriteGoesThroughALink)
{
    PutFile("real", "old");
    ASSERT_EQ(symlink("real", "link"), 0);
    ASSERT_TRUE(ReplaceFile("link", "new"));
    // Renaming a new file over the link would have left "old" here.
    EXPECT_EQ(Contents("real"), "new");
}

TEST(RecordFile, APartialLastRecordIsIgnoredAndThenOverwritten)
{
    // Four bytes form one record and two are left over.
    PutFile("numbers", "\1\0\0\0\xff\xff"s);
    RecordFile<le32> file("numbers");
    EXPECT_EQ(file.Count(), 1u);
    EXPECT_FALSE(file.Read(1));
    // Write changes existing records only; a new one has to come from Append, which returns its
    // index and starts at byte 4, over the leftover bytes.
    EXPECT_FALSE(file.Write(1, 2));
    EXPECT_EQ(file.Append(2), 1u);
    EXPECT_EQ(Contents("numbers"), "\1\0\0\0\2\0\0\0"s);
}

TEST(RecordFile, TheLockNeverBlocksItsOwnProcess)
{
    RecordFile<le32> first("numbers"), second("numbers");
    const FileLock lock = first.Lock();
    // A second handle in the same process must get through while the first holds the lock, or the
    // program would wait for itself.
    EXPECT_TRUE(lock && second.Append(1));
}

TEST(RecordFile, AppendsAndRewritesOfSeveralProcessesLoseNothing)
{
    constexpr uint32_t Each = 40;
    ASSERT_TRUE(InProcesses(4, [](int process) {
        RecordFile<le32> file("numbers");
        bool stored = true;
        for (uint32_t number = process * Each; number < (process + 1) * Each; ++number) {
            // Returning true tells Edit that the change succeeded.
            const auto add = [&](std::vector<le32>& records) { return records.emplace_back(number) == number; };
            // Odd processes rewrite through Edit and even ones append, so a rewrite based on an
            // outdated copy would lose appended numbers. Append's index may be 0, hence the test
            // with has_value.
            stored &= process % 2 ? file.Edit(add) : file.Append(number).has_value();
        }
        return stored;
    }));
    RecordFile<le32> file("numbers");
    for (uint32_t number = 0; number < 4 * Each; ++number)
        EXPECT_TRUE(file.Find([&](le32 record) { return record == number; })) << number;
}
