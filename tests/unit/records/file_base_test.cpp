/*
 * Checks the file base, which keeps a 46-byte index entry in filebase.idx and a 268-byte header
 * plus text in filebase.dat for each file. A TFileBase is both the table and the record in hand:
 * First, Next and Read fill its fields, while Add, Replace and Delete act on them. An area limits
 * what it sees, and an empty area shows all files. Several objects and processes share the two
 * files, so many tests change them through one object and look through another.
 */
#include "records/files/file_base.h"
#include "records/support/format.h"
#include "tests/support/fixtures.h"

namespace {

bool AddFile(std::string_view area, std::string_view name, const std::function<void(FileEntry&)>& fill = {})
{
    TFileBase files("", area);
    // The second constructor argument selects what is seen; the stored record takes its area from
    // this field. The fill function runs later and may override it.
    files.Area = area;
    files.Name = name;
    if (fill)
        fill(files);
    return files.Add();
}

std::string Walk(TFileBase& files, std::string_view pattern = {})
{
    std::string names;
    for (bool more = files.First(pattern); more; more = files.Next(pattern))
        names += files.Name.Str() + ' ';
    return names;
}

std::string NamesIn(std::string_view area)
{
    TFileBase files("", area);
    return Walk(files);
}

Strings LinesOf(const FileEntry& file)
{
    return {file.Description.begin(), file.Description.end()};
}

TEST(FileBase, StoredLayout)
{
    ASSERT_TRUE(AddFile("x", "bare") && AddFile("A", "a.zip", [](FileEntry& file) {
                    file.Description = {"abc", "de"};
                    file.Uploader = "Sysop";
                    file.Downloads = 12;
                    file.UploadDate = FILEDATE::FromTime(0xF0000000);
                    file.Unlisted = file.CdRom = true;
                }));
    // Skips the entry of "bare". The bytes 0c 01 00 00 give 268, the place of the second header,
    // as "bare" has no text behind its own.
    EXPECT_EQ(Contents("filebase.idx").substr(46),
              "\x74\x61\x26\x2c"s + "a.zip" + std::string(27, '\0') + "\0\0\0\xf0\x0c\x01\0\0\0\x20"s);
    const std::string block = Contents("filebase.dat").substr(268);
    EXPECT_EQ(TextAt(block, 4) + TextAt(block, 36) + block.substr(266), "Aa.zip\0\x30"s + "abc\r\nde\r\nSysop\0"s);
    // The text lengths stand at 196 and 198: "abc\r\nde\r\n" has 9 bytes, and "Sysop" with its
    // closing zero has 6.
    const uint32_t numbers[][3] = {{0, 4, 0x602C789F}, {196, 2, 9}, {198, 2, 6}, {236, 4, 12}, {244, 4, 0xF0000000}};
    for (const auto& [offset, size, value] : numbers)
        EXPECT_EQ(NumberAt(block, offset, size), value) << offset;
    // Areas are compared with case: "a" finds nothing, "A" finds a.zip, and the empty area finds
    // both files.
    EXPECT_EQ(NamesIn("a") + NamesIn("A") + NamesIn(""), "a.zip bare a.zip ");
}

TEST(FileBase, NamePatterns)
{
    // Case is ignored and the extension starts at the last dot. A pattern without a dot matches
    // the beginning of a name, so READ finds README.TXT, but with a dot the part before it has to
    // match in full. ".*" accepts a missing extension, while "?" needs a character.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"A.B.ZIP", "*.zip", true},    {"README.TXT", "READ", true},
        {"FILES", "FILES.ZIP", false}, {"FILES", "files.*", true},
        {"FILES", "*.*", true},        {"FILES", "FILES?", false},
        {"A.ARJ", "*.ZIP", false},     {"ANY", "", true},
        {"FILESX", "FILES.*", false},
    };
    for (const auto& [name, pattern, matches] : cases)
        EXPECT_EQ(TFileBase::MatchName(name, pattern), matches) << name << ' ' << pattern;
}

