/*
 * Checks the user base, which keeps records, an index and two tag files side by side, and the list
 * of tagged files. A user is found through the index by a checksum of the name, and the tags are
 * loaded and saved along with the record. The helpers register users with known tags and read them
 * back through new objects, so a lost or misplaced tag shows up as a wrong number. Rename, delete,
 * pack and reindex must keep all the files in step.
 */
#include "records/support/clock.h"
#include "records/support/format.h"
#include "records/users/user_base.h"
#include "tests/support/fixtures.h"

namespace {

// A user with one last-read pointer and one tagged file.
bool Register(std::string_view name, uint32_t lastRead = 5, std::string_view realName = {})
{
    TUser user;
    user.Name = name;
    user.RealName = realName;
    // Add refuses a name that is taken, and no tags may be written for it then.
    if (!user.Add())
        return false;
    user.MsgTag.ReadOrAdd("EMail");
    user.MsgTag.LastRead = lastRead;
    // This puts the pointer back in the list in memory, and the Update of the user below writes
    // the tags to disk.
    user.MsgTag.Update();
    user.FileTag.Name = name;
    user.FileTag.Add();
    return user.Update();
}

// 0 unless the user is there with both tags.
uint32_t LastReadOf(std::string_view name)
{
    TUser user;
    return user.GetData(name) && user.FileTag.Count() == 1 && user.MsgTag.Read("email") ? user.MsgTag.LastRead.Value()
                                                                                        : 0;
}

Strings Names()
{
    Strings names;
    TUser user;
    for (bool more = user.First(); more; more = user.Next())
        names.push_back(user.Name.Str());
    return names;
}

TEST(Users, StoredLayout)
{
    BuildPath("Board");
    // The path gives the base name for .dat and .idx, and the tag files go into the same
    // directory.
    TUser user("Board/Callers");
    user.Name = "A";
    user.SetPassword("a");
    user.Level = 20;
    // The value lies above the range of a signed 32-bit number, so it shows that the time is kept
    // unsigned.
    user.LastCall = 0xF0000001;
    user.Pop3Password = "Secret";
    user.BirthYear = 1970;
    ASSERT_TRUE(user.Add());
    user.MsgTag.ReadOrAdd("chat");
    user.MsgTag.Tagged = 1;
    user.MsgTag.LastRead = 7;
    user.MsgTag.Update();
    user.FileTag.Path = "/files/a.zip";
    user.FileTag.CdRom = 1;
    user.FileTag.Add();
    ASSERT_TRUE(user.Update());

    const std::string crc = "\x74\x61\x26\x2c", record = Contents("Board/Callers.dat");
    EXPECT_EQ(Contents("Board/Callers.idx"), "\0\0"s + crc + "\xff\xff\xff\xff\0\0\0\0"s);
    // The record starts with its size, 2EC hex or 748, followed by the name. The checksum at 50 is
    // that of the upper-cased password, which is why "A" is accepted for "a".
    EXPECT_EQ(record.substr(0, 4) + record.substr(50, 4) + TextAt(record, 604), "\xec\x02"
                                                                                "A\0"s +
                                                                                    crc + "Secret");
    EXPECT_EQ(NumberAt(record, 274, 2), 20u);
    EXPECT_EQ(NumberAt(record, 288, 4), 0xF0000001);
    EXPECT_EQ(NumberAt(record, 742, 2), 1970u);
    EXPECT_EQ(Contents("Board/msgtags.dat"), "\0\1"s + crc + "chat" + std::string(12, '\0') + "\7\0\0\0\0\0\0\0"s);
    const std::string tag = Contents("Board/filetags.dat");
    EXPECT_EQ(tag.substr(0, 7) + TextAt(tag, 59) + tag.substr(187), "\0"s + crc + "\1\0/files/a.zip\0\0\1\0"s);
    EXPECT_TRUE(user.CheckPassword("A") && !user.CheckPassword("b"));
}

TEST(Users, ALoginNameInAnyCaseGoesBeforeARealName)
{
    ASSERT_TRUE(Register("Mallory", 1, "JOHN DOE") && Register("John Doe", 2, "Johnny") && Register("Nameless"));
    TUser user;
    // The name is Mallory's real name and the login name of John Doe. Mallory was added first, yet
    // the login name wins.
    EXPECT_TRUE(user.GetData("JOHN DOE", TUser::Names::LoginOrReal) && user.Name == "John Doe");
    EXPECT_TRUE(user.GetData("johnny", TUser::Names::LoginOrReal) && user.MsgTag.LastRead == 2u);
    // Without LoginOrReal a real name is not searched, and an empty name must not find Nameless,
    // who has no real name.
    EXPECT_FALSE(user.GetData("Johnny") || user.GetData("", TUser::Names::LoginOrReal));
    // A failed search clears the record, so nobody's data is left from the search before.
    EXPECT_TRUE(user.Name.empty());
}

TEST(Users, ANameThatIsTakenIsRefused)
{
    ASSERT_TRUE(Register("Ann", 1) && Register("Bob", 2));
    const std::string before = Contents("users.dat");
    EXPECT_FALSE(Register("ANN"));
    TUser user;
    ASSERT_TRUE(user.GetData("Bob"));
    user.Name = "ann";
    // A rename to another user's name is refused before anything is written, as the unchanged file
    // shows.
    EXPECT_FALSE(user.Update());
    EXPECT_EQ(Contents("users.dat"), before);
    user.Name = "BOB";
    EXPECT_TRUE(user.Update()) << "one's own name in another case";
    EXPECT_EQ(LastReadOf("Bob"), 2u);
}

TEST(Users, TagsSurviveAnEditorsWalkAndFollowANewName)
{
    ASSERT_TRUE(Register("Ann", 1) && Register("Bob", 2));
    TUser user;
    // Previous fails at the first user and must leave Ann current, so that Update writes her own
    // tags back.
    ASSERT_TRUE(user.First() && !user.Previous() && user.Update() && user.Next());
    user.Name = "Robert";
    ASSERT_TRUE(user.Update());
    EXPECT_EQ(LastReadOf("Ann"), 1u);
    // The tags are filed under the checksum of the user's name, so a rename has to move them
    // along.
    EXPECT_EQ(LastReadOf("Robert"), 2u);
    EXPECT_FALSE(user.GetData("Bob"));
}

TEST(Users, DeletePackAndReindex)
{
    ASSERT_TRUE(Register("Ann") && Register("Bob") && Register("Cy", 3));
    TUser user, online;
    // The record of Cy is held by another object while users are deleted and packed away.
    ASSERT_TRUE(online.GetData("Cy") && user.GetData("Ann") && user.Delete());
    EXPECT_EQ(Names(), (Strings{"Bob", "Cy"}));
    // Delete leaves the record in the data file, so Reindex brings Ann back and she must be
    // deleted again.
    ASSERT_TRUE(user.Reindex() && user.GetData("Ann") && user.Delete());
    {
        // Two records need 1496 bytes, so Pack fails and has to leave the old files in use.
        const FileSizeLimit limit(1000);
        EXPECT_FALSE(user.Pack());
    }
    EXPECT_EQ(Names(), (Strings{"Bob", "Cy"}));
    ASSERT_TRUE(user.Pack());
    EXPECT_EQ(Contents("users.dat").size(), 2 * 748u);

    online.LimitClass = "new";
    // Pack moved Cy from the third place to the second, and Update must find the new place instead
    // of writing to the old one.
    ASSERT_TRUE(online.Update() && user.ChangeLimitClass("NEW", "regular"));
    EXPECT_TRUE(user.GetData("Cy") && user.LimitClass == "regular");
    EXPECT_EQ(LastReadOf("Cy"), 3u);

    // This overwrites the start of Bob's record, including its size, so Reindex leaves him out.
    ASSERT_TRUE(File("users.dat", OpenMode::Update).WriteAt(0, "damage") && RemoveFile("users.idx"));
    EXPECT_FALSE(user.Pack()) << "without an index it would drop everybody";
    ASSERT_TRUE(user.Reindex());
    EXPECT_EQ(Names(), Strings{"Cy"});
}

TEST(Users, ProcessesThatRegisterAtOnceLoseNothing)
{
    EXPECT_TRUE(InProcesses(4, [](int process) {
        bool stored = true;
        for (int i = 1; i <= 15; ++i) {
            // All four processes try this name and one gets it, so the result is not checked.
            Register("Everybody");
            stored &= process == 0 ? TUser().Pack() : Register(Format("%d-%d", process, i), i);
        }
        return stored;
    }));
    // Three processes add 15 users each, and Everybody makes 46.
    EXPECT_EQ(Names().size(), 46u);
    // For example, i = 17 gives user 2-3 with a last-read pointer of 3. The pointers start at 1,
    // so 0 can only mean a lost user or tag.
    for (uint32_t i = 0; i < 45; ++i)
        EXPECT_EQ(LastReadOf(Format("%u-%u", i / 15 + 1, i % 15 + 1)), i % 15 + 1);
}

TEST(Users, Age)
{
    // The clock stands at noon on 15 June 2000, as tm_mon counts from 0 and tm_year from 1900.
    const TestClock clock(FromLocalTime({.tm_hour = 12, .tm_mday = 15, .tm_mon = 5, .tm_year = 100}));
    // A birthday today counts as reached and one tomorrow does not. An age of 120 and a day of 0
    // are taken as unknown and give 0.
    const uint16_t cases[][4] = {{15, 6, 1970, 30}, {16, 6, 1970, 29}, {1, 7, 1970, 29},
                                 {1, 1, 1880, 0},   {1, 1, 2000, 0},   {0, 1, 1970, 0}};
    for (const auto& [day, month, year, age] : cases)
        EXPECT_EQ((USER{.BirthDay = uint8_t(day), .BirthMonth = uint8_t(month), .BirthYear = year}.Age()), age);
}

TEST(FileTags, NumbersTotalsAndTemporaryCopies)
{
    TFileTag tags;
    for (const char* name : {"kept", "copy", "last"}) {
        PutFile(name, "");
        tags.New();
        tags.Name = name;
        tags.Path = name;
        tags.Size = 100;
        tags.DeleteAfter = name == "copy"s;
        tags.Add();
    }
    EXPECT_TRUE(tags.Remove("missing") && tags.Count() == 3);
    // Names match without regard to case, and the cursor moves on to the tag that followed.
    EXPECT_TRUE(tags.Remove("COPY") && tags.Name == "last");
    // Numbers stay as given when a tag is removed, so "last" is still 3. Saving and loading
    // numbers the tags anew, and it becomes 2.
    EXPECT_TRUE(tags.Select(3) && !tags.Select(2));
    tags.Size = 250;
    EXPECT_TRUE(tags.Update() && tags.TotalBytes() == 350);
    ASSERT_TRUE(tags.Save() && tags.Load());
    EXPECT_TRUE(tags.Select(2) && tags.Remove() && !tags.Remove());
    // Removing a tag marked DeleteAfter deletes its file as well, so "copy" is gone, while "last"
    // keeps its file.
    EXPECT_EQ(ListDirectory("."), (Strings{"filetags.dat", "kept", "last"}));
}

} // namespace
