#include "console/globals.h"
#include "console/menu/menu_actions.h"
#include "console/menu/node_dialogs.h"
#include "console/setup/dialogs.h"
#include "console/start_up.h"
#include "records/areas/echo_links.h"
#include "records/areas/file_areas.h"
#include "records/areas/message_areas.h"
#include "records/caller/menu.h"
#include "records/config/packer.h"
#include "records/nodes/node_flags.h"
#include "records/nodes/nodes.h"
#include "records/users/user_base.h"
#include "tests/unit/console/operator.h"

namespace {

// A system with the default configuration, in an empty directory.
class Editors : public ScreenTest {
protected:
    Editors() { EXPECT_TRUE(StartUp({.Daemon = true})); }
    ~Editors() override { ShutDown(); }

    // Add or Insert, with the fields of the dialog that follows.
    static void New(std::string_view button, const Strings& texts)
    {
        Press(button);
        for (int field = 0; const std::string& text : texts)
            Fill(field++, text);
        Press("o");
    }

    // A message box takes one key, so an edit that follows works only if there was one.
    static void Dismiss() { Press(Key::Esc); }

    static void AddNode(std::string_view address)
    {
        New("a", {std::string(address)});
        CNodesDlg(*Cfg);
    }

    // Echomail areas, each by its key and its tag.
    static void AddEchoAreas(std::initializer_list<std::pair<std::string_view, std::string>> areas)
    {
        for (const auto& [key, tag] : areas) {
            New("a", {std::string(key)});
            Fill(9, tag);
            Choose(6);
            Press("c");
        }
        CMessageDlg(*Cfg);
    }
};

template <typename Store>
Strings All(Store store, const auto& describe)
{
    Strings all;
    for (bool more = store.First(); more; more = store.Next())
        all.push_back(describe(store));
    return all;
}

template <typename Table>
Strings Areas()
{
    return All(Table(), [](const auto& area) { return Format("%s=%s", area.Key, area.Display); });
}

Strings Nodes()
{
    return All(TNodes("nodes"), [](const NODES& node) { return Format("%s=%s", node.Address, node.SystemName); });
}

Strings Users()
{
    return All(TUser(), [](const USER& user) { return Format("%s=%s", user.Name, user.MailBox); });
}

} // namespace

TEST_F(Editors, AreasAreAddedMovedAndDeletedWhereTheOperatorIs)
{
    New("i", {"A", "one"});
    New("a", {"C", "three"});
    Press("p");
    New("i", {"B", "two"});
    New("a", {"D", "four"});
    Press("do", "l", Key::Home, Key::Enter);
    Fill(1, "first");
    Press("m", Key::End, Key::Enter);
    CFileDlg(*Cfg);
    EXPECT_EQ(Areas<TFileData>(), (Strings{"B=two", "C=three", "A=first"}));
    EXPECT_EQ(All(TFileData(), [](const FILES& area) { return area.UploadPath.Str(); }), Strings(3));
}

TEST_F(Editors, AnAreasKeyNeverLeadsToAnotherArea)
{
    New("a", {"ONE", "one"});
    New("a", {"TWO", "two"});
    for (const char* refused : {"one", ""}) {
        New("a", {refused, "again"});
        Dismiss();
        Press("c");
    }
    Fill(0, "ONE");
    Press("c");
    Dismiss();
    Fill(0, "two");
    Fill(1, "second");
    Press("c");
    CMessageDlg(*Cfg);
    EXPECT_EQ(Areas<TMsgData>(), (Strings{"ONE=one", "TWO=second"}));
}

TEST_F(Editors, ANewMessageAreaHasTheDefaultsAndNothingOfTheAreaBefore)
{
    TMsgData area;
    area.Key = "OLD";
    area.OriginNumber = 3;
    ASSERT_TRUE(area.Add());
    Cfg->NewAreasPath = "/var/msg/";
    Cfg->NewAreasWriteLevel = 20;

    New("a", {"TEST"});
    Fill(9, "A.TAG");
    Press("c", "k", "a", "2:5/1 2 3", Key::Enter, "r", Key::Down, Key::Enter, "o");
    Press("k", "a", "2:5/9", Key::Enter, "c");
    Press("r", "old", Key::Enter, Key::Enter);
    Fill(1, "Found");
    Press("c");
    CMessageDlg(*Cfg);

    ASSERT_TRUE(area.Read("TEST"));
    EXPECT_EQ(Format("%s %d %d %d %d", area.Path, area.WriteLevel, area.MaxMessages, area.MaxDays, area.OriginNumber),
              "/var/msg/TEST 20 200 14 0");
    ASSERT_TRUE(area.Read("OLD"));
    EXPECT_EQ(Format("%s %d", area.Display, area.OriginNumber), "Found 3");
    TEchoLink links;
    links.Load("A.TAG");
    EXPECT_EQ(All(links, [](const ECHOLINK& link) { return link.Address(); }), (Strings{"2:5/1", "2:5/3"}));
}