TEST(FileBase, SearchesAndSorts)
{
    const auto add = [](const char* name, uint32_t minute, uint32_t downloads, const char* keyword, const char* text) {
        return AddFile("a", name, [&](FileEntry& file) {
            file.UploadDate = FILEDATE::FromTime(minute * 60);
            file.Downloads = downloads;
            file.Keyword = keyword;
            file.Description = {"first", text};
            file.Unlisted = file.Name == "hidden";
        });
    };
    ASSERT_TRUE(add("b", 10, 1, "Game", "") && add("a", 20, 1, "", "A GAME") && add("Z", 20, 9, "", "") &&
                add("hidden", 30, 99, "game", "") && AddFile("other", "game"));
    TFileBase files("", "a");
    // A plain walk includes the unlisted file; the searches and sorts below leave it out.
    EXPECT_EQ(Walk(files) + Walk(files, "h*"), "b a Z hidden hidden ");
    files.SearchKeyword("AM");
    EXPECT_EQ(Walk(files), "b ");
    // The text search also looks at keywords, which is how b is found.
    files.SearchText("game");
    EXPECT_EQ(Walk(files), "a b ");
    // Only files newer than the given time are kept: b has exactly 600 seconds and drops out.
    files.SortByDate(10 * 60);
    EXPECT_EQ(Walk(files), "a Z ");
    // The files a and b have one download each, so they keep their stored order.
    files.SortByDownload();
    EXPECT_EQ(Walk(files), "Z b a ");
    // Capitals sort before small letters, which puts Z first.
    files.SortByName();
    EXPECT_EQ(Walk(files), "Z a b ");

    // The selection outlives a pack by somebody else, and Delete takes the file that is shown.
    TFileBase other("", "a");
    ASSERT_TRUE(other.Read("B") && other.Delete() && other.Pack());
    ASSERT_TRUE(files.Previous() && files.Delete());
    EXPECT_FALSE(files.Delete());
    // The unlisted file is back, so the selection no longer applies and the files come in stored
    // order.
    EXPECT_EQ(Walk(files), "Z hidden ");
}

TEST(FileBase, ReplacingTouchesOnlyTheFileInHand)
{
    const auto describe = [](FileEntry& file) { file.Description = {"old"}; };
    ASSERT_TRUE(AddFile("a", "same", describe) && AddFile("b", "same", describe));
    TFileBase all(""), line("", "b");
    // Both objects hold the same file b/same with a count of 0. The second CountDownload has to
    // start from the stored 1, or the total would be 1 instead of 2.
    ASSERT_TRUE(all.First() && all.Next() && line.Read("SAME") && line.CountDownload() && all.CountDownload());
    all.Description = {"new", "text"};
    all.Area = "c";
    // ReplaceHeader moves the file to area c but leaves the stored description alone; only Replace
    // below writes the new text.
    ASSERT_TRUE(all.ReplaceHeader() && line.Open("", "c") && line.First());
    EXPECT_EQ(line.Downloads, 2u);
    EXPECT_EQ(LinesOf(line), Strings{"old"});
    ASSERT_TRUE(all.Replace() && all.Pack() && line.First());
    EXPECT_EQ(LinesOf(line), (Strings{"new", "text"}));
    // Two headers remain with "old\r\n" (5 bytes) and "new\r\ntext\r\n" (5 + 6 bytes). Pack has
    // dropped the replaced text.
    EXPECT_EQ(Contents("filebase.dat").size(), 2 * 268 + 5 + 11u);
    EXPECT_TRUE(all.First() && all.Downloads == 0u);

    EXPECT_EQ(all.ChangeLibrary("a", "c"), 1u);
    EXPECT_EQ(NamesIn("c"), "same same ");
    all.Name = "missing";
    EXPECT_FALSE(all.ReplaceHeader() || all.Replace());
    all.Close();
    EXPECT_FALSE(all.Add() || all.First());
}

TEST(FileBase, SummerDatesDoNotDrift)
{
    // The time zone belongs to the whole process, so it is changed in a child and cannot reach
    // other tests.
    EXPECT_TRUE(InProcesses(1, [](int) {
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        const FILEDATE noon{1, 7, 2020, 12, 0};
        TFileBase files("");
        // Noon in summer time is 10:00 UTC, which is 1593597600. Writing the header back repeats
        // the conversion, and an error of one hour would show here.
        return AddFile("a", "f", [&](FileEntry& file) { file.FileDate = noon; }) && files.First() &&
               files.ReplaceHeader() && files.First() && files.FileDate == noon && files.FileTime == 1593597600u;
    }));
}

