/*
 * Sends requests to the area robots as netmail and checks the replies, the links and the node
 * record that come of them. Ask writes the request, exports the netmail and collects the replies
 * from the requester's packet, which it then removes; Answer cuts a single reply down to its
 * report. LinksOf and Record read the stored result, so a test sees both what the robot says and
 * what it did. The later tests call the area manager directly, for AREAS.BBS and for rescans.
 */
#include "mailproc/robots/area_manager.h"
#include "records/areas/file_areas.h"
#include "records/config/packer.h"
#include "records/support/text.h"
#include "tests/unit/mailproc/mail_system.h"

namespace {

// The packet name is the address in hex: 999 is 03e7 and 20 is 0014.
constexpr std::string_view Node = "2:999/20", NodePacket = "out/03e70014.out";

// The lines that a reader sees, with '|' behind each.
std::string Body(const Mail& mail)
{
    // The tearline must be there, and is cut out together with the blank line before it: a body
    // that ends in "out.", a blank line and the tearline is left as "out.|".
    std::string body;
    for (const std::string& line : mail.Text)
        body += IsKludge(line) ? "" : line + '|';
    EXPECT_TRUE(strdel("|--- Vandrel v2.99.39|", body)) << body;
    return body;
}

class Robots : public MailSystem {
protected:
    Robots()
    {
        // Stored in mixed case, while Ask sends SECRET by default: the robots do not mind the
        // case.
        AddNode(Node, [](NODES& node) { node.AreaMgrPassword = "Secret"; });
        AddArea("ONE", "2:999/30");
        AddArea("TWO", "");
        AddArea("", "");
    }

    // What the requester then finds in its netmail packet.
    std::vector<Mail> Ask(std::string_view text, std::string_view robot = "areafix",
                          std::string_view subject = "SECRET", std::string_view from = Node,
                          std::string_view packet = NodePacket)
    {
        Mail request = MakeMail(from, "2:999/5", text);
        request.To = robot;
        request.Subject = subject;
        // In a file attach the subject is a list of files. The request is one, so that a reply
        // which took over the flag would show.
        request.FileAttach = true;
        Write(SpecialArea::NetMail, request);
        Processor.ExportNetMail();
        auto replies = PacketMail(packet);
        // The next request in a test must find its own replies and not these as well.
        RemoveFile(packet);
        return replies;
    }

    // The lines of the one reply, behind its heading.
    std::string Answer(std::string_view text, std::string_view robot = "areafix")
    {
        // Another number of replies comes back as text such as "<2 replies>", so the comparison
        // fails and says why.
        const auto replies = Ask(text, robot);
        if (replies.size() != 1)
            return Format("<%u replies>", replies.size());
        const std::string body = Body(replies[0]);
        // The heading ends with a blank line, which shows as the first "||"; the report begins
        // behind it.
        return body.substr(body.find("||") + 2);
    }

    // Takes the links as their common base, so echomail and file links go through the same loop.
    // Each address is followed by a space, the last one too, and a passive link is marked before
    // it.
    static std::string LinksOf(AreaLinks links, std::string_view tag)
    {
        std::string text;
        for (bool more = links.Load(tag); more; more = links.Next())
            text += links.Address() + (links.Passive ? "(passive) " : " ");
        return text;
    }

    // Reads the stored record afresh each time, since the robot changes the stored one and not a
    // copy held here.
    NODES Record()
    {
        TNodes node(Cfg.NodelistPath);
        node.Read(Node);
        return node;
    }

