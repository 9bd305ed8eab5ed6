/*
 * Checks how a nodelist is chosen, brought up to date by diffs and compiled into an index. Each
 * test puts lists and diffs into nodes/, runs UpdateNodelist alone or the whole compilation, and
 * looks at the files left, the log and the nodes that can be found. File times matter as much as
 * names here, so Put sets both.
 */
#include "mailproc/nodelist/compiler.h"
#include "mailproc/nodelist/nodediff.h"
#include "records/support/clock.h"
#include "tests/unit/mailproc/mail_system.h"

namespace {

const std::string OldList = ";A day 100\r\n"
                            "Zone,2,Zone,Here,Zed,1,9600\r\n"
                            "Host,999,Net,Here,Hal,2,9600\r\n"
                            ",10,Leaving,Here,Lee,3,9600\r\n";
// The first line repeats that of the list it applies to. Then D1 drops the old heading, A1 adds
// the new one, C2 copies the Zone and Host lines, D1 drops node 10 and A1 adds node 11.
const std::string Diff = ";A day 100\r\nD1\r\nA1\r\n;A day 107\r\nC2\r\nD1\r\nA1\r\n,11,Coming,Here,Cy,4,9600\r\n\x1a";

class Nodelist : public MailSystem {
protected:
    Nodelist() { Cfg.NodelistPath = "nodes/"; }

    void Configure(std::string_view list, std::string_view diff = "", uint16_t zone = 0)
    {
        TNodes nodes("nodes");
        // The saved lists are loaded first, so that repeated calls add up instead of replacing
        // each other.
        nodes.LoadNodelist();
        nodes.AddNodelist(list, diff, zone);
        ASSERT_TRUE(nodes.SaveNodelist());
    }

    static void Put(std::string_view name, std::string_view contents, time_t age = 0)
    {
        PutFile(JoinPath("nodes", name), contents);
        // The time is set after the contents, as writing would change it again. A negative age
        // lies in the future.
        File(JoinPath("nodes", name), OpenMode::Update).SetModified(Now() - age);
    }

    static std::string NameOf(std::string_view address)
    {
        return FindInNodelists("nodes", ParseAddress(address)).value_or(ListedNode{.SystemName = "<none>"}).SystemName;
    }

    // The method hides the type of the same name, so the parameter needs the leading ::. Before
    // another ::, only types and namespaces are looked up, so Compile::Always needs none.
    void Compile(::Compile when = Compile::Always)
    {
        Log.Text.clear();
        CompileNodelist(Cfg, Log, nullptr, when);
    }

