/*
 * Feeds reply packets to the import and checks what reaches the message areas and what becomes of
 * the archive. Helpers build QWK and Blue Wave records byte by byte, and point mail is written
 * through PACKET. Import puts a dummy archive into Ann's home directory, and the fixture's
 * unpacker then supplies whatever the test laid out in in/. An archive whose replies are stored is
 * removed, while one with a reply that could not be stored, or one that does not unpack, is kept
 * as replies.bad.
 */
#include "bbs/offline/qwk_format.h"
#include "bbs/offline/reply_upload.h"
#include "msgbase/packet.h"
#include "tests/unit/bbs/offline/offline_fixture.h"

#include <unistd.h>

namespace {

const std::string QwkStart(128, ' '), UplStart(256, '\0');

std::string QwkReply(int conference, std::string_view text, std::string_view date = "12-31-99", int blocks = 0)
{
    // Rounds up to whole blocks: 130 bytes give (130 + 127) / 128 = 2, and the header makes the
    // count 3. A value other than 0 for blocks replaces that count, which lets a test state a
    // false one.
    const size_t textBlocks = (text.size() + 127) / 128;
    return Format(" %-7d%s10:20%-25s%-25s%-45s%-12d", conference, date, "Bob", "Sam Operator", "Re: Hello",
                  blocks != 0 ? blocks : 1 + textBlocks) +
           std::string(text) + std::string(textBlocks * 128 - text.size(), ' ');
}

std::string UplReply(std::string_view area, std::string_view textFile)
{
    // Fields sit at fixed offsets in a record of 320 bytes, and the zeros around them end each
    // text.
    std::string record(320, '\0');
    for (const auto& [at, text] : {std::pair<size_t, std::string_view>{0, "ann smith"},
                                   {36, "Bob"},
                                   {72, "Re: Hello"},
                                   {164, textFile},
                                   {177, area}})
        record.replace(at, text.size(), text);
    return record;
}

class OfflineReplies : public OfflineTest {
protected:
    void Import()
    {
        PutFile("home/ann/OFFLINE.REP", "archive");
        ImportReplies(Context(), WorkDir, Home);
    }

    Strings TextOf(std::string_view key, uint32_t number)
    {
        // The base stays open in Stored at the message just read, so a test can check its other
        // fields until the next call replaces it.
        Stored = Base(key);
        EXPECT_TRUE(Stored->Read(number, WholeLines)) << Log.Text;
        return LinesOf(Stored->Text);
    }

    std::unique_ptr<TMsgBase> Stored;
};

TEST(QwkReplies, LongLinesBreakBehindABlankAndAnEmptyCountHasNoText)
{
    // With its blank the first word fills 120 characters, and the line breaks right after it. Both
    // the QWK line end and CR LF end a line. The count of -3 gives a reply without text, and the
    // scrap at the end, too short for a header, gives none. The date is month first: 01-02-05 is 2
    // January.
    const std::string start = std::string(119, 'a') + ' ', rest(20, 'b');
    const auto replies = ParseQwkReplies(QwkStart + QwkReply(1, "", "01-02-05", -3) +
                                         QwkReply(2, start + rest + "\xe3x\r\ny") + "a scrap");
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].Header.Written, (MDATE{2, 1, 2005, 10, 20}));
    EXPECT_EQ(LinesOf(replies[0].Text.value()), Strings());
    EXPECT_EQ(LinesOf(replies[1].Text.value()), (Strings{start, rest, "x", "y"}));
}