    // Shares the configuration and the log with the fixture, so a setting that a test changes
    // later still holds for its calls.
    TAreaManager Manager{Cfg, Log};
};

TEST_F(Robots, AreafixChangesLinksAndReportsEachLine)
{
    // The kludge, the blank line and the tearline are no commands. A tag needs no '+', may have
    // blanks before it, and ends at the first space, so "ONE more words" asks for ONE again. A
    // bare '+' names an area with no tag, and must not find the one that the fixture added.
    const auto replies = Ask("\1PID: x|+one|ONE more words||  two|+|none|-ghost|%rescan|%what|---");
    ASSERT_EQ(Subjects(replies), "EchoMail changes report");
    EXPECT_EQ(Format("%s>%s", replies[0].From, replies[0].To), "Area Manager>Ann");
    EXPECT_EQ(Body(replies[0]), "Following is a summary from 2:999/5 of changes in Echomail topology:||"
                                "Area ONE has been added.|Area ONE already linked.|Area TWO has been added.|"
                                "Area  not found.|Area NONE not found.|Area GHOST never linked.|"
                                "Command %RESCAN is for the Sysop to carry out: ask him.|"
                                "Command %WHAT is not known here, and was not carried out.|");
    EXPECT_EQ(LinksOf(TEchoLink(), "ONE"), "2:999/20 2:999/30 ");
    EXPECT_EQ(ListDirectory("out"), Strings{}) << "a reply's subject is no list of files";
    // A second export must neither answer the request again nor take the reply for a new one: the
    // two messages stay two.
    Processor.ExportNetMail();
    EXPECT_EQ(In(SpecialArea::NetMail).size(), 2u);

    // The area commands with '%' work on what is linked when their turn comes. TWO has just gone,
    // so ONE alone turns passive.
    EXPECT_EQ(Answer("-two|%PASSIVE|%passive"),
              "Area TWO has been removed.|Area ONE is now passive.|Area ONE already passive.|");
    EXPECT_EQ(LinksOf(TEchoLink(), "ONE"), "2:999/20(passive) 2:999/30 ");
    EXPECT_EQ(Answer("%active|%-All"), "Area ONE is now active.|Area ONE has been removed.|");
    EXPECT_EQ(LinksOf(TEchoLink(), "ONE"), "2:999/30 ");
    EXPECT_EQ(Answer("%-all|%passive"), "Command %-ALL found no area linked to you.|"
                                        "Command %PASSIVE found no area linked to you.|");
    EXPECT_EQ(Answer(""), "Your request held no command.|");
    // A request for a list and nothing else gets the list without a report of changes.
    EXPECT_EQ(Subjects(Ask("%list")), "List of available echomail areas");
}

TEST_F(Robots, OnlyARecordsOwnPasswordAuthorises)
{
    AddNode("2:999/21", [](NODES&) {});
    // In turn: a wrong password, an empty one, the node's password from its point, a node whose
    // record has no password, and a node with no record. An empty subject must not match an empty
    // password.
    const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
        {Node, "wrong secret", NodePacket},   {Node, "", NodePacket},
        {"2:999/20.1", "secret", NodePacket}, {"2:999/21", "", "out/03e70015.out"},
        {"2:999/22", "", "out/03e70016.out"},
    };
    for (const auto& [from, subject, packet] : cases) {
        for (const std::string_view robot : {"areafix", "raid"}) {
            const auto replies = Ask("+ONE|%sessionpwd mine|%list", robot, subject, from, packet);
            // The request holds three commands, yet one refusal is the whole answer, with no list
            // behind it.
            ASSERT_EQ(replies.size(), 1u) << from;
            EXPECT_EQ(Body(replies[0]), Format("|Node %s isn't authorized to use %s at 2:999/5||", from, robot));
        }
    }
    EXPECT_EQ(LinksOf(TEchoLink(), "ONE"), "2:999/30 ");
    EXPECT_EQ(Record().SessionPassword, "");
}

TEST_F(Robots, ListsAndHelpFollowTheReportInTheirOrder)
{
    // The line of 95 characters is one too long and is broken after 94.
    PutFile("afxhelp.txt", "first\r\n\r\n" + std::string(95, 'x') + "\nlast");
    // The lists are asked for in another order than they come in, and before the line that adds
    // ONE. They are made after the changes, so ONE is already linked in them. The -L behind the
    // password asks for the list of available areas.
    const auto replies = Ask("%help|%unlinked|%linked|one", "AreaMgr", "secret -L");
    ASSERT_EQ(Subjects(replies), "EchoMail changes report List of available echomail areas "
                                 "List of linked echomail areas List of unlinked echomail areas Areafix help");
    const std::string one = Format("%-31s|", "ONE"), two = Format("%-31s|", "TWO");
    EXPECT_EQ(Body(replies[1]), "Area(s) available to 2:999/20:||" + one + two + "|2 available area(s).|");
    EXPECT_EQ(Body(replies[2]), "2:999/20 is now linked to the following area(s):||" + one + "|1 linked area(s).|");
    EXPECT_EQ(Body(replies[3]), "Area(s) not linked to 2:999/20:||" + two + "|1 unlinked area(s).|");
    EXPECT_EQ(Body(replies[4]), "first||" + std::string(94, 'x') + "|x|last|");
    // Dereferences what it finds, so each reply compared here must have a MSGID.
    const auto idOf = [](const Mail& mail) {
        return *std::ranges::find_if(mail.Text, [](auto& l) { return IsKludge(l, "MSGID"); });
    };
    EXPECT_NE(idOf(replies[0]), idOf(replies[1]));
}

