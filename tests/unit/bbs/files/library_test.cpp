/*
 * Tests choosing areas, searching, listing, tagging and removing files, mostly by running one
 * command with scripted keys and reading its output. What a command changed is then checked in the
 * tags, the stored records and the disk. Rights run through many of the tests: a file in an area
 * the caller may not enter must not show up by any route. The last test leaves the commands aside
 * and saves the same caller's tags from two TUser objects.
 */
#include "tests/unit/bbs/files/library_fixture.h"

namespace {

using FileLibrary = LibraryTest;

TEST_F(FileLibrary, ChoosingAnAreaIsRememberedAndSkipsClosedOnes)
{
    // The typed name of the closed area is refused, and stepping with the bracket keys does not
    // stop there either, so the caller ends in OTHER.
    Run([](TLibrary& library) { EXPECT_TRUE(library.SelectArea()); }, "closed\r[\r]\r");
    EXPECT_EQ(Area.Key, "OTHER");
    EXPECT_EQ(Area.DownloadPath, "other/");
    EXPECT_EQ(StoredUser("Ann Smith").LastFileArea, "OTHER");
    EXPECT_TRUE(Log.Has(":File Area: OTHER - OTHER"));
}

TEST_F(FileLibrary, NoCommandReachesIntoAClosedArea)
{
    // The caller has one of the two flags that FLAGGED demands, which is not enough, and one of
    // the two that DENIED rejects, which is too much. GONE has files but no area record.
    User.Flags = 0b01;
    AddArea("FLAGGED", [](FILES& area) { area.Flags = 0b11; });
    AddArea("DENIED", [](FILES& area) { area.DenyFlags = 0b11; });
    for (const char* area : {"CLOSED", "FLAGGED", "DENIED", "GONE", "OTHER"})
        AddFile(area, "PLAN.TXT", "text", {Format("Plan of %s", area)});

    for (const std::string& shown : {Run(&TLibrary::SearchText, "plan\ra"), Run(&TLibrary::SearchFileName, "p*.t?t\ra"),
                                     Run(&TLibrary::ListRecentFiles, "a"), Run(&TLibrary::SearchNewFiles, "qa"),
                                     Run(&TLibrary::ListDownloadedFiles, "a")}) {
        EXPECT_TRUE(Holds(shown, "PLAN.TXT        1K  4/07/97 Plan of OTHER")) << shown;
        // The first and last match are the same, so exactly one plan was listed.
        EXPECT_EQ(shown.find("Plan of"), shown.rfind("Plan of")) << shown;
    }
    EXPECT_TRUE(Holds(Run(&TLibrary::SearchText, "plan\r\r"), "No files were found"));
    EXPECT_FALSE(Holds(Run(&TLibrary::SearchText, "plan\rx"), "No files were found"));

    // The current area is OPEN, yet the file is found in OTHER; the namesakes in closed areas are
    // passed over.
    Run(&TLibrary::AddTagged, "plan.txt\r\r");
    EXPECT_EQ(Tags(User), Strings{"OTHER/PLAN.TXT"});
    EXPECT_EQ(User.FileTag.Path, "other/plan.txt");
}

TEST_F(FileLibrary, ACallerWithoutAnAreaHasNoFilesHere)
{
    AddFile("CLOSED", "PLAN.TXT", "TOP SECRET");
    // An empty record stands for a caller who has not been able to enter an area.
    Area.New();
    EXPECT_TRUE(Holds(Run(&TLibrary::ListCurrentArea, ""), "No files were found"));
    EXPECT_TRUE(Holds(Run(&TLibrary::TypeFile, "plan.txt\r"), "no file named plan.txt"));
    EXPECT_TRUE(Holds(Run(&TLibrary::RemoveFiles, "plan.txt\r"), "no file named plan.txt"));
    EXPECT_TRUE(Holds(Run(&TLibrary::Upload, ""), "can't upload"));
}

TEST_F(FileLibrary, WhatAnUploaderWroteIsNeverObeyed)
{
    AddFile("OPEN", "CODES.TXT", HostileTexts[0] + HostileTexts[2] + "\x1b[1mThe end");
    for (const std::string& text : HostileTexts)
        AddFile("OPEN", text, "", {text, text});

    std::string shown = Run(&TLibrary::TypeFile, "codes.txt\r") + Run(&TLibrary::ListCurrentArea, "\r");
    User.FullScreenLists = 1;
    // Enter and t tag the file under the cursor and Ctrl-X moves on, so the names also pass
    // through the list of tags below.
    shown += Run(&TLibrary::ListCurrentArea, "\rt\x18\rt\x18\rt\x18\rt\x18\rt\x18\rt\x18\rtx");
    shown += Run(&TLibrary::ListTagged, "");
    EXPECT_TRUE(Holds(shown, "The end"));
    EXPECT_TRUE(Holds(shown, HostileTexts[1]));
    EXPECT_FALSE(Holds(shown, "TOP SECRET"));
    ExpectNoHarm();
}

TEST_F(FileLibrary, TagsAreListedAndRemoved)
{
    // At 57600 bits per second 5760 characters pass each second, so this file takes 61 seconds and
    // is listed as 01:01.
    AddFile("OPEN", "A.ZIP", std::string(5760 * 61, 'a'));
    AddFile("OTHER", "B.ZIP");
    AddPersonalFile("letter");
    // A.ZIP is tagged twice, so behind the letter the list reads A, B, A, and its second entry is
    // number 4.
    EXPECT_TRUE(Holds(Run(&TLibrary::AddTagged, "a.zip no.zip b.zip\ra.zip\r\r"), "no file named no.zip"));
    EXPECT_TRUE(Holds(Run(&TLibrary::ListTagged, ""), "  4  A.ZIP         OPEN              01:01      351360"));

    // Only the last answer deletes anything, the first A.ZIP. 4294967297 is 2^32 + 1 and must not
    // wrap round to 1, and the "1" without a return is cut off by the hang-up.
    for (const char* answer : {"0\r", "x\r", "9\r", "4294967297\r", "1", "2\r"})
        Run(&TLibrary::DeleteTagged, answer);
    EXPECT_EQ(Tags(User), (Strings{"PERSONAL/letter", "OTHER/B.ZIP", "OPEN/A.ZIP"}));

    EXPECT_TRUE(Holds(Run(&TLibrary::DeleteTagged, "a\r"), "B.ZIP is no longer tagged"));
    EXPECT_EQ(User.FileTag.Count(), 0u);
    EXPECT_FALSE(Exists("home/ann/letter"));
    EXPECT_TRUE(Exists("open/a.zip"));
}

TEST_F(FileLibrary, RemovingAFileLeavesItOnDisk)
{
    AddFile("OPEN", "A.ZIP");
    AddFile("OTHER", "B.ZIP");
    // The count is set to 5 beforehand; the refused b.zip, which lies in OTHER, must not lower it,
    // and the removal of A.ZIP makes it 4.
    ASSERT_TRUE(Area.CountFiles(5));
    EXPECT_TRUE(Holds(Run(&TLibrary::RemoveFiles, "b.zip\r"), "no file named b.zip"));
    EXPECT_TRUE(Holds(Run(&TLibrary::RemoveFiles, "a.zip\r"), "A.ZIP was removed"));
    EXPECT_TRUE(Stored("OPEN", "A.ZIP").Name.empty());
    EXPECT_EQ(Area.ActiveFiles, 4u);
    EXPECT_TRUE(Exists("open/a.zip"));
    EXPECT_TRUE(Log.Has("+Deleted file A.ZIP from library OPEN"));
}

TEST_F(FileLibrary, TheLineListPagesAndTagsAtItsQuestion)
{
    AddFile("OTHER", "ONE.ZIP");
    EXPECT_FALSE(Holds(Run(&TLibrary::ListRecentFiles, "a"), "More"));
    for (int number = 10; number < 22; ++number)
        AddFile("OPEN", Format("F%d", number), "", {"First", Format("Second of %d", number)});

    const std::string stopped = Run(&TLibrary::ListCurrentArea, "?tf11 no f21\rn");
    EXPECT_TRUE(Holds(stopped, " F20 "));
    EXPECT_FALSE(Holds(stopped, "Second of 20"));
    EXPECT_EQ(Tags(User), (Strings{"OPEN/F11", "OPEN/F21"}));

    // After = no further question comes, so "More" appears once.
    const std::string nonStop = Run(&TLibrary::ListCurrentArea, "=");
    EXPECT_TRUE(Holds(nonStop, "*F21         *"));
    EXPECT_EQ(nonStop.find("More"), nonStop.rfind("More"));

    const std::string paged = Run(&TLibrary::ListCurrentArea, "\r\r");
    EXPECT_GT(paged.rfind("More"), paged.find("Second of 21"));
}

TEST_F(FileLibrary, TheFullScreenListTagsByNameAndLibrary)
{
    User.FullScreenLists = 1;
    for (int number = 10; number < 40; ++number)
        AddFile("OPEN", Format("F%d", number));
    AddPersonalFile("F10");

    // A page holds 19 files.
    Run(&TLibrary::ListCurrentArea, "  \x16 \x1b[A \x19\x1b[B\rt\x16\x16 x");
    EXPECT_EQ(Tags(User), (Strings{"PERSONAL/F10", "OPEN/F29", "OPEN/F28", "OPEN/F11", "OPEN/F39"}));
    EXPECT_TRUE(Exists("home/ann/F10"));
}

TEST_F(FileLibrary, ASessionsSaveKeepsWhatOthersDidToItsTags)
{
    AddPersonalFile("old");
    AddPersonalFile("older");
    ASSERT_TRUE(User.Update());

    TUser elsewhere(Cfg.UsersFile);
    // This copy is loaded before either side changes anything, so both start from the tags "old"
    // and "older".
    ASSERT_TRUE(elsewhere.GetData("Ann Smith"));
    elsewhere.FileTag.Remove("older");
    FILETAG gift;
    gift.Name = "gift";
    elsewhere.FileTag.Add(gift);
    ASSERT_TRUE(elsewhere.FileTag.Save());

    User.FileTag.Remove("old");
    AddPersonalFile("new");
    // Saving merges: "older", removed elsewhere, does not return, "gift" is kept, and "old" goes.
    // The second save must not bring anything back or add "new" twice.
    ASSERT_TRUE(User.Update() && User.Update());
    ASSERT_TRUE(elsewhere.GetData("Ann Smith"));
    EXPECT_EQ(Tags(elsewhere), (Strings{"PERSONAL/new", "gift"}));
}

} // namespace