TEST_F(Editors, NodesAreChangedAndDeletedAsLoaded)
{
    New("a", {"2:1000/10000.10000", "one"});
    New("a", {"2:1000/10000.10000@b", "two"}); // the list shows both alike
    New("a", {"1:1/1.0", "three"});
    for (const char* refused : {"1:1/1", ""}) {
        New("a", {refused});
        Dismiss();
        Press("c");
    }
    Fill(0, "2:1000/10000.10000");
    Press("c");
    Dismiss();
    Press("do", "l", Key::End, Key::Enter);
    Fill(1, "second");
    Press("c");
    CNodesDlg(*Cfg);
    EXPECT_EQ(Nodes(), (Strings{"2:1000/10000.10000=one", "2:1000/10000.10000@b=second"}));
}

TEST_F(Editors, DeletingACompressorShowsItsNeighbourWhateverItRunsOn)
{
    for (const char* key : {"A", "B", "C"})
        New("a", {key});
    Press("p", "do");
    Fill(2, "-4");
    Choose(9);
    Press("c");
    CCompressorDlg(*Cfg);

    TPacker packer;
    ASSERT_TRUE(packer.First());
    EXPECT_EQ(Format("%s %d", packer.Key, packer.Position), "C -4");
    EXPECT_EQ(Contents("packer.dat").size(), 2 * sizeof(PACKER));
}

TEST_F(Editors, EventsAreWrittenOnlyBySave)
{
    for (const char* start : {"9:00", "7:00", "8:00"}) {
        Press("a");
        Fill(1, start);
        Press("o");
    }
    Press("do");
    Fill(0, "Late");
    Press("s", "do");
    CEventDlg(*Cfg);

    TEvents events;
    events.Load();
    EXPECT_EQ(All(events, [](const EVENT& e) { return Format("%d %s", e.StartHour, e.Title); }),
              (Strings{"7 ", "9 Late"}));
}

TEST_F(Editors, MenuItemsKeepTheirEditsInTheVeryFileThatWasPicked)
{
    PutFile("Menus/Main.mnu", "");
    Press("a");
    Fill(0, "A");
    Press("a");
    Fill(0, "C");
    Choose(4);
    Press(Key::Down, Key::Down, Key::Down, Key::Enter, Key::End, Key::Enter); // the last of the longest group
    Press("p", "i");
    Fill(0, "B");
    Press("i");
    Fill(0, "X");
    Press("do");
    Press("r");
    Fill(0, "Select:");
    Press("o", "v");
    CMenuEditorDlg("Menus/Main.mnu");

    TMenu menu;
    ASSERT_TRUE(menu.LoadFile("Menus/Main.mnu"));
    EXPECT_EQ(menu.Prompt, "Select:");
    EXPECT_EQ(All(menu, [](const MENUITEM& item) { return Format("%s %d", item.Key, item.Command); }),
              (Strings{"A 0", "B 0", "C 49"}));
}

TEST_F(Editors, AUserCanLogInAndSharesNoNameOrMailBox)
{
    New("a", {"john smith", "a-b!"});
    New("a", {"jane smith", "x"});
    for (const Strings& refused : {Strings{"JOHN SMITH", "x"}, {"", "x"}, {"No Password"}}) {
        New("a", refused);
        Dismiss();
        Press("c");
    }
    Fill(0, "john smith");
    Press("c");
    Dismiss();
    CUserDlg(*Cfg);
    EXPECT_EQ(Users(), (Strings{"John Smith=jsmith", "Jane Smith=jsmith2"}));
    TUser user;
    EXPECT_TRUE(user.GetData("John Smith") && user.CheckPassword("A-B!"));

    Fill(0, "Jane Smith");
    Press("do");
    CUserDlg(*Cfg);
    EXPECT_EQ(Users(), Strings{"Jane Smith=jsmith2"});
}

