/*
 * Tests downloads by each way a caller can start one, checking both what the caller sees and what
 * remains in the tags, counters and directories. The ASCII transfer is used for most cases because
 * the file's contents then appear in the output itself. Rights, the daily allowance and the time
 * left are set up first, and the same keys are then expected to succeed or be refused.
 */
#include "tests/unit/bbs/files/library_fixture.h"

#include "records/caller/protocol.h"
#include "records/config/packer.h"

namespace {

class Downloads : public LibraryTest {
protected:
    Downloads() { User.FullScreenLists = 1; }

    std::string Download(std::string_view keys)
    {
        return Run([](TLibrary& library) { library.Download(LibraryRange::All); }, keys);
    }

    // What the ASCII download of the first file shows, by each of the ways that lead to one.
    Strings EveryWay(const std::string& name)
    {
        // Asks by name, then from the full-screen list with Ctrl-D, then from the same list with
        // Enter and d.
        return {Download(name + "\r\ra"), Run(&TLibrary::ListCurrentArea, "\004a"),
                Run(&TLibrary::ListCurrentArea, "\rda")};
    }

    void AddPacker(std::string_view key, std::string_view command)
    {
        TPacker packer(Cfg.SystemDirectory());
        packer.Key = key;
        packer.PackCmd = command;
        packer.Linux = 1;
        EXPECT_TRUE(packer.Add());
    }
};

TEST_F(Downloads, EveryWayCountsAndHoldsTheDailyAllowance)
{
    AddFile("OPEN", "A.TXT", "Contents" + std::string(1016, '.'));
    AllowKilobytes(100);
    // The file has 8 + 1016 = 1024 bytes. Of the 102400 allowed, 98305 are used, so three
    // downloads bring the total to 101377 and a fourth would reach 102401, one byte too many. The
    // first round therefore passes in full and the second fails in full.
    User.TodayDownloadBytes = 96 * 1024 + 1;

    for (const std::string& shown : EveryWay("a.txt"))
        EXPECT_TRUE(Holds(shown, "Contents") && Holds(shown, "download is complete")) << shown;
    for (const std::string& shown : EveryWay("a.txt"))
        EXPECT_TRUE(!Holds(shown, "Contents") && Holds(shown, "exceed your limit")) << shown;
    EXPECT_EQ(Stored("OPEN", "A.TXT").Downloads, 3u);
    EXPECT_EQ(User.DownloadFiles, 3);
    EXPECT_EQ(User.DownloadBytes, 3 * 1024u);

    // A file offered by DownloadFile is still sent although the allowance is used up.
    const auto offered = [](TLibrary& library) { library.DownloadFile("open/a.txt"); };
    EXPECT_TRUE(Holds(Run(offered, "a"), "Contents"));
}

TEST_F(Downloads, NoWayOutlastsTheCall)
{
    Speed = 300;
    // At 300 bits per second about 30 characters pass each second, so this file takes an hour.
    AddFile("OPEN", "A.TXT", "Contents" + std::string(30 * 60 * 60, '.'));
    for (const std::string& shown : EveryWay("a.txt"))
        EXPECT_TRUE(!Holds(shown, "Contents") && !Holds(shown, "ZMODEM")) << shown;
}

TEST_F(Downloads, TheRightIsTestedWhenTheFileIsSent)
{
    AddFile("OPEN", "A.TXT", "Contents");
    User.Flags = 0b01;
    const AccessRule closed[] = {{.Level = 11}, {.Flags = 0b11}, {.DenyFlags = 0b01}};
    // The file is tagged while the area is still open, so the tag exists before the right to
    // download is withdrawn.
    Run(&TLibrary::ListCurrentArea, "\004t");
    ASSERT_EQ(Tags(User), Strings{"OPEN/A.TXT"});

    for (const AccessRule& rule : closed) {
        // All three values are set in each round, so that one rule acts alone and nothing is left
        // over from the round before.
        ChangeArea("OPEN", [&](FILES& area) {
            area.DownloadLevel = rule.Level;
            area.DownloadFlags = rule.Flags;
            area.DownloadDenyFlags = rule.DenyFlags;
        });
        for (const std::string& shown : {Download("y\ra"), Download("na.txt\r\ra"), Run(&TLibrary::TypeFile, "a.txt\r"),
                                         Run(&TLibrary::ListCurrentArea, "\004a\024a\rda")})
            EXPECT_TRUE(!Holds(shown, "Contents") && Holds(shown, "can't download A.TXT")) << shown;
    }
}

TEST_F(Downloads, ATagGoesOnlyWhenItsFileWasSent)
{
    AddPersonalFile("letter");
    AddFile("OTHER", "B.TXT");
    // In these cases the tagged letter is not sent: the transfer is declined or broken off, or
    // other files are chosen. Its tag and its file must both survive.
    for (const char* keys : {"y\r\r", "y\rz", "y\rm\x18\x18\x18", "yb.txt\r\ra\r", "nb.txt\r\ra"}) {
        Download(keys);
        EXPECT_EQ(Tags(User), Strings{"PERSONAL/letter"}) << keys;
        EXPECT_TRUE(Exists("home/ann/letter"));
    }
    // The letter was tagged with DeleteAfter, so a completed transfer removes the file along with
    // its tag.
    EXPECT_TRUE(Holds(Download("y\ra"), "for Ann"));
    EXPECT_EQ(User.FileTag.Count(), 0u);
    EXPECT_FALSE(Exists("home/ann/letter"));
    EXPECT_EQ(User.DownloadFiles, 1);
}

TEST_F(Downloads, TaggingForLaterAddsOnlyTheNewFiles)
{
    AddPersonalFile("letter");
    AddFile("OTHER", "B.TXT");
    // The answer y brings the tagged letter into the batch, yet t adds B.TXT alone and the letter
    // is not tagged twice.
    Download("yb.txt\r\rt");
    EXPECT_EQ(Tags(User), (Strings{"PERSONAL/letter", "OTHER/B.TXT"}));
    EXPECT_TRUE(Log.Has(":Tagged file B.TXT, library OTHER"));
}

TEST_F(Downloads, AnExternalProtocolGetsTheBatchAndReportsWhatItSent)
{
    TProtocol protocol(Cfg.SystemDirectory());
    protocol.Key = "E";
    protocol.Name = "Elsewhere";
    protocol.Active = protocol.Batch = 1;
    // The colon makes the shell ignore the batch, and the report names just the first file. With
    // the keyword "sent" and the name as second word, only that file counts as sent, so B.TXT
    // stays tagged.
    protocol.DownloadCmd = ": %P; echo sent %1 >report";
    protocol.LogFile = "report";
    protocol.DownloadKeyword = "sent";
    protocol.FileNamePos = 2;
    ASSERT_TRUE(protocol.Add());
    AddFile("OPEN", "$(>RAN)");
    AddFile("OPEN", "B.TXT");
    Run(&TLibrary::AddTagged, "$(>ran) b.txt\r\r");

    const std::string shown = Download("y\re");
    EXPECT_TRUE(Holds(shown, "E ... Elsewhere") && Holds(shown, "did not succeed")) << shown;
    EXPECT_EQ(Tags(User), Strings{"OPEN/B.TXT"});
    ExpectNoHarm();
}

TEST_F(Downloads, TheListOfAllFilesIsPackedBesideTheCallersOwn)
{
    // As a packer, cp turns the list into an "archive" that is still plain text, so an ASCII
    // download shows what it holds. The packer F fails on purpose.
    AddPacker("C", "cp %2 %1");
    AddPacker("F", "false");
    AddFile("OPEN", "A.TXT", "text", {"First", "Second"});
    AddFile("CLOSED", "PLAN.TXT");

    const std::string shown = Run(&TLibrary::DownloadList, "q\rc\ra");
    EXPECT_TRUE(Holds(shown, "Library: OPEN\n"));
    EXPECT_TRUE(Holds(shown, "A.TXT           1K 07/97 First\n                         Second\n\n")) << shown;
    EXPECT_FALSE(Holds(shown, "PLAN.TXT") || Holds(shown, "OTHER") || Exists("home/ann"));
    EXPECT_TRUE(Holds(Run(&TLibrary::DownloadList, "f\r"), "could not be compressed"));

    // The caller already owns a file with the list's name. It must keep its contents, so the
    // directory holds two files until all tags are deleted.
    AddPersonalFile("filelist.bbs");
    Run(&TLibrary::DownloadList, "c\rt");
    EXPECT_EQ(Contents("home/ann/filelist.bbs"), "for Ann");
    EXPECT_EQ(ListDirectory("home/ann").size(), 2u);
    Run(&TLibrary::DeleteAllTagged, "");
    EXPECT_EQ(ListDirectory("home/ann"), Strings{});

    // This mailbox leads out of home/ into a library, and the command must stop before it asks for
    // a compression.
    User.MailBox = "../open";
    EXPECT_FALSE(Holds(Run(&TLibrary::DownloadList, "c\ra"), "compression"));
}

} // namespace