TEST_F(Robots, ANodeSetsItsPasswordsAndItsCompressor)
{
    // The order is area manager, session, outbound packet, inbound packet; an empty password
    // leaves nothing between its slashes.
    const auto passwords = [&] {
        const NODES node = Record();
        return Format("%s/%s/%s/%s", node.AreaMgrPassword, node.SessionPassword, node.OutPacketPassword,
                      node.InPacketPassword);
    };
    EXPECT_EQ(Answer("%sessionpwd call|%inpktpwd down|%outpktpwd up|%pwd"),
              "Your session password has been changed.|Your inbound packet password has been changed.|"
              "Your outbound packet password has been changed.|"
              "Command %PWD needs an argument, and was not carried out.|");
    EXPECT_EQ(passwords(), "Secret/call/down/up");

    TPacker packer;
    packer.Key = "Z";
    packer.Display = "Zip";
    packer.Linux = 1;
    ASSERT_TRUE(packer.Add());
    EXPECT_EQ(Answer("%packer NOSUCH"), "The compressor NOSUCH was not found.|");
    EXPECT_EQ(Answer("%packer z", "raid"), "Command %PACKER is not known here, and was not carried out.|");
    // The unknown key before and the missing argument behind do not undo the change between them.
    EXPECT_EQ(Answer("%packer q|%packer z|%packer"), "The compressor Q was not found.|Compressor set to Zip (Z).|"
                                                     "Command %PACKER needs an argument, and was not carried out.|");
    // Kept as the node typed it, although the key in the packer record is "Z".
    EXPECT_EQ(Record().Compressor, "z");

    // Without an argument %pktpwd clears both packet passwords, while %sessionpwd is refused. The
    // new robot password comes last: from here on the default subject of Ask would no longer be
    // accepted.
    const std::string answer = Answer("%pktpwd|%sessionpwd|%pwd fresh", "raid");
    EXPECT_EQ(answer, "Your packet passwords have been cleared.|"
                      "Command %SESSIONPWD needs an argument, and was not carried out.|"
                      "Your AreaMgr password has been changed.|");
    EXPECT_EQ(passwords(), "fresh/call//");
    // The log tells of the change but must not give the password away.
    EXPECT_FALSE(Log.Has("fresh"));
}

TEST_F(Robots, RaidKnowsOnlyFileEchoes)
{
    // The area without a tag is no file echo: it may neither be linked by a bare '+' nor be
    // listed. ONE does exist, but as an echomail area, so this robot does not find it.
    for (const std::string_view tag : {"", "Util"}) {
        TFileData area;
        area.Key = Format("F%s", tag);
        area.EchoTag = tag;
        area.Display = "Tools";
        ASSERT_TRUE(area.Add());
    }
    EXPECT_EQ(Answer("+util|+one|+|%passive", "RAID"),
              "Area UTIL has been added.|Area ONE not found.|Area  not found.|Area UTIL is now passive.|");
    EXPECT_EQ(LinksOf(TFilechoLink(), "UTIL"), "2:999/20(passive) ");

    const auto replies = Ask("%list|%help", "raid");
    ASSERT_EQ(Subjects(replies), "List of available file areas Raid help");
    EXPECT_EQ(replies[0].From, "File Area Manager");
    // The list shows the tag as it is stored, the report in capitals.
    EXPECT_EQ(Body(replies[0]), Format("Area(s) available to 2:999/20:||%-31sTools||1 available area(s).|", "Util"));
    EXPECT_EQ(Body(replies[1]), "|No help file available. Contact the Sysop.||");
}

TEST_F(Robots, ALinkThatCannotBeStoredIsNotReportedAsMade)
{
    // A directory in the place of the link file makes every attempt to store a link fail.
    RemoveFile("echolink.dat");
    BuildPath("echolink.dat");
    EXPECT_EQ(Answer("+two"), "Area TWO could not be changed. Contact the Sysop.|");
}

TEST_F(Robots, ARequestForAnotherSystemIsPassedOn)
{
    // The robot's name alone is not enough: the mail is for 2:999/21, so it goes into that node's
    // packet with its subject untouched, and no link changes here.
    Mail request = MakeMail(Node, "2:999/21", "+ONE");
    request.To = "Areafix";
    request.Subject = "secret";
    Write(SpecialArea::NetMail, request);
    Processor.ExportNetMail();
    EXPECT_EQ(Subjects(PacketMail("out/03e70015.out")), "secret");
    EXPECT_EQ(LinksOf(TEchoLink(), "ONE"), "2:999/30 ");
}

