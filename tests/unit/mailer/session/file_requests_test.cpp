/*
 * Checks the answering of file requests, from the request lists through the lookup to the report
 * packet. TakeRequests reads the names, RequestsAllowedNow consults the events, and RequestServer
 * finds the files and passes them to a callback. The callback records path and name in place of a
 * real transfer. Serve also collects the lines that WriteReport later writes out, so the requests
 * have to be served first.
 */
#include "mailer/session/file_requests.h"
#include "msgbase/packet.h"
#include "records/areas/file_areas.h"
#include "records/files/file_base.h"
#include "records/nodes/ok_file.h"
#include "tests/unit/mailer/session/call_fixture.h"

namespace {

struct Requests : CallTest {
    // Sets just the one level the caller points at, so a test can close an area to downloads or
    // hide it altogether.
    static void AddArea(std::string_view key, le16 FILES::*level, uint16_t value)
    {
        TFileData area;
        area.Key = key;
        area.DownloadPath = "files/";
        area.*level = value;
        ASSERT_TRUE(area.Add());
    }

    // An empty path means that the file lies in the download directory of its area.
    static void AddFile(std::string_view area, std::string_view name, std::string_view path, bool unlisted = false)
    {
        TFileBase base(".", area);
        base.Area = area;
        base.Name = name;
        base.Path = path;
        base.Unlisted = unlisted;
        base.Description = {"About it", "and more"};
        ASSERT_TRUE(base.Add());
    }

    Strings Sent;
    bool LineWorks = true;
    // The callback reads LineWorks at the time of each send, so a test can break the line between
    // two requests.
    RequestServer Server{Cfg, [this](std::string_view path, std::string_view name) {
                             Sent.push_back(Format("%s as %s", path, name));
                             return LineWorks;
                         }};
};

TEST_F(Requests, OnlyNamesThatEndInReqAreListsAndBlankLinesAskForNothing)
{
    // Blank lines, lines of spaces and a lone 0x1A yield no request. A list is deleted once it has
    // been read.
    PutFile("in/a.REQ", "one.zip\r\n\r\n  \n\x1a\ntwo.*");
    PutFile("in.req/b.request", "three");
    // Only the end of the file name counts: the .req in the directory name does not make b.request
    // a list, and a list that does not exist adds nothing.
    EXPECT_EQ(TakeRequests({"in/a.REQ", "in.req/b.request", "missing.req"}), (Strings{"one.zip", "two.*"}));
    EXPECT_FALSE(Exists("in/a.REQ"));
    EXPECT_TRUE(Exists("in.req/b.request"));
}

TEST_F(Requests, OnlyARunningEventCanForbidThem)
{
    AddEvent(&EVENT::AllowRequests, 0, false);
    EXPECT_TRUE(RequestsAllowedNow(Cfg));
    AddEvent(&EVENT::AllowRequests, 0);
    EXPECT_FALSE(RequestsAllowedNow(Cfg));
    AddEvent(&EVENT::AllowRequests, 1);
    EXPECT_TRUE(RequestsAllowedNow(Cfg));
}

TEST_F(Requests, BringWhatANewUserCouldDownloadAndAReport)
{
    // Level 10 reaches an area that asks for 10 but not one that asks for 11. So a.zip, which is
    // in two areas, has to come from "open".
    Cfg.NewUserLevel = 10;
    AddArea("open", &FILES::DownloadLevel, 10);
    AddArea("members", &FILES::DownloadLevel, 11);
    AddArea("hidden", &FILES::Level, 11);
    PutFile("files/a.zip", "12345");
    PutFile("files/up.zip", "123");
    AddFile("members", "a.zip", "files/a.zip");
    AddFile("open", "a.zip", "files/a.zip");
    AddFile("open", "up.zip", "");
    AddFile("open", "gone.zip", "files/gone.zip");
    // A wildcard neither sends an unlisted file nor mentions it in the report.
    AddFile("open", "unlisted.zip", "files/a.zip", true);
    AddFile("hidden", "hidden.zip", "files/a.zip");
    // A damaged record: its name would lead out of the area's directory.
    PutFile("secret.txt", "password");
    AddFile("open", "../secret.txt", "");
    // No area record has this key, so its files are not offered.
    AddFile("deleted", "orphan.zip", "files/a.zip");
    TOkFile listed;
    listed.Name = "ABOUT";
    listed.Path = "files/a.zip";
    ASSERT_TRUE(listed.Add());

    // Serve returns true for a name it cannot find as well. Only a failed send makes it false.
    for (const auto request : {"*.zip", "about", "hidden.zip", "../config.dat", "../secret.txt"})
        EXPECT_TRUE(Server.Serve(request));
    // The third entry comes from the OK file, which passes on no name of its own.
    EXPECT_EQ(Sent, (Strings{"files/a.zip as a.zip", "files/up.zip as up.zip", "files/a.zip as "}));
    // The file went out twice, once by its record and once as ABOUT, but only the first adds to
    // the counter. The copy in "members" was not used and stays at 0.
    for (const auto& [area, downloads] : {std::pair("open", 1u), {"members", 0u}}) {
        TFileBase base(".", area);
        ASSERT_TRUE(base.Read("a.zip"));
        EXPECT_EQ(base.Downloads, downloads);
    }

    ASSERT_TRUE(Server.WriteReport("report", "2:999/2", "PKTPASS"));
    PACKET packet("report");
    EXPECT_EQ(packet.Password, "PKTPASS");
    EXPECT_EQ(packet.Destination(), (NetAddress{2, 999, 2}));
    ASSERT_TRUE(packet.Read(1, WholeLines));
    // A record whose file is missing or whose name is refused reads "Removed", while a name
    // without a visible record reads "Not found". The total counts only what was sent: 5 + 3 + 5 =
    // 13.
    EXPECT_EQ(JoinText(packet.Text, "\n"), "The following is the result of a file-request to 2:999/1 ...\n\n"
                                           "Filename        Bytes   Description\n"
                                           "--------      -------   -----------\n"
                                           "a.zip               5   About it\nand more\n"
                                           "up.zip              3   About it\nand more\n"
                                           "gone.zip                * Removed from filebase *\n"
                                           "ABOUT               5   \n"
                                           "hidden.zip              * Not found *\n"
                                           "../config.dat            * Not found *\n"
                                           "../secret.txt            * Removed from filebase *\n"
                                           "              -------\n"
                                           "Total              13\n\nAnn, 2:999/1\nHome\n");

    LineWorks = false;
    EXPECT_FALSE(Server.Serve("*.zip"));
    // Three sends came before. The wildcard fits more than one file, but the first failure stops
    // it, so only one more attempt is made.
    EXPECT_EQ(Sent.size(), 4u);
}

} // namespace
