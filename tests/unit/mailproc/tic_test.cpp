/*
 * Imports TIC files with the files they describe, and checks the file area, the inbound and what
 * is queued for the links. Arrive writes a sound pair, to which a test adds lines that override
 * it, and Import runs a fresh processor over the inbound with an emptied log. Listed and Queued
 * then read the file base and the flow lists. What stays in the inbound tells the outcome: nothing
 * after success, a .bad file after a refusal, and the .tic itself when it is to be tried again.
 */
#include "mailproc/tic/tic_processor.h"
#include "records/areas/echo_links.h"
#include "records/areas/file_areas.h"
#include "records/files/file_base.h"
#include "records/outbound/flow_list.h"
#include "records/support/clock.h"
#include "records/support/text.h"
#include "tests/unit/mailproc/mail_system.h"

#include <sys/stat.h>

namespace {

// The usual check string for CRC-32 and its checksum.
constexpr std::string_view Payload = "123456789", PayloadCrc = "CBF43926";
// Sunday 9 September 2001, 01:46:40 GMT, as the Path line of the forwarded TIC spells it out.
constexpr time_t TestTime = 1'000'000'000;

class Tics : public MailSystem {
protected:
    Tics()
    {
        // Has the processor refuse senders that are no link of the area; one test turns it off to
        // see such a TIC pass.
        Cfg.SecureMail = 1;
        BuildPath("files");
        // LOCAL has no echo tag, so TOOLS is the area that a TIC can reach, by the tag UTIL.
        for (const auto& [key, tag] : {std::pair("LOCAL", ""), {"TOOLS", "UTIL"}}) {
            TFileData area;
            area.Key = key;
            area.EchoTag = tag;
            area.DownloadPath = "files/";
            EXPECT_TRUE(area.Add());
        }
        Link("2:999/20 2:999/30");
        AddNode("2:999/20", [](NODES& node) { node.TicPassword = "Secret"; });
        AddNode("2:999/30", [](NODES& node) { node.TicPassword = "Other"; });
    }

    // Adds to the links that are there, so a test can call it several times with different marks.
    static void Link(std::string_view addresses, bool passive = false)
    {
        TFilechoLink links;
        links.Load("UTIL");
        links.AddString(addresses);
        links.Passive = passive;
        EXPECT_TRUE(links.Update() && links.Save());
    }

    // A sound TIC and its file. Of two lines with one keyword, the later one holds.
    static void Arrive(std::string_view moreLines = "", std::string_view name = "tool.zip",
                       std::string_view tic = "a.tic")
    {
        PutFile(JoinPath("in", name), Payload);
        // The TIC names its file in capitals while the file on disk has small letters, so the
        // import must find it whatever the case.
        PutFile(JoinPath("in", tic), Format("Area util\r\nFile %s\r\nFrom 2:999/20\r\nCRC %s\r\nPw secret\r\n%s",
                                            strupr(name), PayloadCrc, moreLines));
    }

    void Import()
    {
        // Each call judges its own run: the log starts empty and the processor keeps nothing from
        // the last one.
        Log.Text.clear();
        TTicProcessor processor(Cfg, Log);
        processor.Inbound = "in";
        processor.Import();
    }

    // The contents of what is queued, in its order.
    static Strings Queued(std::string_view flowList)
    {
        Strings contents;
        for (const FlowLine& line : ReadFlowList(flowList).value_or(std::vector<FlowLine>{})) {
            // The TIC was made for this link alone and can go once sent. The file itself lies in
            // the file area and has to stay.
            EXPECT_EQ(line.After, line.Path.ends_with(".tic") ? AfterSending::Delete : AfterSending::Keep);
            contents.push_back(Contents(line.Path));
        }
        return contents;
    }

    static std::string Listed()
    {
        TFileData area;
        area.Read("TOOLS");
        // Puts the count of the area record before the names in the file base, so "1: tool.zip"
        // also shows that the two agree.
        std::string text = Format("%u:", area.ActiveFiles);
        TFileBase base("", "TOOLS");
        for (bool more = base.First(); more; more = base.Next())
            text += Format(" %s", base.Name);
        return text;
    }