TEST_F(Editors, AUserKeepsTheLastReadPointersEvenUnderANewName)
{
    New("a", {"Ann Smith", "x"});
    CUserDlg(*Cfg);
    TUser user;
    ASSERT_TRUE(user.GetData("Ann Smith"));
    user.MsgTag.ReadOrAdd("ECHO");
    user.MsgTag.LastRead = 42;
    user.MsgTag.Update();
    ASSERT_TRUE(user.Update());

    Press("w", "new one ", Key::Enter, "c");
    Fill(0, "ann jones");
    Press("c");
    CUserDlg(*Cfg);
    ASSERT_TRUE(user.GetData("Ann Jones") && user.MsgTag.Read("ECHO"));
    EXPECT_EQ(user.MsgTag.LastRead, 42U);
    EXPECT_TRUE(user.CheckPassword("NEW ONE"));
}

TEST_F(Editors, EveryFieldOfAUserIsStored)
{
    New("a", {"Ann Smith", "x"});
    for (int field = 0; field < 17; ++field)
        Fill(field, "7"); // a switch ignores the text, so it is turned twice
    for (const int field : {1, 10, 12, 14, 16})
        Choose(field);
    Press("m");
    Fill(0, "ann@example.org");
    Choose(1);
    Fill(2, "pop");
    Choose(3);
    Press("o", "s");
    Fill(0, "70");
    for (const int word : {1, 2}) {
        Choose(word);
        Press(Key::Enter, "o");
    }
    Press("o", "c");
    CUserDlg(*Cfg);

    TUser u;
    ASSERT_TRUE(u.GetData("7"));
    EXPECT_EQ(Format("%s%s%s%s%s%s%s%s%d%d%d", u.RealName, u.Company, u.Address, u.City, u.Phone, u.LimitClass,
                     u.MailBox, u.Language, u.ScreenWidth, u.ScreenHeight, u.Calls),
              std::string(11, '7'));
    EXPECT_TRUE(u.Gender && u.Ansi && u.Avatar && u.Color && u.HotKeys && u.ImportEMail && u.UseEMailAddress);
    EXPECT_EQ(Format("%s %s %d %x %x", u.EMailAddress, u.Pop3Password, u.Level, u.Flags, u.DenyFlags),
              "ann@example.org pop 70 80000000 80000000");
}

TEST_F(Editors, SmallListsActOnTheEntryThatWasPicked)
{
    for (const char* name : {"same.beginning.1", "same.beginning.2", "same.beginning.3"})
        New("a", {"2", name});
    Press("r", Key::Down, Key::Enter, "e", Key::Down, Key::Enter);
    Fill(0, "21");
    Press("o", "o");
    CNodelistDlg(*Cfg);
    TNodes nodes("nodes");
    nodes.LoadNodelist();
    EXPECT_EQ(All(nodes.Nodelists, [](auto& l) { return Format("%d %s", l.Value()->Zone, l.Value()->Nodelist); }),
              (Strings{"2 same.beginning.1", "21 same.beginning.3"}));

    for (const char* flags : {"V32", "V34", "X75"})
        New("a", {flags, "ATD"});
    Press("r", Key::Enter, "o", "m", Key::Down, Key::Enter);
    Fill(1, "ATX");
    Press("o", "o");
    EXPECT_TRUE(CNodeFlagsDlg(*Cfg));
    EXPECT_EQ(All(TNodeFlags(), [](const NODEFLAG& entry) { return Format("%s %s", entry.Flags, entry.Command); }),
              (Strings{"V34 ATD", "X75 ATX"}));
}