TEST(FileBase, LongDescriptionsAreSplitAndCut)
{
    ASSERT_TRUE(AddFile("a", "f", [](FileEntry& file) {
        file.Description = {std::string(80, 'a'), "", std::string(100'000, 'b')};
        file.Uploader = "Ann";
    }));
    TFileBase files("");
    ASSERT_TRUE(files.First());
    const Strings lines = LinesOf(files);
    // Lines hold at most 79 characters, so the 80 letters become 79 and 1.
    EXPECT_EQ(Strings(lines.begin(), lines.begin() + 3), (Strings{std::string(79, 'a'), "a", ""}));
    // The text length is a 16-bit number. The first three lines take 81 + 3 + 2 = 86 bytes with
    // their line ends, and each full line takes 81, so (65535 - 86) / 81 = 808 more fit.
    EXPECT_EQ(lines.size(), 3 + (65535 - 86) / 81u);
    // The uploader is stored behind the text, so cutting the description must leave room for it.
    EXPECT_EQ(files.Uploader, "Ann");
}

TEST(FileBase, DamageAndAFullDiskCostNoOtherFile)
{
    ASSERT_TRUE(AddFile("a", "one") && AddFile("a", "two") && AddFile("a", "three"));
    // Without text each block is 268 bytes long, so this overwrites the start of the header of
    // "two".
    ASSERT_TRUE(File("filebase.dat", OpenMode::Update).WriteAt(268, "junk"));
    TFileBase files("");
    {
        // Two whole headers need 536 bytes, so neither the pack nor the added file fits into 300.
        const FileSizeLimit limit(300);
        EXPECT_FALSE(files.Pack() || AddFile("a", "four"));
    }
    EXPECT_EQ(Walk(files), "one three ");
    ASSERT_TRUE(files.Pack());
    EXPECT_EQ(Walk(files), "one three ");
    EXPECT_EQ(Contents("filebase.idx").size(), 2 * 46u);
    // The failed pack must not leave a work file beside the index and the data.
    EXPECT_EQ(ListDirectory(".").size(), 2u);
}

TEST(FileBase, ProcessesThatAddAtOnceLoseNothing)
{
    EXPECT_TRUE(InProcesses(4, [](int process) {
        TFileBase files("");
        bool stored = true;
        for (int i = 0; i < 20; ++i) {
            files.Name = Format("%d-%d", process, i);
            files.Description = {files.Name.Str()};
            // Process 0 keeps packing while the other three add 20 files each, which makes 60.
            stored &= process == 0 ? files.Pack() : files.Add();
        }
        return stored;
    }));
    TFileBase files("");
    int whole = 0;
    // The description repeats the name, so a header paired with another file's text would not be
    // counted.
    for (bool more = files.First(); more; more = files.Next())
        whole += files.Name == files.Headline();
    EXPECT_EQ(whole, 60);
}

TEST(FileBase, ReadsAFileList)
{
    PutFile("Files/a.zip", "12345");
    PutFile("Files/c.zip", "");
    // B.ZIP is not on disk, so its continuation line has to be dropped with it and not joined to
    // A.ZIP. "../list" does exist but is no plain name.
    PutFile("list", "A.ZIP (1x2) One\r\n >Two\r\nB.ZIP Missing\n >Lost\n../list Outside\nc.zip [3 open\n");
    TFileBase files("", "a");
    ASSERT_TRUE(files.ReadFileList("list", "Files/"));
    EXPECT_EQ(Walk(files), "A.ZIP c.zip ");
    EXPECT_TRUE(files.Description.empty());
    ASSERT_TRUE(files.First());
    EXPECT_EQ(LinesOf(files), (Strings{"One", "Two"}));
    // The digits in "(1x2)" give 12 downloads. The path uses the spelling found on disk, while
    // Name keeps the one from the list.
    EXPECT_EQ(Format("%s %u %u %s", files.Path, files.Size, files.Downloads, files.Uploader), "Files/a.zip 5 12 Sysop");
}

} // namespace
