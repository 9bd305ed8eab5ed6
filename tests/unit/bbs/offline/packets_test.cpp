/*
 * Builds offline packets in four formats and checks their bytes, the messages chosen and the
 * moment at which the last-read pointers move. Download scripts the caller's answers, lets Prescan
 * count and ask, and calls Create only if Prescan agrees. The fixture's compressor leaves the
 * packet's files in out/, where the tests read them, while the archive goes to Ann's home
 * directory. Rules common to all formats are in one typed test; layouts and dialogues have tests
 * of their own.
 */
#include "bbs/offline/ascii.h"
#include "bbs/offline/blue_wave.h"
#include "bbs/offline/point.h"
#include "bbs/offline/qwk.h"
#include "tests/unit/bbs/offline/offline_fixture.h"

namespace {

class OfflinePackets : public OfflineTest {
protected:
    // Yes, the compressor C, and the packet is tagged.
    template <typename Packet>
    void Download(std::string_view keys = "yC\rT")
    {
        // Files of an earlier packet would otherwise be taken for this one's.
        BuildEmptyPath("out");
        Line.Feed(keys);
        Packet packet(Context(), WorkDir);
        if (packet.Prescan())
            packet.Create(Home);
    }

    // Joins all files of the packet, so that a text can be looked for without knowing which file a
    // format keeps it in.
    static std::string AllPacked()
    {
        std::string bytes;
        for (const std::string& name : ListDirectory("out"))
            bytes += Contents("out/" + name);
        return bytes;
    }

    uint32_t StoredPointer(std::string_view key)
    {
        // A second TUser reads the users file again, so this tells what was stored and not what
        // the session's User holds in memory. It gives 0 if the tag is not in the file.
        TUser stored(Cfg.UsersFile);
        stored.GetData("Ann Smith");
        return stored.MsgTag.Read(key) ? stored.MsgTag.LastRead.Value() : 0;
    }