    TStatus Status;
};

TEST_F(Nodelist, DiffsAreAppliedInWhateverCaseTheyCame)
{
    const std::string longLine = ",12,Long,Here,Lo,5,9600," + std::string(600, 'X') + "\n";
    Configure("nodelist", "nodediff");
    Put("NODELIST.100", OldList);
    Put("NodeDiff.107", Diff);
    // The heading is copied along by C3, so list 114 still begins with "day 107", and the next
    // diff must name that line. That diff drops the long line again, which works only if its 600
    // and more characters count as one line.
    Put("nodediff.114", ";A day 107\nC3\nA1\n" + longLine + "C1\n");
    Put("nodediff.121", ";A day 107\nC3\nD1\nC1\n");
    Compile();

    EXPECT_EQ(ListDirectory("nodes"), (Strings{"NODELIST.121", "nodelist.dat", "nodes.idx"}));
    EXPECT_TRUE(Log.Has(":  Updating NODELIST.100 with NodeDiff.107\n")) << Log.Text;
    EXPECT_TRUE(Log.Has("+Compiling NODELIST.121\n+3 total nodes, 2 record(s) written\n")) << Log.Text;
    EXPECT_EQ(NameOf("2:999/11"), "Coming");
    EXPECT_EQ(NameOf("2:999/10"), "<none>");
}

TEST_F(Nodelist, ABadDiffOrAFullDiskChangesNothing)
{
    Put("nodelist.100", OldList);
    const auto expectUnchanged = [&](const std::string& diff, std::string_view kept) {
        EXPECT_EQ(UpdateNodelist("nodes", "nodelist", "nodediff", Log, Status), "nodelist.100") << diff;
        EXPECT_EQ(ListDirectory("nodes"), (Strings{std::string(kept), "nodelist.100"}));
        EXPECT_EQ(Contents("nodes/nodelist.100"), OldList);
        // The exchange also empties the log, so each case is judged by its own messages.
        EXPECT_NE(std::exchange(Log.Text, "").find("\n!"), std::string::npos);
        RemoveFile(JoinPath("nodes", kept));
    };
    // The CRC-16 of 123456789 is 12739.
    for (const std::string diff : {";A day 93\r\nC4\r\n", ";A day 100\r\nC5\r\n", ";A day 100\r\nC4\r\nA2\r\nx\r\n",
                                   ";A day 100\r\nC1\r\nD99999999999999999999\r\n", ";A day 100\r\n", "",
                                   ";A day 100\r\nD4\r\nA2\r\n;A day 107 : 12739\r\n123456780\x1a"}) {
        // The cases in turn: a heading of another list, a copy past the four lines, an A2 with one
        // line after it, a count too big for 64 bits, no commands, an empty file, and a wrong CRC.
        Put("nodediff.107", diff);
        expectUnchanged(diff, "nodediff.107.bad");
    }
    Put("nodediff.107", Diff);
    // The limit comes after Put, as the diff itself is longer than 20 characters. The diff is not
    // at fault this time, so it keeps its name without ".bad".
    const FileSizeLimit full(20);
    expectUnchanged(Diff, "nodediff.107");
}

TEST_F(Nodelist, TheCrcOfAListIsCheckedBeforeADiffReplacesIt)
{
    Configure("nodelist", "nodediff");
    Put("nodelist.100", OldList);
    Put("nodediff.107", ";A day 100\r\nD4\r\nA2\r\n;A day 107 : 12739\r\n123456780\x1a");
    Compile();
    EXPECT_TRUE(Log.Has("!nodediff.107 makes nodelist.107 with the CRC 41194, not 12739\n"
                        ":nodelist.100 stays, and the diff is kept as nodediff.107.bad\n+Compiling nodelist.100\n"))
        << Log.Text;

    // One that comes whole is the best there is, whatever its CRC.
    Put("nodelist.107", ";A day 107 : 12739\r\n123456789\x1a");
    // This CRC does not match the lines below it, yet the list is compiled with a warning.
    Put("nodelist.114", ";A day 114 : 12739\r\nZone,2,Zone,Here,Zed,1,9600\r\n\x1a");
    Compile();
    EXPECT_TRUE(Log.Has("+Compiling nodelist.114\n!nodelist.114 has the CRC "));
    EXPECT_TRUE(Log.Has(", not 12739\n+1 total nodes, 1 record(s) written")) << Log.Text;
    // List 107 is now the newest, and its CRC is right, so nothing is left to warn about.
    RemoveFile("nodes/nodelist.114");
    Compile();
    EXPECT_FALSE(Log.Has("!")) << Log.Text;
}

TEST_F(Nodelist, TheYearWraps)
{
    // Day 359 plus 7 is 366, which exists in 2024 but not in 2026: the results follow the length
    // of the year before the one given.
    EXPECT_EQ(NextNodelistDay(358, 2027), 365);
    EXPECT_EQ(NextNodelistDay(359, 2027), 1);
    EXPECT_EQ(NextNodelistDay(359, 2025), 366);

    const auto newest = [&] { return UpdateNodelist("nodes", "nodelist", "", Log, Status); };
    // None of these ends in exactly three digits, so none counts as a list.
    for (const char* name : {"nodelist.dat", "nodelist.z12", "nodelist.9999", "nodelist.360.old"})
        Put(name, "");
    EXPECT_EQ(newest(), "");
    Put("nodelist.359", "", 1000);
    Put("nodelist.019", "", 2000); // last January's
    Put("nodelist.352", "");
    // List 352 has the latest file time but an earlier day, and 019 has the lowest day but the
    // oldest time. Neither may win.
    EXPECT_EQ(newest(), "nodelist.359");
    Put("nodelist.005", "");
    Put("nodelist.012", "");
    EXPECT_EQ(newest(), "nodelist.012");

    BuildEmptyPath("nodes");
    // From day 359 to day 186 of the next year is 192 days, but within one year 186 lies only 173
    // days before 359. The nearer distance would choose wrongly, so the file times must decide.
    Put("nodelist.359", "", 192 * 24 * 3600);
    Put("nodelist.186", "");
    EXPECT_EQ(newest(), "nodelist.186");
}

TEST_F(Nodelist, TheIndexHasASectionForEachListThatItCanName)
{
    const std::string points = "Region,24,R\nDown,1,D\n;c\nzone,3,Z\nHost,7,H\nBoss,4:999/10\n,1,P\n\x1a";
    Configure("missing");
    // These 17 characters cannot fit in the 14 bytes that the index has before the count, so the
    // list gets no section though its file exists.
    Configure("much-too-long.lst");
    Configure("points.lst", "", 9);
    Put("much-too-long.lst", OldList);
    Put("POINTS.LST", points);
    Compile();

    const std::string index = Contents("nodes/nodes.idx");
    // One section has a heading of 18 bytes and four entries of 10: zone, net and node in two
    // bytes each, then the four-byte offset of the node's line in the list.
    ASSERT_EQ(index.size(), 18u + 4 * 10);
    EXPECT_EQ(TextAt(index, 0), "POINTS.LST");
    EXPECT_EQ(NumberAt(index, 14, 4), 4u);
    Strings entries;
    for (size_t at = 18; at < index.size(); at += 10) {
        entries.push_back(Format("%u:%u/%u %s", NumberAt(index, at, 2), NumberAt(index, at + 2, 2),
                                 NumberAt(index, at + 4, 2), points.substr(NumberAt(index, at + 6, 4), 4)));
    }
    // The region comes before any zone line and so takes zone 9 from the configuration; "zone,3"
    // then changes it for the host.
    EXPECT_EQ(entries, (Strings{"9:24/0 Regi", "3:3/0 zone", "3:7/0 Host", "4:999/10 Boss"}));
    EXPECT_TRUE(Log.Has("+5 total nodes, 4 record(s) written")) << Log.Text;
}

TEST_F(Nodelist, AnIndexThatIsCurrentIsLeftAlone)
{
    Configure("nodelist");
    Put("nodelist.100", OldList, 100);
    // Compile empties the log first, so any text in it means that work was done.
    const auto rebuilds = [&] { return Compile(Compile::IfOutdated), !Log.Text.empty(); };
    EXPECT_TRUE(rebuilds());
    EXPECT_FALSE(rebuilds());
    // A time 100 seconds ahead makes the list newer than the index just written.
    Put("nodelist.100", OldList, -100);
    EXPECT_TRUE(rebuilds());
    RemoveFile("nodes/nodelist.100");
    EXPECT_TRUE(rebuilds());
}

} // namespace