TEST_F(Editors, OnlyAConfigurationThatWasSavedComesIntoForce)
{
    Fill(0, "7");
    Press("c");
    EXPECT_FALSE(EditConfiguration(CGeneralOptDlg));
    EXPECT_EQ(Cfg->TaskNumber, 1);
    {
        const FileSizeLimit full(100);
        Fill(1, "Lost");
        Press("o");
        EXPECT_FALSE(EditConfiguration(CDirectoriesDlg));
    }
    EXPECT_EQ(Cfg->OutboundPath, "./outbound/");

    Fill(1, "Out");
    Press("o");
    EXPECT_TRUE(EditConfiguration(CDirectoriesDlg));
    Press("a", "21:5/1", Key::Enter, "o");
    EXPECT_TRUE(EditConfiguration(CAddressDlg));
    AddNode("21:5/2");
    Press("2", Key::Enter, "x", Key::Enter, "N", Key::Enter);
    CPollDlg();
    EXPECT_EQ(Cfg->OutboundPath, "Out/");
    EXPECT_EQ(ListDirectory("Out"), Strings{"00050002.flo"});
}

TEST_F(Editors, AForcedPollOfANodeThatCannotBeCalledSaysSoFirstAndIsQueued)
{
    const std::string directory = Cfg->InSystemDirectory(Cfg->NodelistPath);
    ASSERT_TRUE(BuildPath(directory));
    TNodes node(directory);
    node.Address = "2:5/2";
    node.Phone = "-Unpublished-";
    ASSERT_TRUE(node.Add());
    Press("2:5/2", Key::Enter, Key::Esc, "c", Key::Enter);
    CPollDlg();
    EXPECT_EQ(ListDirectory(Cfg->OutboundPath), Strings{"00050002.clo"});
}

TEST_F(Editors, NothingIsQueuedForAnOrderThatIsNotComplete)
{
    AddNode("3:1/2.5");
    const auto request = [](std::string_view address, KeyCode lastKey) {
        Press(address, Key::Enter, Key::Esc, "a b", Key::Enter, lastKey); // Esc: it has no number to dial
        CRequestDlg();
        while (kbmhit())
            NextKey();
        return ListDirectory("outbound.003/00010002.pnt");
    };
    EXPECT_EQ(request("3:1/2.6", Key::Enter), Strings{});
    EXPECT_EQ(request("3:1/2.5", Key::Esc), Strings{});
    BuildPath("outbound.003/00010002.pnt/00000005.req");
    EXPECT_EQ(request("3:1/2.5", Key::Enter), Strings{"00000005.req"});
    RemoveTree("outbound.003");
    EXPECT_EQ(request("3:1/2.5", Key::Enter), (Strings{"00000005.ilo", "00000005.req"}));
}

TEST_F(Editors, ANodeIsLinkedAndUnlinkedWordByWord)
{
    AddNode("2:5/2");
    AddEchoAreas({{"A", "A"}, {"B", "B"}, {"C", "C"}});
    const auto linkedAfter = [](std::string_view words) {
        Press("2:5/2", Key::Enter, words, Key::Enter);
        CNewEcholinkDlg();
        return Format("%d%d%d", TEchoLink().Load("A"), TEchoLink().Load("B"), TEchoLink().Load("C"));
    };
    EXPECT_EQ(linkedAfter("A +B c -B"), "101");
    EXPECT_EQ(linkedAfter("%-all B"), "010");
}

TEST_F(Editors, ALinkNamesItsAreaByKeyOrTagAndAWordThatNamesNoneChangesNothing)
{
    AddNode("2:5/2");
    AddEchoAreas({{"talk", "talk.ECHO"}, {"chat", "chat.ECHO"}});
    const auto linkedAfter = [](std::string_view words) {
        Press("2:5/2", Key::Enter, words, Key::Enter);
        CNewEcholinkDlg();
        while (kbmhit())
            NextKey();
        return Format("%d%d", TEchoLink().Load("TALK.ECHO"), TEchoLink().Load("CHAT.ECHO"));
    };
    EXPECT_EQ(linkedAfter("TALK chat.echo"), "11");
    EXPECT_EQ(linkedAfter("-talk -CHAT.ECHO nowhere"), "11");
    EXPECT_EQ(linkedAfter("-talk.echo"), "01");
}

TEST_F(Editors, ANodeTypedWithoutItsZoneOrNetIsOneOfOurs)
{
    Cfg->Addresses.Add("2:999/1");
    New("a", {"999/2"});
    New("a", {"3"});
    New("a", {"2:999/2"});
    Dismiss();
    Press("c", "p");
    Fill(0, "999/2");
    Fill(1, "Changed");
    Press("c");
    CNodesDlg(*Cfg);
    EXPECT_EQ(Nodes(), (Strings{"2:999/2=Changed", "2:999/3="}));
}