    // An echomail message that has passed through another system. Its control lines are what the
    // formats treat differently: the readers' formats drop them, while point mail keeps the MSGID.
    static inline const TextLines Traveller{"\x01MSGID: 1:2/3 4", "One", "Two", "SEEN-BY: 100/200",
                                            "\x01PATH: 100/200"};
};

template <typename Packet>
class EveryOfflineFormat : public OfflinePackets {
};
using Formats = testing::Types<TQWK, TBlueWave, TAscii, TPoint>;
TYPED_TEST_SUITE(EveryOfflineFormat, Formats);

TYPED_TEST(EveryOfflineFormat, HoldsOnlyWhatIsNewAndMayBeRead)
{
    // SECRET is tagged but closed, and ECHO is open but not tagged, so each is left out for one
    // reason alone. The members need this-> because the base class depends on the template
    // parameter.
    this->Tag({"SECRET", "CHAT"});
    this->Post("SECRET", {"closed area"});
    this->Post("ECHO", {"untagged area"});
    this->Post("CHAT", {"for everybody"});
    this->Post("CHAT", {.Subject = "for Carol", .To = "Carol", .Private = true});
    this->Post("CHAT", {.Subject = "for Ann", .To = "ANN SMITH", .Private = true});
    PutFile("work/stale.txt", "left over");
    // Returns those of the listed texts that are in the packet, in the order of the list, so one
    // comparison checks both what is there and what is not.
    const auto packed = [&] {
        Strings found{"closed area", "About SECRET", "untagged area", "for everybody",
                      "for Carol",   "for Ann",      "left over",     "came later"};
        std::erase_if(found, [&](const auto& text) { return this->AllPacked().find(text) == std::string::npos; });
        return found;
    };

    this->template Download<TypeParam>();
    EXPECT_EQ(packed(), (Strings{"for everybody", "for Ann"}));
    // CHAT holds three messages, but the private one for Carol is not counted. The one for ANN
    // SMITH counts as personal although the case of the name differs.
    EXPECT_TRUE(this->Log.Has(":OLR Prescan: 1 Areas, 2 Messages"));
    EXPECT_TRUE(this->Log.Has("*Packed 2 messages (1 personal)"));

    // This becomes message 4 of CHAT. The first packet moved the pointer past the other three, so
    // only this one is packed.
    this->Post("CHAT", {"came later"});
    this->template Download<TypeParam>();
    EXPECT_EQ(packed(), Strings{"came later"});
    EXPECT_EQ(this->StoredPointer("CHAT"), 4u);
    EXPECT_EQ(ListDirectory(this->Home).size(), 2u) << "the second packet must not replace the first";
}

TEST_F(OfflinePackets, QwkCountsBlocksAndKeepsTheNumberOfALostArea)
{
    // GONE has a tag but no area. It keeps conference number 2, so ECHO stays number 3 and replies
    // still find their area by the place of its tag.
    Tag({"CHAT", "GONE", "ECHO"});
    Post("CHAT", {.Subject = std::string(30, 's'), .Text = {std::string(70, 'a'), std::string(70, 'b')}});
    Post("ECHO", {.To = "Ann Smith", .Text = Traveller});
    Download<TQWK>();

    // The hour comes from LocalTime, so the expected text follows the time zone of the machine.
    // After the 0 come the two messages and then the number of conferences less one: 3 - 1 = 2.
    EXPECT_EQ(Contents("out/CONTROL.DAT"), "Test Board\n \n \nSam Operator\n00000,offline\n" +
                                               Format("07-04-1997,%02d:00:00\n", LocalTime(Noon).tm_hour) +
                                               "ANN SMITH\n \n0\n2\n2\n1\nCHAT\n2\nGONE\n3\nECHO\n"
                                               "WELCOME\nNEWS\nGOODBYE\n");
    EXPECT_EQ(Contents("out/001.NDX"), "\0\0\0\x82\0"s);
    EXPECT_EQ(Contents("out/003.NDX"), "\0\0\x20\x83\0"s);
    EXPECT_EQ(Contents("out/PERSONAL.NDX"), Contents("out/003.NDX"));

    const std::string messages = Contents("out/MESSAGES.DAT");
    // Block 1 is the packet's own header. CHAT's message takes a header and two text blocks, since
    // 2 * (70 + 1) = 142 bytes do not fit in 128. ECHO's takes a header and one, so 1 + 3 + 2 = 6.
    ASSERT_EQ(messages.size(), 6 * 128u);
    // The subject of 30 letters is cut to 24 in its field of 25. The 3 counts the header block as
    // well as the two blocks of text, and the conference number follows the status byte, low byte
    // first.
    EXPECT_EQ(messages.substr(128, 128),
              Format(" 1      12-05-9613:05%-25s%-25s%-45s3     ", "All", "Bob", std::string(24, 's')) +
                  "\xe1\1\0   "s);
    EXPECT_EQ(messages.substr(5 * 128), Format("%-128s", "One\xe3Two\xe3"));
}

TEST_F(OfflinePackets, BlueWaveNumbersAreasByTheirPlace)
{
    // Both areas open to Ann are listed, tagged or not. CHAT has number 2 and ECHO 3, because
    // SECRET keeps its place in the count although it is not listed.
    Tag({"ECHO"});
    Post("ECHO", {});
    Post("ECHO", {.To = "Ann Smith", .Text = Traveller});
    Download<TBlueWave>();
    EXPECT_EQ(ListDirectory(Home), Strings{"offline.fr0"});

    const std::string inf = Contents("out/offline.INF"), fti = Contents("out/offline.fti");
    ASSERT_EQ(inf.size(), 1230 + 2 * 80u);
    EXPECT_EQ((Strings{TextAt(inf, 76), TextAt(inf, 192), TextAt(inf, 235), TextAt(inf, 987), TextAt(inf, 1230)}),
              (Strings{"Ann Smith", "Sam Operator", "Test Board", "offline", "2"}));
    EXPECT_EQ(inf.substr(975, 10), "\1\xce\4\x50\0\x0e\0\xba\0\1"s);
    EXPECT_EQ(NumberAt(inf, 186, 2), 999u);
    EXPECT_EQ(NumberAt(inf, 1230 + 77, 2), 0x60u);
    EXPECT_EQ(NumberAt(inf, 1310 + 77, 2), 0x61u);

    EXPECT_EQ(Contents("out/offline.mix"), "3\0\0\0\0\0\2\0\1\0\0\0\0\0"s);
    // Each text starts with a blank that counts towards its length. The first is 1 + 4 + 2 = 7
    // bytes, so the second starts at offset 7 and is 1 + 5 + 5 = 11 bytes long, which the last
    // fields of its record in the fti file repeat.
    EXPECT_EQ(Contents("out/offline.dat"), " Text\r\n One\r\nTwo\r\n");
    EXPECT_EQ(fti.substr(186 + 144, 34), " 5 Dec 1996 13:05:08\2\0\0\0\0\0\7\0\0\0\x0b\0\0\0"s);
}

TEST_F(OfflinePackets, PlainTextNumbersOnlyTheAreasThatExist)
{
    // Unlike in QWK, the lost area uses up no number: CHAT comes second but is written to 001.TXT.
    // The empty addressee leaves no line for it in the heading.
    Tag({"GONE", "CHAT"});
    Post("CHAT", {.To = "", .Text = Traveller, .Written = {1, 12, 1996, 9, 5}});
    Download<TAscii>();
    EXPECT_EQ(Contents("out/001.TXT"), "\n==============================================\n"
                                       "    Msg. #1 of 1 (About CHAT)\n"
                                       "   Date: 1 December 1996  9:05\n"
                                       "   From: Bob\n"
                                       "Subject: Hello\n"
                                       "----------------------------------------------\nOne\nTwo\n");
}

TEST_F(OfflinePackets, PointMailStartsTheTrailAfresh)
{
    Tag({"ECHO", "CHAT"});
    Post("ECHO", {.Text = Traveller});
    Post("CHAT", {});
    Download<TPoint>();
    EXPECT_EQ(ListDirectory(Home), Strings{Format("%08lX.fr0", StringCrc32("offline"))});

    PACKET packet("out/" + ListDirectory("out").at(0));
    ASSERT_TRUE(packet.Read(1, WholeLines));
    // The SEEN-BY and PATH lines that came with the message are replaced by the board's own
    // address. ECHO goes out under its EchoTag, and CHAT, which has none, under its key.
    EXPECT_EQ(LinesOf(packet.Text),
              (Strings{"AREA:FAR.ECHO", "\x01MSGID: 1:2/3 4", "One", "Two", "SEEN-BY: 999/1", "\x01PATH: 999/1"}));
    ASSERT_TRUE(packet.Read(2, WholeLines));
    EXPECT_EQ(*packet.Text.First(), "AREA:CHAT");
}

TEST_F(OfflinePackets, TheLimitStopsInMidAreaAndTheDateSparesPersonalMail)
{
    Cfg.OfflineMaxMessages = 2;
    Tag({"ECHO", "CHAT"});
    User.MsgTag.Read("ECHO");
    User.MsgTag.OlderMsg = MDATE{6, 12, 1996}.ToTime();
    User.MsgTag.Update();
    Post("ECHO", {"too old"});
    Post("ECHO", {.To = "Ann Smith"});
    // These are messages 3 and 4 of ECHO and message 1 of CHAT. Message 1 of ECHO is too old.
    // Message 2 is just as old but is for Ann, so four are found. The limit of two admits messages
    // 2 and 3, which leaves ECHO's pointer at 3 and CHAT's at 0.
    for (const std::string_view key : {"ECHO", "ECHO", "CHAT"})
        Post(key, {.Written = {6, 12, 1996, 1}});

    Download<TAscii>();
    EXPECT_TRUE(Shows("Total messages found: 4\n\nToo much messages. Only the first 2 will"));
    EXPECT_EQ(AllPacked().find("too old"), std::string::npos);
    EXPECT_EQ(StoredPointer("ECHO"), 3u);
    EXPECT_EQ(StoredPointer("CHAT"), 0u);
}

TEST_F(OfflinePackets, PointersStayUnlessThePacketIsTakenOrTurnedDown)
{
    // FAILS leaves a file but returns an error; IDLE returns success but leaves no file. Neither
    // may count as a finished packet.
    AddPacker("FAILS", "echo half >%1; false");
    AddPacker("IDLE", "true");
    Tag({"CHAT"});
    Post("CHAT", {});

    const auto expectNothingHappened = [&](std::string_view why) {
        EXPECT_EQ(TagOf("CHAT").LastRead + StoredPointer("CHAT"), 0u) << why;
        EXPECT_EQ(ListDirectory(Home), Strings()) << why;
    };
    // The last is a transfer that nobody answers.
    Line.Expect("download the file again").Feed("n");
    // In turn the caller declines the packet, names no compressor, picks the two bad ones, and
    // starts a Zmodem transfer. Only the last gets as far as the question whether to try again,
    // which the script above answers with n.
    for (const std::string_view keys : {"n", "y\r", "yFAILS\r", "yIDLE\r", "yC\rZ"}) {
        Line.Incoming = keys;
        Download<TQWK>("");
        expectNothingHappened(keys);
    }
    EXPECT_TRUE(Shows("NO FILES DOWNLOADED"));
    {
        // The limit holds for this block only, so the download after it can write again.
        const FileSizeLimit fullDisk(200);
        Download<TQWK>("y");
    }
    EXPECT_TRUE(Log.Has("!Unable to write the packet"));
    expectNothingHappened("a full disk");

    // Enter at the download options turns the packet down: the pointer moves on as if the mail had
    // been read, but no file is kept.
    Download<TQWK>("yC\r\r");
    EXPECT_EQ(StoredPointer("CHAT"), 1u);
    EXPECT_EQ(ListDirectory(Home), Strings());
}

TEST_F(OfflinePackets, AHangUpIsNotTakenForEnter)
{
    Tag({"CHAT"});
    Post("CHAT", {});
    // The line drops at the very question where Enter would move the pointer, so the two must be
    // told apart.
    Type("yC\r");
    Download<TQWK>("");
    EXPECT_TRUE(Shows("Choose a download option"));
    EXPECT_EQ(TagOf("CHAT").LastRead, 0u);
    EXPECT_EQ(ListDirectory(Home), Strings());
}

TEST_F(OfflinePackets, WithoutTheTimeAPacketCanOnlyBeTagged)
{
    // truncate makes a file of 30 megabytes without writing the data. Its 91 minutes exceed the 60
    // that the caller has, so Z starts no transfer and T is the only way to take the packet.
    AddPacker("BIG", "truncate -s 30M %1");
    Tag({"CHAT"});
    Post("CHAT", {});
    Download<TQWK>("yBIG\rZn");
    EXPECT_TRUE(Shows("time: 91 minutes.\n\n  T ... Tag"));
    EXPECT_FALSE(Shows("Beginning"));

    Download<TQWK>("yBIG\rT");
    const FILETAG& tag = User.FileTag;
    EXPECT_EQ(Format("%s %s %s %d", tag.Library, tag.Name, tag.Path, tag.DeleteAfter),
              "Offline-Reader offline.QWK home/ann/offline.QWK 1");
}

} // namespace
