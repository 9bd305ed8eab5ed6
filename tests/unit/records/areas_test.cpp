/*
 * Checks the tables of message and file areas, each a data file with an index beside it. The typed
 * tests run the same steps on both tables; the rest cover what only one has, such as its stored
 * layout. An object holds one record in its fields and a place in the table, and several objects,
 * or processes, may use the same files. Many tests therefore change the table through one object
 * and then check that another still finds its records and its place.
 */
#include "records/areas/file_areas.h"
#include "records/areas/message_areas.h"
#include "records/areas/number_moves.h"
#include "records/config/config.h"
#include "records/support/format.h"
#include "tests/support/fixtures.h"

namespace {

// Appends one record per key, with the key and ".echo" as its tag. New comes first so that nothing
// carries over from the record before.
template <typename Table>
void AddAreas(const Strings& keys)
{
    Table areas;
    for (const std::string& key : keys) {
        areas.New();
        areas.Key = key;
        areas.EchoTag = key + ".echo";
        ASSERT_TRUE(areas.Add());
    }
}

// Walks the table from First to Next, so the result shows the stored order as well as which
// records are alive.
template <typename Table>
Strings Keys()
{
    Strings keys;
    Table areas;
    for (bool more = areas.First(); more; more = areas.Next())
        keys.push_back(areas.Key.Str());
    return keys;
}

template <typename Table>
class Areas : public testing::Test {
};
using Tables = testing::Types<TMsgData, TFileData>;
TYPED_TEST_SUITE(Areas, Tables, );

TYPED_TEST(Areas, InsertAndDeleteMoveToTheRightNeighbour)
{
    TypeParam areas;
    areas.Key = "b";
    ASSERT_TRUE(areas.Insert()) << "into an empty table";
    AddAreas<TypeParam>({"d"});
    // The object still stands on b, so c is put after it and before d, which another object
    // appended meanwhile.
    areas.Key = "c";
    ASSERT_TRUE(areas.Insert());
    EXPECT_EQ(Keys<TypeParam>(), (Strings{"b", "c", "d"}));
    EXPECT_TRUE(areas.Previous() && areas.Key == "b" && !areas.Previous());

    // Delete goes by place and not by the key in the field, and loads the record that moves up, so
    // this unsaved edit has no effect.
    areas.Key = "edited";
    for (const char* next : {"c", "d"}) {
        ASSERT_TRUE(areas.Delete());
        EXPECT_EQ(areas.Key, next);
    }
    AddAreas<TypeParam>({"e"});
    // The last record has no right neighbour, so Delete falls back to the left one, d. After the
    // final record the fields are emptied.
    ASSERT_TRUE(areas.Last() && areas.Delete());
    EXPECT_EQ(areas.Key, "d");
    ASSERT_TRUE(areas.Delete());
    EXPECT_TRUE(areas.Key.empty());
    EXPECT_FALSE(areas.Delete() || areas.First());
}

TYPED_TEST(Areas, KeysAndTagsAreFoundInAnyCaseAndAfterChanges)
{
    AddAreas<TypeParam>({"one", "two", "three"});
    TypeParam areas, editor;
    EXPECT_TRUE(areas.ReadEcho("THREE.ECHO") && areas.Key == "three");

    // Delete leaves the editor on "two", which is then renamed to "Second" and loses its tag.
    ASSERT_TRUE(editor.Read("ONE") && editor.Delete());
    editor.EchoTag = "";
    ASSERT_TRUE(editor.Update("Second"));
    EXPECT_TRUE(areas.ReadEcho("three.echo") && areas.Key == "three");
    // An empty tag must not find the record whose tag is empty. A failed search also clears the
    // fields, so no old record can be taken for a match.
    EXPECT_FALSE(areas.ReadEcho("two.echo") || areas.ReadEcho("") || areas.Read("two"));
    EXPECT_TRUE(areas.Key.empty());
    EXPECT_TRUE(areas.Read("second") && areas.Next() && areas.Key == "three");
}

TYPED_TEST(Areas, AWalkKeepsItsPlaceWhenAnotherObjectRewritesTheTable)
{
    AddAreas<TypeParam>({"a", "b", "c", "d"});
    TypeParam walker, editor;
    // The search by tag loads d but does not move the walk, which stays on b.
    ASSERT_TRUE(walker.First() && walker.Next() && walker.ReadEcho("d.echo"));
    // Removing a shifts b from the second place to the first. A walk that kept only a position
    // would skip c.
    ASSERT_TRUE(editor.First() && editor.Delete());
    EXPECT_TRUE(walker.Next() && walker.Key == "c");
}

TYPED_TEST(Areas, AFullDiskLeavesTheTableWhole)
{
    AddAreas<TypeParam>({"a", "b", "c"});
    TypeParam areas;
    ASSERT_TRUE(areas.First());
    {
        const FileSizeLimit limit(1000);
        // Each call must fail for the next to run, so all four are tried. Three message records
        // take 3 * 759 = 2277 bytes, over the limit of 1000.
        EXPECT_FALSE(areas.Delete() || areas.Insert() || areas.Pack() || areas.Add());
    }
    EXPECT_EQ(Keys<TypeParam>(), (Strings{"a", "b", "c"}));
    // Only the data file and the index: the failed rewrites leave no work files behind.
    EXPECT_EQ(ListDirectory(".").size(), 2u);
}

TEST(MessageAreas, StoredLayout)
{
    BuildPath("Board");
    TMsgData areas("Board/");
    areas.Key = "first";
    ASSERT_TRUE(areas.Add());
    areas.Key = "Chat";
    areas.Level = 10;
    areas.DenyFlags = 0x80000001;
    areas.Storage = StorageType::Hudson;
    areas.ForumOp = "Op";
    areas.MaxMessages = 200;
    areas.EchoTag = "CHAT";
    areas.OriginNumber = 3;
    areas.HighWaterMark = 77;
    areas.LastSent = 0x01020304;
    ASSERT_TRUE(areas.Add());

    // Each record is 759 bytes; skipping the first shows that the second starts right behind it.
    const std::string record = Contents("Board/msg.dat").substr(759);
    EXPECT_EQ(TextAt(record, 130) + TextAt(record, 339) + TextAt(record, 549), "ChatOpCHAT");
    // Offset, size and value. The record starts with its own length, and LastSent at 755 fills its
    // last four bytes.
    const uint32_t numbers[][3] = {{0, 2, 759},  {146, 2, 10},        {152, 4, 0x80000001}, {167, 2, 5},
                                   {304, 1, 1},  {306, 1, 1},         {411, 2, 200},        {613, 2, 3},
                                   {695, 4, 77}, {755, 4, 0x01020304}};
    for (const auto& [offset, size, value] : numbers)
        EXPECT_EQ(NumberAt(record, offset, size), value) << offset;
    // Index entries are 32 bytes: a key of 16, then level, flags and deny flags, low byte first.
    // The bytes f7 02 are 0x2F7 = 759, the place of the record in msg.dat. The s suffix keeps the
    // zero bytes in the string.
    EXPECT_EQ(Contents("Board/msg.idx").substr(32),
              "Chat\0\0\0\0\0\0\0\0\0\0\0\0\x0a\0\0\0\0\0\x01\0\0\x80\xf7\x02\0\0\0\0"s);
}

// As a pack keeps them for whoever completes it: read back, they store the same numbers, also when stored twice.
TEST(MessageAreas, MovedNumbersAreStoredOnceHoweverOften)
{
    BuildPath("Board");
    TMsgData areas("Board/");
    areas.Key = "ECHO";
    areas.HighWaterMark = 9;
    areas.LastSent = 4;
    ASSERT_TRUE(areas.Add());
    TMsgTag tags("Board/users");
    tags.ReadOrAdd("echo");
    tags.LastRead = 7;
    tags.Update();
    ASSERT_TRUE(tags.Save());

    // Marks 9 and 4 become 4 and 2, and pointer 7 becomes 3. Halving again on the second Store
    // would give 2, 1 and 1.
    const auto halved = [](uint32_t number) { return number / 2; };
    NumberMoves moves("Board", "Board/users");
    ASSERT_TRUE(moves.MoveMarks("echo", halved) && moves.MovePointers("Echo", halved));
    const std::string bytes = moves.ToBytes();
    // One byte too few or too many is refused, so a record cut short is never applied in part.
    EXPECT_FALSE(NumberMoves::FromBytes(bytes.substr(0, bytes.size() - 1)) || NumberMoves::FromBytes(bytes + "x"));
    const auto stored = NumberMoves::FromBytes(bytes);
    ASSERT_TRUE(stored && stored->Store() && stored->Store());
    ASSERT_TRUE(areas.Read("ECHO") && tags.Load() && tags.Read("ECHO"));
    EXPECT_EQ(Format("%u %u %u", areas.HighWaterMark, areas.LastSent, tags.LastRead), "4 2 3");
}

TEST(MessageAreas, PathsAreLoadedInTheFormOfTheirStorage)
{
    const struct {
        StorageType Storage;
        const char *Stored, *Loaded;
    } cases[] = {{StorageType::Msg, "Msgs\\Net", "Msgs/Net/"},
                 {StorageType::Hudson, "", "./"},
                 {StorageType::Jam, "msgs/chat/", "msgs/chat"}};
    for (const auto& c : cases) {
        TMsgData areas;
        areas.Struct2Class({.Storage = c.Storage, .Path = FixedString<128>(c.Stored)});
        EXPECT_EQ(areas.Path.Str(), c.Loaded);
    }
}

TEST(MessageAreas, NewAreasTakeTheSettingsConfiguredForThem)
{
    CONFIG config{};
    config.NewAreasStorage = StorageType::Squish;
    config.NewAreasPath = "msgs/";
    config.NewAreasLevel = 20;
    config.NewAreasFlags = 0x3;
    config.NewAreasDenyFlags = 0x4;
    config.NewAreasWriteLevel = 30;
    config.NewAreasWriteFlags = 0x10;
    config.NewAreasWriteDenyFlags = 0x20;
    MESSAGE area{};
    area.Key = "CHAT";
    // The second argument names the files, in its own case; the key is left as it was.
    area.TakeNewAreaSettings(config, "chat");

    EXPECT_EQ(area.Storage, StorageType::Squish);
    EXPECT_EQ(area.Path, "msgs/chat");
    const auto rule = [](const AccessRule& r) { return std::tuple(r.Level, r.Flags, r.DenyFlags); };
    EXPECT_EQ(rule(area.ReadAccess()), std::tuple(20, 0x3u, 0x4u));
    EXPECT_EQ(rule(area.WriteAccess()), std::tuple(30, 0x10u, 0x20u));
    // Neither limit is in the configuration: 14 days and 200 messages are set for every new area.
    EXPECT_EQ(area.MaxDays, 14u);
    EXPECT_EQ(area.MaxMessages, 200u);
    EXPECT_EQ(area.Key, "CHAT");
}

TEST(MessageAreas, DeadEntriesAreSkippedAndPackedAway)
{
    AddAreas<TMsgData>({"a", "b", "c"});
    // Byte 30 of the second 32-byte index entry marks b as dead, while its data stays in msg.dat
    // until Pack.
    ASSERT_TRUE(File("msg.idx", OpenMode::Update).WriteAt(32 + 30, "\x01"));
    TMsgData areas;
    EXPECT_FALSE(areas.Read("b"));
    EXPECT_TRUE(areas.Last() && areas.Previous() && areas.Key == "a");
    ASSERT_TRUE(areas.Pack());
    EXPECT_EQ(Keys<TMsgData>(), (Strings{"a", "c"}));
    EXPECT_EQ(Contents("msg.dat").size(), 2 * 759u);
}

TEST(MessageAreas, StoringCountersUndoesNothing)
{
    AddAreas<TMsgData>({"a"});
    TMsgData caller, scanner;
    ASSERT_TRUE(caller.Read("a") && scanner.ReadEcho("a.echo"));
    ASSERT_TRUE(scanner.Amend([](MESSAGE& area) { area.HighWaterMark = 9; }));
    // The caller's copy was read before the mark became 9. Storing its counters must change only
    // those, as writing the whole record would put the old mark back.
    ASSERT_TRUE(caller.StoreCounters(3, 7, 9) && scanner.ReRead());
    EXPECT_EQ(scanner.HighWaterMark, 9u);
    EXPECT_EQ(scanner.FirstMessage, 7u);
}

TEST(MessageAreas, AKilledRewriteIsFinishedOrForgotten)
{
    AddAreas<TMsgData>({"new"});
    const std::string newData = Contents("msg.dat"), newIndex = Contents("msg.idx");
    ASSERT_TRUE(RemoveFile("msg.dat") && RemoveFile("msg.idx"));
    AddAreas<TMsgData>({"old", "older"});

    // Both work files are there, so the data was not yet replaced: the rewrite is dropped and the
    // old table stays.
    PutFile("msg.$at", newData);
    PutFile("msg.$dx", newIndex);
    EXPECT_EQ(Keys<TMsgData>(), (Strings{"old", "older"}));

    // Now the data is new and only the index is waiting. The old index would not fit it, so the
    // next open must finish the step.
    ASSERT_TRUE(ReplaceFile("msg.dat", newData));
    PutFile("msg.$dx", newIndex);
    EXPECT_TRUE(TMsgData().Read("new"));
    EXPECT_EQ(ListDirectory("."), (Strings{"msg.dat", "msg.idx"}));
}

TEST(FileAreas, StoredLayoutAndPaths)
{
    TFileData areas;
    areas.Key = "games";
    areas.DownloadPath = "Files\\New";
    areas.EchoTag = "GAMES";
    // The count stops at zero: -1 and then 2 gives 2, where plain adding would give 1.
    ASSERT_TRUE(areas.Add() && areas.CountFiles(-1) && areas.CountFiles(2));
    EXPECT_TRUE(areas.UploadPath.empty());

    const std::string record = Contents("file.dat");
    // Paths are stored with forward slashes and a closing one.
    EXPECT_EQ(TextAt(record, 177) + TextAt(record, 305) + TextAt(record, 544), "Files/New/GAMES");
    EXPECT_EQ(NumberAt(record, 0, 2), 738u);
    EXPECT_EQ(NumberAt(record, 435, 1), 1u);
    EXPECT_EQ(NumberAt(record, 536, 4), 2u);
}

TEST(FileAreas, ProcessesThatInsertAndCountAtOnceLoseNothing)
{
    AddAreas<TFileData>({"shared"});
    // Process 0 inserts and so shifts records while the others append and count. Each pass reads
    // "shared" again, since the key was changed for the new record.
    EXPECT_TRUE(InProcesses(3, [](int process) {
        TFileData areas;
        bool stored = true;
        for (int i = 0; i < 10; ++i) {
            stored &= areas.Read("shared") && areas.CountFiles(1);
            areas.Key = Format("%d-%d", process, i);
            stored &= process == 0 ? areas.Insert() : areas.Add();
        }
        return stored;
    }));
    TFileData areas;
    // Three processes with ten passes make 30 counts, and 30 new records beside "shared" make 31.
    EXPECT_TRUE(areas.Read("shared") && areas.ActiveFiles == 30u);
    EXPECT_EQ(Keys<TFileData>().size(), 31u);
}

} // namespace