    TestClock Clock{TestTime};
};

TEST_F(Tics, AFileIsFiledAndGoesToTheLinksThatLackIt)
{
    // The second address is used towards zone 3, which is why that link's TIC has 3:5/1 as a
    // further Seenby.
    Cfg.Addresses.Add("3:5/1");
    Link("3:5/6.7 <2:999/40 2:999/50");
    Link("2:999/60", true);
    // The bare CR inside Desc must not start a line of its own: "File evil" ends up as text of the
    // description. 2:999/50 is in the Seenby lines and so has the file; 2:999/40 is marked '<',
    // 2:999/60 is passive, and 2:999/20 sent it. That leaves 2:999/30 and 3:5/6.7.
    Arrive(
        "From 2:999/20@net\r\nOrigin 1:2/3\r\nSize 9\r\nDesc  A tool\rFile evil\r\nLdesc more\r\nPath 1:2/3 1 then\r\n"
        "Seenby 2:999/50@net\r\nSeenby 2:999/5");
    Import();

    EXPECT_EQ(ListDirectory("in"), Strings{}) << Log.Text;
    EXPECT_EQ(Contents("files/tool.zip"), Payload);
    TFileBase base("", "TOOLS");
    ASSERT_TRUE(base.Read("tool.zip"));
    EXPECT_EQ(Format("%s|%u|%s|%s", base.Path, base.Size, base.Uploader, base.Headline()),
              "files/tool.zip|9|TIC Processor|A tool");
    EXPECT_EQ(base.UploadDate, FILEDATE::FromTime(TestTime));
    EXPECT_EQ(Listed(), "1: tool.zip");

    const std::string tic =
        "Area UTIL\nOrigin 1:2/3\nFrom 2:999/5\nFile tool.zip\nDesc A tool File evil\nCRC CBF43926\n"
        "Created by Vandrel v2.99.39\nSize 9\nLdesc more\nPath 1:2/3 1 then\n"
        "Path 2:999/5 1000000000 Sun Sep  9 01:46:40 2001 GMT\n"
        "Seenby 2:999/50@net\nSeenby 2:999/5\nSeenby 2:999/30\nSeenby 3:5/6.7\n";
    // Both links get the same TIC up to its end, where each has its own password. 3:5/6.7 has no
    // node record, so its Pw is empty.
    EXPECT_EQ(Queued("out/03e7001e.flo"), (Strings{std::string(Payload), tic + "Pw Other\n"}));
    EXPECT_EQ(Queued("out.003/00050006.pnt/00000007.flo"),
              (Strings{std::string(Payload), tic + "Seenby 3:5/1\nPw \n"}));
    EXPECT_EQ(ListDirectory("out").size(), 2u);
}

TEST_F(Tics, ARefusedTicChangesNothing)
{
    Link(">2:999/70");
    PutFile("secret", Payload);
    // Each line overrides one of the sound TIC. 2:999/30 is a link, but with another password;
    // 2:999/70 is one too, marked '>', and may not send. The names that climb out, hold odd
    // characters or are too long are refused before a file is touched.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Pw wrong", "!Bad password from 2:999/20"},
        {"From 2:999/30@net", "!Bad password"},
        {"From 2:999/99", "!Bad origin node 2:999/99"},
        {"From 2:999/70", "!Bad origin node 2:999/70"},
        {"CRC 1", "!tool.zip bad CRC! (00000001 / CBF43926)"},
        {"Area other", "!Unknown area \"OTHER\" in in/a.tic"},
        {"File absent.zip", "!Unable to read"},
        {"File ../secret", "!Bad file name"},
        {"File ..", "!Bad file name"},
        {"File a!b", "!Bad file name"},
        {"File a\rb", "!Bad file name"},
        {"File a-name-that-is-too-long-for-the-base", "!Bad file name"},
        {"Replaces ../secret", "!Bad file name"},
        {"Replace ..\\secret", "!Bad file name"},
    };
    for (const auto& [line, complaint] : cases) {
        Arrive(line);
        Import();
        EXPECT_TRUE(Log.Has(complaint)) << line << '\n' << Log.Text;
        // The password that came with the TIC must not get into the log.
        EXPECT_FALSE(ContainsNoCase(Log.Text, "wrong"));
        EXPECT_EQ(ListDirectory("in"), (Strings{"a.bad", "tool.zip"})) << line;
        // Otherwise the next refusal would have to take another name, such as a.1.bad.
        RemoveFile("in/a.bad");
    }
    EXPECT_EQ(Listed(), "0:");
    EXPECT_TRUE(ListDirectory("files").empty() && ListDirectory("out").empty() && Exists("secret"));

    // Without the secure setting the same unknown sender gets its file in.
    Cfg.SecureMail = 0;
    Arrive("From 2:999/99");
    Import();
    EXPECT_EQ(Listed(), "1: tool.zip");
}

TEST_F(Tics, WhatIsNoTicIsSetAsideOnce)
{
    // The name my.tickets has ".tic" in it without being a TIC; it is the file that z.tic
    // describes.
    Arrive("", "my.tickets", "z.tic");
    PutFile("in/tool.zip", Payload);
    // Names no area and its file twice, so it is refused. As two.bad is taken, it becomes
    // two.1.bad, and the earlier file is kept.
    PutFile("in/two.tic", Format("File tool.zip\nFile tool.zip\nFrom 2:999/20\nPw secret\nCRC %s\n", PayloadCrc));
    PutFile("in/two.bad", "earlier");
    PutFile("in/x.tic.old", "");
    Import();
    EXPECT_EQ(ListDirectory("in"), (Strings{"tool.zip", "two.1.bad", "two.bad", "x.tic.bad"}));
    EXPECT_EQ(Listed(), "1: my.tickets");
    // What was set aside is not looked at again, so a second run has nothing to say.
    Import();
    EXPECT_EQ(Log.Text, "");
}