TEST_F(Robots, AreasBbsKeepsTheAreasThatStandOnlyThere)
{
    Cfg.SystemName = "Board";
    Cfg.SysopName = "Sue";
    Cfg.AreasBbs = "areas.bbs";
    Cfg.UpdateAreasBbs = 1;
    AddArea("THRU", "2:999/30 40", StorageType::PassThrough);
    AddArea("HUD", "", StorageType::Hudson);
    // ONE is an area of the board, so its old line gives way to a fresh one. ONLY stands in no
    // area record, and its line is carried over as it is.
    PutFile("areas.bbs", "title\r\n$old one 2:1/1\r\n$msg/only ONLY 2:1/2\r\n");
    // Links the node to TWO first, so the new list has to show a link that was made after the
    // fixture.
    Ask("+two");
    EXPECT_TRUE(Manager.UpdateAreasBBS());
    EXPECT_EQ(
        Contents("areas.bbs"),
        Format("Board ! Sue\n;\n!%-30s %-30s 2:999/30\n!%-30s %-30s 2:999/20\n %-30s 2:999/30 2:999/40\n%-30s %-30s\n"
               "$msg/only ONLY 2:1/2\n;\n",
               "msg/one", "ONE", "msg/two", "TWO", "THRU", "1", "HUD"));
}

TEST_F(Robots, AreasBbsThatCannotBeWrittenIsLoggedWithItsReason)
{
    Cfg.UpdateAreasBbs = 1;
    AddArea("ONE", "2:999/30");
    // One path lacks its directory, the other is a directory itself. The log must tell these
    // reasons apart.
    const std::pair<const char*, const char*> cases[] = {
        {"gone/areas.bbs", "gone/areas.bbs: No such file or directory"},
        {"old", "old: the file there cannot be read"},
    };
    ASSERT_TRUE(BuildPath("old/"));
    for (const auto& [name, reason] : cases) {
        Cfg.AreasBbs = name;
        EXPECT_FALSE(Manager.UpdateAreasBBS()) << name;
        EXPECT_TRUE(Log.Has(reason)) << name;
    }
}

TEST_F(Robots, ARescanSendsEveryMessageAgain)
{
    Cfg.ReplaceTearline = 1;
    Cfg.Tearline = "Ours %1";
    const std::string origin = " * Origin: " + std::string(90, 'o') + " (2:999/5)";
    // Two lines look like a tearline and the origin is overlong: the last of the two is replaced,
    // the quoted one stays, and the origin must arrive uncut.
    Mail local = MakeMail("2:999/5", "", "--- quoted|--- editor|" + origin);
    // Marked as sent, which a rescan has to disregard.
    local.Local = local.Sent = true;
    Write(Area("ONE"), local);
    // The receiver, 999/20, is in the SEEN-BY already. For a usual export that would mean it has
    // the message; a rescan sends it nonetheless.
    Write(Area("ONE"), MakeMail("2:999/30", "", "--- theirs|SEEN-BY: 100/1 200/5.1 7 999/20|\1PATH: 999/30"));

    Manager.Rescan("one", Node);
    // An unknown area adds nothing, so the packet holds just the two messages of ONE.
    Manager.Rescan("none", Node);
    const auto sent = PacketMail("out/03e70014.xpr");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Text,
              (Strings{"AREA:ONE", "--- quoted", "--- Ours 2.99.39", origin, "SEEN-BY: 999/5 20", "\1PATH: 999/5"}));
    // A message from elsewhere keeps its tearline. The point 200/5.1 is dropped from the SEEN-BY
    // while the 7 behind it still becomes 200/7, 999/20 is not listed twice, and our node joins
    // the PATH.
    EXPECT_EQ(sent[1].Text, (Strings{"AREA:ONE", "--- theirs", "SEEN-BY: 100/1 200/7 999/5 20", "\1PATH: 999/30 5"}));

    Manager.Rescan("ONE", "3:5/6.7");
    Manager.Rescan("ONE", "3:5/6.7");
    // The second rescan adds to the packet of the first: two messages each time make four.
    EXPECT_EQ(PacketMail("out.003/00050006.pnt/00000007.xpr").size(), 4u);
}

} // namespace
