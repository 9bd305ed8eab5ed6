/*
 * Runs RunVfile against a small board on disk and checks what it leaves in the file base, the area
 * record, the directories and its printed text. The fixture saves config.dat in the start
 * directory and the rest of the board under Board/. Entries and ActiveFiles open the base and the
 * area anew on every call, so they can be compared after each run.
 */
#include "records/areas/file_areas.h"
#include "records/config/config.h"
#include "records/config/packer.h"
#include "records/files/file_base.h"
#include "records/support/command.h"
#include "tests/unit/utils/run.h"

#include <sys/stat.h>

namespace {

// The program starts outside the system directory, from which the area's relative directory is meant.
class Vfile : public testing::Test {
protected:
    Vfile()
    {
        BuildPath("Board/Games");
        TConfig config;
        config.Default();
        config.SystemPath = "Board/";
        TPacker zip("Board");
        zip.UnpackCmd = "unzip -qq %1";
        zip.Id = "504B";
        zip.Linux = 1;
        EXPECT_TRUE(config.Save() && zip.Add());
        AddArea("games", "Games");
        // An area without a directory: the runs below must pass over it and still end with status
        // 0.
        AddArea("nowhere", "");
    }

    static void AddArea(std::string_view key, std::string_view directory)
    {
        TFileData area("Board");
        area.Key = key;
        area.Display = "Some files";
        area.DownloadPath = directory;
        EXPECT_TRUE(area.Add());
    }

    static void PutOldFile(std::string_view path, time_t modified)
    {
        PutFile(path, "x");
        File(path, OpenMode::Update).SetModified(modified);
    }

    static Outcome Run(std::string_view line, int status = 0)
    {
        const Outcome outcome = RunProgram(RunVfile, line);
        // A plain Run(line) is thus a check in itself: the Done line must come with status 0 and
        // no other.
        EXPECT_EQ(outcome.Status, status) << outcome.Text;
        EXPECT_EQ(outcome.Has(" * Done"), status == 0);
        return outcome;
    }

    // Each file with its downloads and description.
    static Strings Entries()
    {
        Strings entries;
        TFileBase files("Board");
        for (bool more = files.First(); more; more = files.Next()) {
            entries.push_back(Format("%s %u", files.Name, files.Downloads));
            for (const std::string& line : files.Description)
                entries.back() += '|' + line;
        }
        return entries;
    }