TEST_F(Tics, TicsAndFilesAreFoundUnderTheSpareNamesThatALineGaveThem)
{
    // A file whose name is taken arrives with the last character of its extension changed: a.tiA
    // and a.ti0 are TICs just as a.tic is.
    Arrive("", "one.zip", "a.tic");
    Arrive("", "two.zip", "a.tiA");
    Arrive("", "tool.zip", "a.ti0");
    ASSERT_TRUE(RenameFile("in/tool.zip", "in/tool.zi1"));
    // tool.zip and tool.zi0 have the wrong contents, so tool.zi1 must be picked by what it holds.
    // The .tif fits the pattern of a spare TIC name, but holds no TIC and must stay.
    for (const char* path : {"in/tool.zip", "in/tool.zi0", "in/picture.tif"})
        PutFile(path, "Area of a circle\nFile under geometry\n");
    Import();
    EXPECT_EQ(ListDirectory("in"), (Strings{"picture.tif", "tool.zi0", "tool.zip"})) << Log.Text;
    EXPECT_EQ(ListDirectory("files"), (Strings{"one.zip", "tool.zip", "two.zip"}));
    EXPECT_EQ(Contents("files/tool.zip"), Payload);
}

TEST_F(Tics, TheOlderTicComesFirstAndAReplacedFileCountsOnce)
{
    Arrive("Replaces OLD.ZIP", "new.zip", "a.tic");
    Arrive("", "old.zip", "b.tic");
    // By name a.tic would come first. Dated back to 2001, b.tic is the older one, so old.zip is
    // filed before new.zip replaces it.
    File("in/b.tic", OpenMode::Update).SetModified(TestTime);
    Import();
    EXPECT_TRUE(Log.Has("*Replaces: files/old.zip")) << Log.Text;
    EXPECT_EQ(Listed(), "1: new.zip");

    // The file replaces itself under another spelling, and must neither vanish nor be counted
    // twice.
    Arrive("Replaces NEW.zip", "new.zip");
    Import();
    EXPECT_EQ(Listed(), "1: new.zip");
    EXPECT_EQ(ListDirectory("files"), Strings{"new.zip"});
    EXPECT_NE(Queued("out/03e7001e.flo").back().find("\nReplaces NEW.zip\n"), std::string::npos)
        << "a link keeps it as it came";
    EXPECT_EQ(ListDirectory("out").size(), 4u) << "three TICs of one second, and their flow list";
}

TEST_F(Tics, AFailedCopyKeepsBothFiles)
{
    PutFile("files/tool.zip", "old");
    Arrive();
    // Writing stops after 4 bytes, so the copy of the 9 fails part of the way. The file already in
    // the area must not have been given up by then.
    const FileSizeLimit full(4);
    Import();
    EXPECT_EQ(Contents("files/tool.zip"), "old");
    EXPECT_EQ(ListDirectory("in"), (Strings{"a.bad", "tool.zip"}));
}

TEST_F(Tics, ALinkThatCouldNotBeServedIsServedLater)
{
    Link("3:5/6");
    // A plain file stands where the outbound directory of zone 3 would have to be made.
    PutFile("out.003", "in the way");
    Arrive();
    Import();
    EXPECT_TRUE(Log.Has("!Unable to queue tool.zip for 3:5/6")) << Log.Text;
    EXPECT_EQ(ListDirectory("in"), (Strings{"a.tic", "tool.zip"}));

    RemoveFile("out.003");
    Import();
    EXPECT_EQ(ListDirectory("in"), Strings{});
    // Two entries, the file and its TIC: the link that was served the first time is not served
    // again.
    EXPECT_EQ(Queued("out/03e7001e.flo").size(), 2u);
    EXPECT_EQ(Queued("out.003/00050006.flo").size(), 2u);
    EXPECT_EQ(Listed(), "1: tool.zip");
}

TEST_F(Tics, ATicWaitsWhileALineIsReceivingItOrItsFile)
{
    Arrive();
    for (const char* path : {"in/a.tic", "in/tool.zip"}) {
        // Holds the lock for one round, as a line does while it receives the file. The TIC must
        // wait without being marked bad, whichever of the two is locked.
        const FileLock arriving = File(path, OpenMode::Read).Lock();
        Import();
        EXPECT_EQ(ListDirectory("in"), (Strings{"a.tic", "tool.zip"})) << path;
    }
    Import();
    EXPECT_EQ(Listed(), "1: tool.zip");
}

TEST_F(Tics, ATicThatCannotLeaveIsTriedOnce)
{
    Arrive("CRC 0");
    // Without the right to write in the directory, the TIC with the wrong CRC cannot be renamed to
    // .bad.
    chmod("in", S_IRUSR | S_IXUSR);
    Import();
    // Put back before the check, so that the directory can be cleared whatever the outcome.
    chmod("in", S_IRWXU);
    // The complaint is the last line of the log: the import did not go on to take up the same TIC
    // once more.
    EXPECT_TRUE(Log.Text.ends_with("!Unable to rename in/a.tic\n")) << Log.Text;
}

} // namespace
