/*
 * Checks the outbound tree, in which the names of directories and files give the address, the
 * flavour and the kind of what waits for a node. A queue built with an address scans for that node
 * at once, while one built with just the directory needs BuildQueue. Entries are taken with First
 * and Remove, and Update then carries the result to the flow lists and files. Counts of call
 * attempts are kept in files beside them, and in memory when the disk takes no more. Several tests
 * change the tree between scan and update, because other processes may do so.
 */
#include "records/outbound/outbound.h"

#include "records/support/file.h"
#include "records/support/format.h"
#include "tests/support/fixtures.h"

namespace {

// Net and node are written as four hex digits each, so 1 and 10 give 0001000a.
constexpr NetAddress Node{2, 1, 10};
constexpr std::string_view List = "Out/0001000a.flo";

// Each entry as address, name, flavour and marks.
Strings Describe(const TOutbound& queue)
{
    Strings lines;
    for (const OUTFILE& e : queue.Entries()) {
        lines.push_back(Format("%s %s %c%s%s%s%s%s%s", e.Text(), e.Name, e.Flavour ? e.Flavour : '-',
                               e.Packet ? " packet" : "", e.ArcMail ? " bundle" : "", e.Request ? " request" : "",
                               e.Poll ? " poll" : "", e.DeleteAfter ? " ^" : "", e.TruncateAfter ? " #" : ""));
    }
    return lines;
}

TOutbound QueueOf(NetAddress address)
{
    return {"Out", address};
}

void SendAll(TOutbound& queue)
{
    // Remove takes the current entry out of the queue, and the tree itself changes in Update.
    while (queue.First())
        queue.Remove();
    EXPECT_TRUE(queue.Update());
}

bool ListFile(NetAddress address, std::string_view path)
{
    TOutbound queue = QueueOf(address);
    // The cast assigns the address part alone and leaves the entries of the queue as they are.
    static_cast<NetAddress&>(queue) = address;
    queue.Path = path;
    queue.Flavour = Flavours::Normal;
    queue.TruncateAfter = true;
    return queue.Add() && queue.Update();
}

TEST(Outbound, BothScansFindTheWholeTree)
{
    const std::string longPath = std::string(200, 'd') + "/game.pk3";
    for (const std::string& path :
         {longPath, "a.su0"s, "b.PKT"s, "c"s, "c!d"s, "Out/0001000a.out"s, "Out/0001000a.hut"s, "Out/0001000a.req"s,
          "Out.003/00020003.PNT/00000005.DUT"s, "Out.002/00010002.cut"s})
        PutFile(path, "12345");
    // The marks # and ^ stand for emptying and deleting after sending, and ~ for a line to skip.
    // Missing files and directories are passed over. The part after ! is the name to send under,
    // unless a file with the whole name exists, as with c!d.
    PutFile("Out/0001000a.clo", "#a.su0\r\n~c\n^b.PKT\nmissing\nOut\n" + longPath + "\nc!other\r\nc!d");
    // A list that yields no file still counts as a poll of its node.
    PutFile("Out/0001000A.NLO", "missing\r\n");
    // The digit in the name gives 3 failures, the first two bytes 7 attempts, and the rest is the
    // last status.
    PutFile("Out/0001000a.$$3", "\x07\0Busy"s);
    // None of these may be picked up: a further extension, a name that is not hex, an unknown
    // extension and a zone that is not a number.
    for (const auto stray : {"Out/0001000a.flo.tmp", "Out/readme.out", "Out/0001000a.xpr", "Out.old/00090009.out"})
        PutFile(stray, "c");

    EXPECT_EQ(Describe(QueueOf(Node)),
              (Strings{"2:1/10 0001000a.hut h packet ^", "2:1/10 0001000a.out o packet ^", "2:1/10 a.su0 c bundle #",
                       "2:1/10 b.PKT c packet ^", "2:1/10 game.pk3 c", "2:1/10 other c", "2:1/10 c!d c",
                       "2:1/10  n poll", "2:1/10 0001000a.req - request ^"}));

    TOutbound all("Out/");
    all.BuildQueue();
    // The node has nine entries, the poll among them, and two other nodes have one each. The poll
    // has no bytes, so ten files of 5 bytes make 50.
    EXPECT_EQ(std::pair(all.FileCount(), all.TotalBytes()), std::pair(size_t{11}, uint64_t{50}));
    Strings nodes;
    for (bool more = all.FirstNode(); more; more = all.NextNode()) {
        nodes.push_back(Format("%s %u %d%d%d%d%d %u/%u %s", all.Address, all.Size, all.Crash, all.Direct, all.Hold,
                               all.Immediate, all.Normal, all.Failures, all.Attempts, all.LastStatus));
        // Passing the queue hands over the address of its current node. The session changes the
        // tree while the outer walk goes on over what it read before.
        TOutbound session = QueueOf(all);
        SendAll(session);
    }
    EXPECT_EQ(nodes, (Strings{"2:1/2 5 10000 0/0 ", "2:1/10 40 10101 3/7 Busy", "3:2/3.5 5 01000 0/0 "}));

    all.BuildQueue();
    EXPECT_EQ(all.NodeCount(), 0u);
    // After sending, # leaves an empty file, ^ leaves none, and a line without a mark leaves the
    // file alone.
    EXPECT_EQ((Strings{Contents("a.su0"), Contents("b.PKT"), Contents("c")}), (Strings{"", "<missing>", "12345"}));
}

TEST(Outbound, ABrokenSessionKeepsWhatWasNotSentAndWhatWasAddedMeanwhile)
{
    for (const auto path : {"sent.pkt", "unsent.pkt", "named", "late"})
        PutFile(path, "x");
    PutFile(List, "^sent.pkt\n^unsent.pkt\nnamed!as\nmissing\n");
    TOutbound queue = QueueOf(Node);
    // The line is appended after the scan, so this queue does not know of it and Update has to
    // keep it.
    ASSERT_TRUE(AppendToFile(List, "late\n") && queue.First());
    queue.Remove();
    ASSERT_TRUE(queue.Update());
    EXPECT_EQ(Contents(List), "^unsent.pkt\r\nnamed!as\r\nmissing\r\nlate\r\n");

    SendAll(queue);
    EXPECT_EQ(Describe(QueueOf(Node)), Strings{"2:1/10 late f"});
}

TEST(Outbound, MailAddedToAFileSinceTheScanSurvives)
{
    PutFile("Out/0001000a.out", "old");
    PutFile("b.mo0", "old");
    PutFile(List, "#b.mo0\r\n");
    TOutbound queue = QueueOf(Node);
    ASSERT_TRUE(AppendToFile("Out/0001000a.out", "new") && AppendToFile("b.mo0", "new"));
    SendAll(queue);
    // Both files grew from 3 to 6 bytes after the scan, so neither may be deleted or emptied, and
    // 12 bytes still wait.
    EXPECT_EQ(QueueOf(Node).TotalBytes(), 12u);
}

TEST(Outbound, AddedFilesAreListedOnceAndAsOneLine)
{
    PutFile("b.mo0", "x");
    PutFile("~b", "x");
    constexpr NetAddress Point{3, 1, 10, 2};
    // The relative and the absolute path name the same file and give one line. A name starting
    // with ~ is written with ./ in front, since it would otherwise read as a line to skip.
    EXPECT_TRUE(ListFile(Point, "b.mo0") && ListFile(Point, AbsolutePath("b.mo0")) && ListFile(Point, "~b"));
    // A line end inside a path would make a second entry, so the path is refused.
    EXPECT_FALSE(ListFile(Point, "b.mo0\n^config.dat"));
    EXPECT_EQ(Contents("Out.003/0001000a.pnt/00000002.flo"), "#b.mo0\r\n#./~b\r\n");

    PutFile(List, "unended");
    {
        const FileSizeLimit full(10);
        // The list holds 7 bytes and may grow to 10, so neither line fits. The failure must leave
        // no partial line and no new list for 2:9/9.
        EXPECT_FALSE(ListFile(Node, "b.mo0") || ListFile({2, 9, 9}, "a long name"));
    }
    EXPECT_EQ(ListDirectory("Out"), Strings{"0001000a.flo"});
    EXPECT_TRUE(ListFile(Node, "b.mo0"));
    // An unended last line is closed first, else the new entry would be joined to it.
    EXPECT_EQ(Contents(List), "unended\r\n#b.mo0\r\n");
}

TEST(Outbound, ListingAndSendingAtOnceStrandNoFile)
{
    constexpr int Count = 40;
    BuildPath("Files");
    ASSERT_TRUE(InProcesses(3, [](int process) {
        bool listed = true;
        for (int i = 0; i < Count; ++i) {
            const std::string path = Format("Files/%d-%d", process, i);
            if (process == 0) {
                TOutbound queue = QueueOf(Node);
                SendAll(queue);
            } else {
                // The file is written before it is listed, so a scan that finds the line finds the
                // file too.
                PutFile(path, "x");
                listed &= AddToFlowList(List, {{path, AfterSending::Delete}});
            }
        }
        return listed;
    }));
    TOutbound rest = QueueOf(Node);
    // What was listed after the last pass of process 0 is sent here. A file that still remains has
    // lost its line in the list.
    SendAll(rest);
    EXPECT_EQ(ListDirectory("Files"), Strings{});
}

TEST(Outbound, Polls)
{
    TOutbound queue("Out");
    EXPECT_TRUE(queue.PollNode("1/10", 'n') && queue.PollNode("4:256/1.2", 'i'));
    // An absent file would read as <missing>, so the empty text shows that both lists exist. Node
    // 256 is 0100 in hex.
    EXPECT_EQ(Contents(List) + Contents("Out.004/01000001.pnt/00000002.ilo"), "");

    static_cast<NetAddress&>(queue) = {2, 5, 5};
    queue.Poll = queue.Direct = queue.Normal = true;
    // Add without Update stays in memory, so the poll of 2:5/5 is gone after the next BuildQueue.
    // When several flavours are set, Direct goes before Normal.
    ASSERT_TRUE(queue.Add() && queue.FirstNode());
    EXPECT_TRUE(queue.Direct && !queue.Normal);
    queue.BuildQueue();
    EXPECT_EQ(Describe(queue), (Strings{"2:1/10  F poll", "4:256/1.2  I poll"}));
}

// A queue of one node, which `calls` calls have tried, all but the first failing.
TOutbound QueueAfterCalls(int calls)
{
    // An empty list is a poll, which keeps the node in the queue with nothing to send.
    PutFile(List, "");
    TOutbound queue("Out");
    queue.BuildQueue();
    for (int call = 0; call < calls; ++call)
        EXPECT_TRUE(queue.AddAttempt("2:1/10", call != 0, "No carrier"));
    return queue;
}

TEST(Outbound, AttemptFiles)
{
    TOutbound queue = QueueAfterCalls(12);
    // The name counts up to nine, the record beyond.
    EXPECT_EQ(ListDirectory("Out"), (Strings{"0001000a.$$9", "0001000a.flo"}));
    EXPECT_TRUE(queue.CurrentNode() && queue.Attempts == 12 && queue.Failures == 11 &&
                queue.LastStatus == "No carrier");
    queue.BuildQueue();
    EXPECT_TRUE(queue.FirstNode() && queue.Attempts == 12 && queue.Failures == 11);

    ASSERT_TRUE(queue.Update());
    queue.BuildQueue();
    EXPECT_TRUE(queue.FirstNode() && queue.Attempts == 12 && queue.Failures == 11 && queue.LastStatus == "No carrier");
    {
        // A count that cannot be written again is a failure, which would let the calls go on past Max Failed.
        const FileSizeLimit full(10);
        EXPECT_FALSE(queue.Update());
    }
    queue.BuildQueue();
    EXPECT_TRUE(queue.FirstNode() && queue.Attempts == 12 && queue.Failures == 11);
    // With no failure count in the record, the digit in the name is used, hence 9 failures.
    PutFile("Out/0001000a.$$9", "\x0c\0"s); // as a tool that counts no further writes it
    queue.BuildQueue();
    EXPECT_TRUE(queue.FirstNode() && queue.Attempts == 12 && queue.Failures == 9);
    queue.ClearAttempt("2:1/10");
    EXPECT_TRUE(queue.CurrentNode() && queue.Attempts == 0 && !Exists("Out/0001000a.$$9"));

    // Past what a byte holds.
    PutFile("Out/0001000a.$$9", "\x0c\0"s + std::string(32, '\0') + "\xff\0"s);
    ASSERT_TRUE(queue.AddAttempt("2:1/10", true, "Busy"));
    TOutbound again("Out");
    again.BuildQueue();
    EXPECT_TRUE(again.FirstNode() && again.Attempts == 13 && again.Failures == 256);
    again.ClearAttempt("2:1/10");
}

// Else the calls would go on for ever past Max Try and Max Failed.
TEST(Outbound, ACountThatCannotBeWrittenHoldsInMemoryAndNoFileIsLost)
{
    TOutbound queue = QueueAfterCalls(3);
    {
        const FileSizeLimit full(10);
        EXPECT_FALSE(queue.AddAttempt("2:1/10", true, "Busy"));
        EXPECT_FALSE(queue.Update());
    }
    EXPECT_EQ(ListDirectory("Out"), (Strings{"0001000a.$$2", "0001000a.flo"}));
    TOutbound later("Out");
    later.BuildQueue();
    // The disk still says 3 attempts and 2 failures. A different queue object sees 4 and 3, so the
    // unwritten count is shared within the process.
    EXPECT_TRUE(later.FirstNode() && later.Attempts == 4 && later.Failures == 3 && later.LastStatus == "Busy");

    ASSERT_TRUE(later.AddAttempt("2:1/10", true, "No carrier"));
    // The first write that succeeds stores the held count too and replaces the file with the old
    // digit.
    EXPECT_EQ(ListDirectory("Out"), (Strings{"0001000a.$$4", "0001000a.flo"}));
    TOutbound written("Out");
    written.BuildQueue();
    EXPECT_TRUE(written.FirstNode() && written.Attempts == 5 && written.Failures == 4);

    {
        const FileSizeLimit full(10);
        EXPECT_FALSE(written.AddAttempt("2:1/10", false, "Busy"));
    }
    // A session forgets it with the files.
    TOutbound session("Out", {2, 1, 10});
    // Clearing through one queue must also drop the count that another one could not write.
    session.ClearAttempt("2:1/10");
    written.BuildQueue();
    EXPECT_TRUE(written.FirstNode() && written.Attempts == 0 && written.Failures == 0);
    EXPECT_EQ(ListDirectory("Out"), Strings{"0001000a.flo"});
}

} // namespace
