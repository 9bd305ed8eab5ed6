/*
 * Checks the node records in nodes.dat, the lookup that falls back on a nodelist through
 * nodes.idx, and the smaller tables for nodelists, node flags and listed files. Records are added
 * through a new TNodes each time, so order and content must come from the file. The offsets in the
 * assertions are multiples of the record size plus a field position, which fixes the layout on
 * disk. Nodelist tests need PutNodelist to write both the text and its index first.
 */
#include "records/nodes/nodes.h"

#include "records/nodes/node_flags.h"
#include "records/nodes/ok_file.h"
#include "records/support/format.h"
#include "tests/support/fixtures.h"

#include <sys/stat.h>

namespace {

bool AddNode(std::string_view address, std::string_view password = "", std::string_view phone = "")
{
    TNodes nodes;
    nodes.Address = address;
    nodes.SessionPassword = password;
    nodes.Phone = phone;
    return nodes.Add();
}

Strings Addresses()
{
    Strings addresses;
    TNodes nodes;
    for (bool more = nodes.First(); more; more = nodes.Next())
        addresses.push_back(nodes.Address.Str());
    return addresses;
}

TEST(Nodes, RecordsStayInAddressOrder)
{
    // Numbers sort as numbers, so 2 comes before 10, and point 0 equals no point. A record without
    // a domain precedes those with one, and domains are ordered without regard to case.
    for (const auto address : {"1:2/1", "1:1/2", "1:1/10.0", "1:1/10@b", "1:1/10@A", "1:1/2.1"})
        ASSERT_TRUE(AddNode(address, "SECRET"));
    EXPECT_EQ(Addresses(), (Strings{"1:1/2", "1:1/2.1", "1:1/10", "1:1/10@A", "1:1/10@b", "1:2/1"}));
    // Records are 719 bytes with the session password at 360, so this reads the second record.
    EXPECT_EQ(TextAt(Contents("nodes.dat"), 719 + 360), "SECRET");

    TNodes nodes;
    // Delete moves on to the record that followed, or to the one before when the last record went.
    ASSERT_TRUE(nodes.Read("1:1/10@a") && nodes.Delete());
    EXPECT_EQ(nodes.Address, "1:1/10@b");
    ASSERT_TRUE(nodes.Read("1:2/1") && nodes.Delete());
    EXPECT_TRUE(nodes.Address == "1:1/10@b" && nodes.Node == 10);

    const std::string before = Contents("nodes.dat");
    // Four records of 719 bytes are left. Writing three or five of them again goes past 1000
    // bytes, so both calls must fail and leave the old file whole.
    const FileSizeLimit full(1000);
    EXPECT_FALSE(nodes.Delete() || AddNode("1:1/1"));
    EXPECT_EQ(Contents("nodes.dat"), before);
}

// Session and packet passwords are kept in clear text.
TEST(Nodes, AreTheOwnersOnlyWhateverTheUmask)
{
    // With no umask the file gets exactly the mode that the code asks for. The second address
    // sorts before the first and the delete follows, so the mode is checked after the file has
    // been changed in each way.
    const mode_t mask = umask(0);
    const bool stored = AddNode("1:1/2", "SECRET") && AddNode("1:1/1", "OTHER");
    TNodes nodes;
    const bool rewritten = nodes.Read("1:1/2") && nodes.Delete();
    // The umask belongs to the whole process, so it is put back before an assertion can leave the
    // test.
    umask(mask);
    ASSERT_TRUE(stored && rewritten);
    struct stat status {};
    ASSERT_EQ(stat("nodes.dat", &status), 0);
    EXPECT_EQ(status.st_mode & ACCESSPERMS, 0600u);
}

TEST(Nodes, ProcessesAddingAtOnceLoseNone)
{
    // Each process uses its own net, so the 30 addresses are distinct and a lower count means that
    // one process overwrote the work of another.
    ASSERT_TRUE(InProcesses(3, [](int net) {
        bool added = true;
        for (int node = 0; node < 10; ++node)
            added &= AddNode(Format("1:%d/%d", net + 1, node));
        return added;
    }));
    EXPECT_EQ(Addresses().size(), 30u);
}

TEST(Nodes, ADomainNeverHidesThePasswords)
{
    ASSERT_TRUE(AddNode("2:5/1@fido", "ONE") && AddNode("2:5/1@other", "TWO") && AddNode("2:5/2", "THREE"));
    TNodes nodes;
    // Without a domain the first record of the node is taken, and a record without a domain
    // answers to any. A point does not fall back on its node, and a failed read empties the
    // password left by the previous one.
    for (const auto& [address, password] :
         {std::pair("2:5/1", "ONE"), {"2:5/1@OTHER", "TWO"}, {"2:5/1.1", ""}, {"2:5/2@any", "THREE"}}) {
        EXPECT_EQ(nodes.Read(address), *password != '\0') << address;
        EXPECT_EQ(nodes.SessionPassword.Str(), password);
    }
    nodes.TicPassword = "TIC";
    ASSERT_TRUE(nodes.Update());
    // The loop ended on 2:5/2, the third record, so Update must write there.
    EXPECT_EQ(TextAt(Contents("nodes.dat"), 2 * 719 + 442), "TIC");
}

void PutNodelist()
{
    // The list mixes what a reader has to cope with: a comment, points under a Boss line, a
    // control character in a phone number, a line of over 20000 characters and a last line without
    // an end.
    const std::string list = ";A comment,7\r\n"
                             "Boss,2:5/0\r\n"
                             ",1,A_point,Nowhere,Nobody,999,300\r\n"
                             "Host,5,The_Host,Old_Town,Hal_Host,1-0,9600,CM\r\n"
                             ",1,First_Node,New_Town,Ann_Lee,1-2|ATH\x01-3,33600,CM,XA,V34\r\n"
                             "Point,3,Its_point,Nowhere,Nobody,999,300\r\n"
                             "Hub,2,Long,Town,Bo,1-2,300," +
                             std::string(20000, 'U') +
                             ",9,Tail\r\n"
                             "Pvt,3,Short\r\n"
                             "Host,6,Other,Town,Cy,1-6,300\r\n"
                             ",4,Elsewhere,Town,Di,1-4,300";
    PutFile("nodelist.001", list);
    const auto entry = [&](uint16_t net, const char* line) {
        // An index entry holds zone, net and the byte offset of the line where the segment starts.
        return NODESIDXREC{2, net, 0, static_cast<uint32_t>(list.find(line))};
    };
    const auto section = [](const char* name, const std::vector<NODESIDXREC>& entries, uint32_t count) {
        return std::string(AsBytes(NODESIDX{FixedString<14>(name), count})) + JoinRecords(entries);
    };
    // The first section names a nodelist that does not exist, and the second claims 99999 entries
    // but has three. The lookup must pass over the one and stop at the end of the file in the
    // other.
    PutFile("nodes.idx",
            section("gone.001", {entry(5, "Host,5")}, 1) +
                section("nodelist.001", {entry(5, "Boss"), entry(5, "Host,5"), entry(6, "Host,6")}, 99999));
}

TEST(Nodes, NodelistLookup)
{
    PutNodelist();
    TNodes nodes;
    // A point is looked up as its node. Node 4 exists in net 6 alone, so a search in net 5 must
    // end at the next Host line. The 9 stands in the tail of the overlong line and the 7 in the
    // comment, and neither counts as a node.
    for (const auto& [address, name] : {std::pair("2:5/0", "The Host"),
                                        {"2:5/1.7", "First Node"},
                                        {"2:5/3", "Short"},
                                        {"2:6/4", "Elsewhere"},
                                        {"2:5/4", ""},
                                        {"2:5/9", ""},
                                        {"2:5/7", ""},
                                        {"1:5/1", ""}}) {
        EXPECT_EQ(nodes.Read(address, NodeLookup::WithNodelist), *name != '\0') << address;
        EXPECT_EQ(nodes.SystemName.Str(), name);
        EXPECT_FALSE(nodes.HasRecord);
    }
    EXPECT_FALSE(nodes.Read("2:5/1"));
    ASSERT_TRUE(nodes.Read("2:5/1", NodeLookup::WithNodelist));
    // Underscores become spaces, and the bar and the control character vanish from the phone
    // number.
    EXPECT_EQ(Format("%s|%s|%s|%u|%s", nodes.Address, nodes.SysopName, nodes.Phone, nodes.Speed, nodes.NodelistFlags),
              "2:5/1|Ann Lee|1-2ATH-3|33600|CM,XA,V34");

    // The fields set in the record win, and those it leaves empty are filled from the nodelist.
    ASSERT_TRUE(AddNode("2:5/1", "SECRET", "555") && nodes.Read("2:5/1", NodeLookup::WithNodelist));
    EXPECT_TRUE(nodes.HasRecord && nodes.Phone == "555" && nodes.Location == "New Town");
}

TEST(Nodes, ListOfNodelists)
{
    TNodes nodes;
    for (const auto name : {"one", "two", "three"})
        nodes.AddNodelist(name, "diff", 1);
    nodes.FirstNodelist();
    // The delete leaves "two" as the current entry, so the update turns that one into "second".
    nodes.DeleteNodelist();
    nodes.UpdateNodelist("second", "weekly", 3);
    ASSERT_TRUE(nodes.SaveNodelist());
    // The low half is the record size of 132, the high half the 3 given to UpdateNodelist.
    EXPECT_EQ(NumberAt(Contents("nodelist.dat"), 0, 4), 3u << 16 | 132);
    EXPECT_EQ(TextAt(Contents("nodelist.dat"), 68), "weekly");

    TNodes again;
    again.LoadNodelist();
    EXPECT_TRUE(again.FirstNodelist() && again.NextNodelist() && again.Nodelist == "three" && !again.NextNodelist());
}

TEST(NodeFlags, TheFirstEntryWithAFlagInsideTheNodesWins)
{
    TNodeFlags table;
    for (const auto flags : {"", "X75, v32", "V32B"}) {
        table.Flags = table.Command = flags;
        table.Add();
    }
    ASSERT_TRUE(table.Save());
    // Each record starts with its own size, so the second one, at byte 130, begins with 130.
    EXPECT_EQ(NumberAt(Contents("nodeflag.dat"), 130, 2), 130u);

    TNodeFlags again;
    // The v32 of the second entry is found inside V32b without regard to case, so it wins over the
    // exact V32B that comes later. The failed read leaves that entry in place.
    EXPECT_TRUE(again.Read("CM,XA,V32b") && !again.Read("CM,V34"));
    EXPECT_EQ(again.Command, "X75, v32");
}

TEST(OkFile, ReadsAListMadeElsewhere)
{
    // A record is 197 bytes with the name at 2 and the path at 34. The seven bytes after it are
    // too few for another one.
    std::string record(197, '\0');
    record.replace(2, 5, "FILES").replace(34, 7, "all.txt");
    PutFile("okfile.dat", record + "partial");
    TOkFile list;
    EXPECT_TRUE(list.Read("files") && list.Path == "all.txt" && !list.Next());
    EXPECT_TRUE(list.DeleteAll() && !list.Read("files"));
}

} // namespace