TEST_F(OfflineReplies, QwkRepliesGoUnderTheCallersNameWithTheirOwnIds)
{
    Tag({"CHAT", "ECHO"});
    // Lines that start with the control character are dropped, so a packet cannot name another
    // sender. Within a line only the character itself goes, and the words stay. 31 February is no
    // date, so that reply gets the clock's.
    PutFile("in/OFFLINE.MSG", QwkStart + QwkReply(1, "\1From: Sam\xe3\1SENDER: Sam\xe3Hi \1From: Sam\xe3") +
                                  QwkReply(2, "One", "02-31-97") + QwkReply(2, "Two"));
    Import();

    EXPECT_EQ(TextOf("CHAT", 1), Strings{"Hi From: Sam"});
    EXPECT_EQ(Stored->From, "Ann Smith");
    EXPECT_EQ(Stored->Written, (MDATE{31, 12, 1999, 10, 20}));

    // Message 2 is read first so that Stored ends up at message 1, the one with the impossible
    // date, whose month is checked below.
    const Strings second = TextOf("ECHO", 2), first = TextOf("ECHO", 1);
    // The id is new each time, so its eight digits are taken from the text itself, from position
    // 16 on, behind the address. That two ids differ is checked separately.
    EXPECT_EQ(first, (Strings{"\1MSGID: 2:999/1 " + first.at(0).substr(16, 8), "\1PID: Vandrel/LINUX", "One", "",
                              "--- Vandrel v2.99.39", " * Origin: Test Board (2:999/1)"}));
    EXPECT_NE(first.at(0), second.at(0));
    EXPECT_EQ(Stored->Written.Month, 7);

    TMsgData area;
    area.Read("ECHO");
    EXPECT_EQ(area.ActiveMsgs, 2u);
    EXPECT_TRUE(Shows("CONFIRMED: MESSAGE #2 WRITTEN"));
    EXPECT_EQ(ListDirectory(Home), Strings());
}

TEST_F(OfflineReplies, EachReplyThatIsNotStoredIsReported)
{
    AddArea("NEWS", [](MESSAGE& area) { area.WriteLevel = 100; });
    AddArea("CLUB", [](MESSAGE& area) { area.WriteFlags = 4; });
    AddArea("BROKEN", [](MESSAGE& area) { area.Path = "nowhere/broken"; });
    Tag({"SECRET", "NEWS", "CLUB", "BROKEN", "CHAT"});
    std::string packet = QwkStart;
    // The tags number SECRET to CHAT from 1 to 5. Areas 1 to 4 refuse the reply or cannot be
    // opened, and 0, 6 and -1 belong to no tag. With the reply to CHAT, whose block count runs
    // past the end of the file, that makes eight reports.
    for (const int conference : {0, 1, 2, 3, 4, 6, -1})
        packet += QwkReply(conference, "Text");
    PutFile("in/offline.msg", packet + QwkReply(5, "Cut", "12-31-99", 999999));
    Import();

    for (const std::string_view key : {"SECRET", "NEWS", "CLUB", "CHAT"})
        EXPECT_EQ(Base(key)->Number(), 0u) << key;
    EXPECT_FALSE(Shows("CONFIRMED"));
    const std::string shown = Shown();
    EXPECT_EQ(std::ranges::count(SplitWords(shown), "stored:"), 8);
    EXPECT_TRUE(Log.Has("messages (level)") && Log.Has("messages (flags)") && Log.Has("!Unknown Forum 6, Skipping"));
    EXPECT_EQ(ListDirectory(Home), Strings{"replies.bad"});
}

TEST_F(OfflineReplies, BlueWaveTextsAreFoundInAnyCaseButOnlyInTheArchive)
{
    const std::string longLine = std::string(120, 'a') + " " + std::string(120, 'b');
    PutFile("in/00001.txt", longLine + "\r\n\r\nbare\rend");
    // Both links lead out of the work directory to a file whose text must never become a message,
    // whether named in a reply or found as a mail packet. The unpacker keeps them as links.
    ASSERT_EQ(symlink(AbsolutePath("secret").c_str(), "in/link.txt"), 0);
    ASSERT_EQ(symlink(AbsolutePath("secret").c_str(), "in/link.pkt"), 0);
    // The first two replies name a text outside the archive and are not stored. The third finds
    // its area and its file although the case differs, and becomes message 1. The 100 bytes at the
    // end are less than a record.
    PutFile("in/offline.upl", UplStart + UplReply("CHAT", "../secret") + UplReply("CHAT", "link.txt") +
                                  UplReply("chat", "00001.TXT") + std::string(100, 'x'));
    Import();

    EXPECT_EQ(TextOf("CHAT", 1), (Strings{longLine, "", "bare", "end"}));
    EXPECT_EQ(Stored->From, "ann smith");
    EXPECT_EQ(Stored->Number(), 1u);
    EXPECT_EQ(Contents("secret"), "TOP SECRET");
}