    static uint32_t ActiveFiles()
    {
        TFileData area("Board");
        return area.Read("games") ? area.ActiveFiles.Value() : UINT32_MAX;
    }
};

TEST_F(Vfile, UpdateExportAndImportKeepTheDescriptionOfAnArchive)
{
    PutFile("FILE_ID.DIZ", "A fine game\r\n> for two\r\n");
    PutFile("file_id.diz", "In lower case");
    // Both spellings of the description's name are packed. The second archive's name holds
    // characters a shell acts on, so its entry comes out right only if the name reaches the
    // unpacker as one plain word.
    ASSERT_EQ(RunExternal("zip -q Board/Games/A-Rather-Long-Name.zip FILE_ID.DIZ config.dat &&"
                          "zip -q 'Board/Games/b$(touch${IFS}x);.zip' file_id.diz"),
              0);
    PutFile("Board/Games/readme", "no archive");
    PutFile("Board/Games/DESCRIPT.ION", "");
    BuildPath("Board/Games/subdirectory");
    const Strings described{"A-Rather-Long-Name.zip 0|A fine game|> for two", "b$(touch${IFS}x);.zip 0|In lower case",
                            "readme 0|Description missing"};

    // Of the five names in the directory three become entries; DESCRIPT.ION and the subdirectory
    // do not.
    EXPECT_TRUE(
        Run("-U -E -C3 -S+").Has(Format(" +-- %-15s %-32s Total:     4 Added:     3\r\n", "games", "Some files")));
    EXPECT_EQ(Entries(), described);
    // The + marks a continuation line, so that the > after it stays part of the text when the list
    // is imported again.
    EXPECT_EQ(Contents("Board/Games/files.bbs"), "A-Rather-Long-Name.zip (  0) A fine game\n   +> for two\n"
                                                 "b$(touch${IFS}x);.zip (  0) In lower case\n"
                                                 "readme       (  0) Description missing\n");
    for (const char* line : {"-I", "-I -P", "-U"}) {
        Run(line);
        EXPECT_EQ(Entries(), described) << line;
        EXPECT_EQ(ActiveFiles(), 3u);
    }
    EXPECT_EQ(Contents("file_id.diz"), "In lower case");
    EXPECT_EQ(ListDirectory("Board"),
              (Strings{"Games", "address.dat", "file.dat", "file.idx", "filebase.dat", "filebase.idx", "packer.dat"}));
}

TEST_F(Vfile, ALinkInAnArchivePublishesNothing)
{
    PutFile("secret", "password");
    // With -y zip stores the link itself. It is not followed for a description, and its target
    // outlives the clean-up.
    ASSERT_EQ(RunExternal("ln -s \"$PWD/secret\" file_id.diz && zip -qy Board/Games/trap.zip file_id.diz"), 0);
    Run("-U");
    EXPECT_EQ(Entries(), Strings{"trap.zip 0|Description missing"});
    EXPECT_TRUE(Exists("secret"));
}

TEST_F(Vfile, ImportFindsFilesInLowerCaseAndOnlyInTheirDirectory)
{
    PutFile("Board/Games/foo.zip", "");
    // FOO.ZIP is matched to foo.zip. The remark has no + or | and is dropped, MISSING.ZIP takes
    // its continuation line with it, and names leading out of the directory are passed over.
    PutFile("Board/Games/files.bbs", "FOO.ZIP (12) Some text\r\n   a remark\n\t|More\n"
                                     "MISSING.ZIP Gone\n +Lost\n../file.dat Secret\n..\\file.dat Secret\n");
    Run("-I");
    EXPECT_EQ(Entries(), Strings{"FOO.ZIP 12|Some text|More"});
    Run("-U");
    TFileBase files("Board");
    EXPECT_TRUE(files.First() && files.Path == "Games/foo.zip" && files.Downloads == 12u && !files.Next());
}

TEST_F(Vfile, AnUnreadableDirectoryCostsNoEntry)
{
    PutOldFile("Board/Games/old", DaysAgo(100));
    Run("-UK");
    ASSERT_TRUE(RenameFile("Board/Games", "Board/Unmounted"));
    for (const char* line : {"-U", "-I", "-K1", "-E"}) {
        EXPECT_TRUE(Run(line, 1).Has("Cannot read the directory Games/")) << line;
        EXPECT_EQ(Entries().size(), 1u) << line;
    }
    // While the directory could not be read, even -K1 left the entry of a file 100 days old. Now
    // it can be read and is empty, so the entry goes.
    BuildPath("Board/Games");
    Run("-U");
    EXPECT_TRUE(Entries().empty() && ActiveFiles() == 0);
}

TEST_F(Vfile, PurgeDeletesOnlyWhatIsOldAndCanGo)
{
    const TestClock clock;
    PutOldFile("Board/Games/new", DaysAgo(30));
    PutOldFile("Board/Games/old", DaysAgo(31));
    Run("-UK -K -PK");
    // Without write permission the old file cannot be removed, and its entry must stay too. Root
    // is not held by these bits, so this test needs an ordinary user.
    chmod("Board/Games", 0500);
    Run("-K30", 1);
    chmod("Board/Games", 0700);
    EXPECT_EQ(Entries().size(), 2u);

    EXPECT_TRUE(Run("-PK -K30").Has("Total:     2, Deleted:     1\r\n"));
    EXPECT_EQ(ListDirectory("Board/Games"), Strings{"new"});
    EXPECT_TRUE(Entries().size() == 1 && ActiveFiles() == 1);
}

TEST_F(Vfile, TheListGoesToTheStartDirectory)
{
    // This is 15 March 2005, as tm_mon counts from 0 and tm_year from 1900; the list shows it as
    // 03/05, month and year.
    PutOldFile("Board/Games/A-Rather-Long-Name.zip", FromLocalTime({.tm_mday = 15, .tm_mon = 2, .tm_year = 105}));
    PutFile("Board/Games/files.bbs", "A-Rather-Long-Name.zip One\n >" + std::string(60, 'x'));
    Run("-I -L");
    // The name is cut to 12 characters, one byte counts as 1K, and the 60 x's are cut to the 53
    // columns that follow the first 12+1+5+1+5+1 = 25.
    EXPECT_EQ(Contents("bbslist.txt"),
              "\nLibrary: games\nDescription: Some files\nThere are 1 files available for download\n\n"
              "File Name    Size  Date  Description\n============ ===== ===== " +
                  std::string(53, '=') + "\nA-Rather-Lon    1K 03/05 One\n" + std::string(25, ' ') +
                  std::string(53, 'x') + "\n\n");
}

TEST_F(Vfile, AConfigurationFileIsNeverTakenForAnOption)
{
    PutFile("Board/Games/file", "");
    EXPECT_EQ(RunProgram(RunVfile, AbsolutePath("config.dat")).Text, " * Nothing to do\r\n\r\n");
    for (const char* line : {"/usr/missing.dat", "-U missing.dat"})
        EXPECT_TRUE(Run(line, 1).Has("Cannot read the configuration file"));
    EXPECT_TRUE(Entries().empty());
    Run("/u config.dat");
    EXPECT_EQ(Entries().size(), 1u);
}

} // namespace