TEST_F(OfflineReplies, PointRepliesFindTheirAreaByTag)
{
    {
        // The inner block closes the packet before the import reads it. ECHO is reached by its
        // EchoTag in any case but not by its key, and CHAT, which has no tag, by its key. A
        // message without an AREA line is not stored in either.
        PACKET packet("in/reply.pkt");
        for (const std::string tag : {"AREA:far.echo", "AREA:ECHO", "netmail", "AREA:CHAT"}) {
            packet.From = "Somebody Else";
            EXPECT_TRUE(packet.Add({tag, "Text", "SEEN-BY: 1/2", "\1PATH: 1/2"}));
        }
    }
    Import();
    EXPECT_EQ(TextOf("CHAT", 1), Strings{"Text"});
    EXPECT_EQ(Stored->From, "Ann Smith");
    EXPECT_EQ(Base("ECHO")->Number(), 1u);
}

TEST_F(OfflineReplies, TaggedFilesAndLeftOverDownloadsAreNeverTaken)
{
    PutFile("in/offline.upl", UplStart + UplReply("CHAT", "1.txt"));
    PutFile("in/1.txt", "Text");
    // The first name is what a point packet gets, the other two are held by file tags. One tag is
    // set on the session's User and one through a second record, which has to be written to the
    // users file to count.
    const Strings waiting{Format("%08lX.fr0", StringCrc32("offline")), "offline.mo0", "offline.new"};
    TUser elsewhere(Cfg.UsersFile);
    elsewhere.GetData("Ann Smith");
    for (const auto& [user, name] : {std::pair(&User, waiting[1]), std::pair(&elsewhere, waiting[2])}) {
        user->FileTag.Path = JoinPath(Home, name);
        user->FileTag.Add();
    }
    ASSERT_TRUE(elsewhere.Update());
    for (const std::string& name : waiting)
        PutFile(JoinPath(Home, name), "archive");

    Import();
    EXPECT_EQ(Base("CHAT")->Number(), 1u);
    EXPECT_EQ(ListDirectory(Home), waiting);
}

TEST_F(OfflineReplies, AnArchiveThatDoesNotUnpackIsKeptOutOfTheWay)
{
    // Nothing lies in in/, so the unpack command fails.
    Import();
    EXPECT_TRUE(Log.Has("!  Command returned error"));
    EXPECT_EQ(Contents("home/ann/replies.bad"), "archive");

    // With the archive renamed, the second import finds none waiting and asks for an upload
    // instead.
    Type("\r");
    ImportReplies(Context(), WorkDir, Home);
    EXPECT_TRUE(Shows("To start uploading offline.REP"));
}

class OfflineCall : public ScriptedCall {};

TEST_F(OfflineCall, AnUnsafeMailBoxIsRefused)
{
    // The mail box becomes part of a path, so one that leads upwards must end the command before
    // it asks for a file.
    AddUser("Ann Smith", [](USER& user) { user.MailBox = ".."; });
    PutMenu("main", {Item("U", MenuCommand::UploadReplies)});
    Call(AnnLogsIn + "U");
    EXPECT_TRUE(Log.Has("!Path Error"));
    EXPECT_FALSE(Shows("To start uploading"));
}

} // namespace
