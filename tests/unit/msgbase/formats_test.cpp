// The bytes of each storage format, and what is peculiar to its engine.

#include "msgbase/adept.h"
#include "msgbase/fido_msg.h"
#include "msgbase/hudson.h"
#include "msgbase/jam.h"
#include "msgbase/squish.h"
#include "records/support/clock.h"
#include "records/support/path.h"
#include "tests/unit/msgbase/messages.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

constexpr std::string_view DateText = " 5 Jul 21  00:15:00";

void Patch(std::string_view path, size_t offset, std::string_view bytes)
{
    ASSERT_TRUE(File(path, OpenMode::Update).WriteAt(offset, bytes));
}

bool PostPrivate(TMsgBase& base, const TextLines& text)
{
    Compose(base, "Hi", text);
    base.FromAddress = "2:250/12.3@fidonet";
    base.Private = base.Local = base.Crash = true;
    base.ReplyTo = 7;
    base.NextReply = 9;
    return base.Add();
}

bool MarkReceived(TMsgBase& base, uint32_t number)
{
    return base.ReadHeader(number) && (base.Received = true) && base.WriteHeader(number);
}

std::string Subfield(uint16_t kind, const std::string& data)
{
    return Bytes(8).Put16(0, kind).Put32(4, data.size()) + data;
}

TEST(Jam, IsWrittenByteForByte)
{
    JAM base("a");
    ASSERT_TRUE(PostPrivate(base, {"one", "two"}));
    const std::string subfields = Subfield(2, "Ann\0"s) + Subfield(3, "Bob\0"s) + Subfield(6, "Hi\0"s) +
                                  Subfield(0, "2:250/12.3@fidonet\0"s) + Subfield(1, "2:999/1\0"s);
    const uint32_t date = SummerNight.ToTime();
    Bytes header = Bytes(76).Put(0, "JAM").Put16(4, 1).Put32(8, subfields.size()).Put32(24, 7).Put32(28, 9);
    header.Put32(36, date).Put32(44, date).Put32(48, 1).Put32(52, 0x105).Put32(64, 8);
    EXPECT_EQ(Bytes(Contents("a.jhr")).Put32(4, 0),
              Bytes(1024).Put(0, "JAM").Put32(12, 1).Put32(20, 1) + header + subfields);
    // The receiver's CRC, by which other programs' readers find a user's mail.
    EXPECT_EQ(Contents("a.jdx"), Bytes(8).Put32(0, 0x0A344EBF).Put32(4, 1024));
    EXPECT_EQ(Contents("a.jdt"), "one\rtwo\r");
    EXPECT_EQ(Contents("a.jlr"), "");
    EXPECT_EQ(TextOf(base, 1), (Strings{"\001FMPT 3", "one", "two"}));

    ASSERT_TRUE(PostPrivate(base, {"\001FMPT 3"}) && PostPrivate(base, {"AREA:BAD"}));
    EXPECT_EQ(TextOf(base, 2), Strings{"\001FMPT 3"});
    EXPECT_EQ(TextOf(base, 3), (Strings{"AREA:BAD", "\001FMPT 3"}));

    // A header whose subfields are longer than what is read of most.
    const std::string msgid = "\x01MSGID: " + std::string(3000, 'k');
    ASSERT_TRUE(PostPrivate(base, {msgid}));
    JAM reopened("a");
    EXPECT_EQ(TextOf(reopened, 4), (Strings{"\001FMPT 3", msgid}));
    EXPECT_EQ(reopened.From, "Ann");
    // A line ends at a NUL.
    ASSERT_TRUE(PostPrivate(base, {"cut\0off"s, "kept"}));
    EXPECT_TRUE(Contents("a.jdt").ends_with("\rcut\rkept\r"));
}

TEST(Jam, ReadsWhatOtherProgramsLeave)
{
    // Other programs close a subfield's text with a NUL or not, and end the lines with CR alone.
    const std::string subfields = Subfield(2002, "1/2") + Subfield(5, "r") + Subfield(2000, "CHRS: CP437 2\0"s) +
                                  Subfield(4, "m") + Subfield(2004, "0200") + Subfield(2001, "1/2 3") +
                                  Subfield(2003, "NPD\0"s) + Subfield(2000, "TID: x") +
                                  Bytes(8).Put16(0, 7).Put32(4, 99);
    const Bytes header = Bytes(76).Put(0, "JAM").Put32(8, subfields.size()).Put32(48, 41).Put32(52, 0x1000040);
    PutFile("a.jhr", Bytes(1024).Put(0, "JAM") + Bytes(header).Put32(64, 10) + subfields);
    PutFile("a.jdx", std::string(8, '\xff') + Bytes(8).Put32(4, 1024));
    PutFile("a.jdt", "one\r\rtwo\r");
    JAM base("a");
    EXPECT_EQ(TextOf(base, 41), (Strings{"\x01REPLY: r",
                                         "\x01"
                                         "CHRS: CP437 2",
                                         "\x01MSGID: m", "\x01TZUTC: 0200",
                                         "\x01"
                                         "FLAGS NPD",
                                         "\x01TID: x", "one", "", "two", "\x01PATH: 1/2", "SEEN-BY: 1/2 3"}));
    ASSERT_TRUE(MarkReceived(base, 41));
    EXPECT_EQ(NumberAt(Contents("a.jhr"), 1024 + 52, 4), 0x1000048u);
    ASSERT_TRUE(base.Delete(41) && Post(base, "new"));
    EXPECT_EQ((Numbers{base.Lowest(), base.Highest()}), (Numbers{41, 42}));

    PutFile("b.jhr", std::string(2000, 'x'));
    EXPECT_FALSE(JAM("b").IsOpen());
    EXPECT_EQ(Contents("b.jhr"), std::string(2000, 'x'));
}

TEST(Jam, AReplyIsTheFirstReplyAndTheNextReplyIsOnlyReadWhereThatIsMissing)
{
    JAM base("a");
    ASSERT_TRUE(PostPrivate(base, {"one"}));
    const auto links = [] {
        return Numbers{NumberAt(Contents("a.jhr"), 1024 + 28, 4), NumberAt(Contents("a.jhr"), 1024 + 32, 4)};
    };
    EXPECT_EQ(links(), (Numbers{9, 0}));

    // Bases written before kept the reply in the other field. Unless it changes, it stays there.
    Patch("a.jhr", 1024 + 28, Bytes(8).Put32(4, 5));
    ASSERT_TRUE(MarkReceived(base, 1));
    EXPECT_EQ(base.NextReply, 5u);
    EXPECT_EQ(links(), (Numbers{0, 5}));
    ASSERT_TRUE(base.ReadHeader(1) && (base.NextReply = 6) && base.WriteHeader(1));
    EXPECT_EQ(links(), (Numbers{6, 0}));

    // Another program's link to the next reply to the same message is kept.
    Patch("a.jhr", 1024 + 28, Bytes(8).Put32(0, 3).Put32(4, 4));
    ASSERT_TRUE(base.ReadHeader(1) && base.NextReply == 3);
    ASSERT_TRUE((base.NextReply = 8) && base.WriteHeader(1));
    EXPECT_EQ(links(), (Numbers{8, 4}));
}

// The numbers that a program of the published format reads: the base number plus the place in the index, for
// each entry that is not empty. The header must agree.
Numbers NumberedByPlace(const std::string& prefix)
{
    const std::string headers = Contents(prefix + ".jhr"), index = Contents(prefix + ".jdx");
    Numbers numbers;
    for (size_t place = 0; place * 8 < index.size(); ++place) {
        const uint32_t offset = NumberAt(index, place * 8 + 4, 4), number = NumberAt(headers, 20, 4) + place;
        if (offset == UINT32_MAX) {
            EXPECT_EQ(NumberAt(index, place * 8, 4), UINT32_MAX);
            continue;
        }
        EXPECT_EQ(NumberAt(headers, offset + 48, 4), number);
        if (!(NumberAt(headers, offset + 52, 4) & 0x80000000))
            numbers.push_back(number);
    }
    return numbers;
}

TEST(Jam, APackKeepsEveryNumberInItsPlaceAndNoneIsGivenAgain)
{
    JAM base("a");
    PostSeveral(base, 6);
    // Other programs' readers find a user's mail by these.
    for (uint32_t place = 0; place < 6; ++place)
        Patch("a.jdx", place * 8, Bytes(4).Put32(0, 0xC0DE0000 + place));
    for (const uint32_t number : {1, 3, 6})
        ASSERT_TRUE(base.Delete(number));
    ASSERT_TRUE(base.Pack());
    EXPECT_EQ(NumberedByPlace("a"), (Numbers{2, 4, 5}));
    // A program that read the base number before the pack writes it back.
    EXPECT_EQ(NumberAt(Contents("a.jhr"), 20, 4), 1u);
    const std::string index = Contents("a.jdx");
    EXPECT_EQ((Numbers{NumberAt(index, 8, 4), NumberAt(index, 24, 4), NumberAt(index, 32, 4)}),
              (Numbers{0xC0DE0001, 0xC0DE0003, 0xC0DE0004}));
    EXPECT_EQ(SubjectsOf(base), (Strings{"m2", "m4", "m5"}));

    ASSERT_TRUE(Post(base, "new"));
    EXPECT_EQ(NumbersOf(base), (Numbers{2, 4, 5, 7}));
    EXPECT_EQ(NumberedByPlace("a"), (Numbers{2, 4, 5, 7}));

    for (const uint32_t number : NumbersOf(base))
        ASSERT_TRUE(base.Delete(number));
    ASSERT_TRUE(base.Pack() && Post(base, "newer"));
    JAM reopened("a");
    EXPECT_EQ(NumbersOf(reopened), Numbers{8});
    EXPECT_EQ(NumberedByPlace("a"), Numbers{8});

    // The highest number that the format has room for.
    ASSERT_TRUE(base.Delete(8) && Post(base, "last"));
    const std::string full = Contents("a.jdx");
    Patch("a.jhr", NumberAt(full, full.size() - 4, 4) + 48, Bytes(4).Put32(0, UINT32_MAX));
    JAM last("a");
    ASSERT_TRUE(last.Pack());
    EXPECT_EQ(NumbersOf(last), Numbers{UINT32_MAX});
    EXPECT_EQ(Contents("a.jdx").size(), 8u);
    EXPECT_FALSE(Post(last, "none"));
}

// A pack keeps other programs out of the base until its files are on disk, so it leaves alone a base that it would
// write as it is; anything that it would drop still has it write the base anew.
TEST(Jam, APackLeavesAloneABaseThatHoldsNothingToDrop)
{
    const std::vector<std::pair<std::string, std::function<void(JAM&)>>> leftovers = {
        {"nothing", [](JAM&) {}},
        {"a deleted message", [](JAM& base) { ASSERT_TRUE(base.Delete(4)); }},
        {"a text that no header names", [](JAM&) { ASSERT_TRUE(AppendToFile("a.jdt", "lost\r")); }},
        {"headers past the last message", [](JAM&) { ASSERT_TRUE(AppendToFile("a.jhr", std::string(100, '\0'))); }},
        {"an index entry cut short", [](JAM&) { ASSERT_TRUE(AppendToFile("a.jdx", "\1\2\3")); }},
        {"an entry without its receiver CRC", [](JAM&) { Patch("a.jdx", 8, Bytes(4)); }},
        {"a message listed twice", [](JAM&) { ASSERT_TRUE(AppendToFile("a.jdx", Contents("a.jdx").substr(8, 8))); }},
    };
    for (const auto& [leftover, leave] : leftovers) {
        SCOPED_TRACE(leftover);
        for (const char* extension : {".jdx", ".jdt", ".jhr", ".jlr"})
            ASSERT_TRUE(RemoveFile(std::string("a") + extension));
        {
            JAM base("a");
            PostSeveral(base, 5);
            ASSERT_TRUE(base.Delete(1) && base.Pack());
        }
        JAM base("a");
        leave(base);
        const std::string before = Contents("a.jdx") + Contents("a.jdt") + Contents("a.jhr");
        ASSERT_TRUE(base.Pack());
        EXPECT_EQ(Contents("a.jdx") + Contents("a.jdt") + Contents("a.jhr") == before, leftover == "nothing");
        EXPECT_EQ(NumberedByPlace("a"), leftover == "a deleted message" ? (Numbers{2, 3, 5}) : (Numbers{2, 3, 4, 5}));
    }
}

// Another program may have listed a message twice in the index, where every program would see it twice.
TEST(Jam, APackListsAMessageThatTheIndexListedTwiceOnce)
{
    JAM base("a");
    PostSeveral(base, 3);
    ASSERT_TRUE(AppendToFile("a.jdx", Contents("a.jdx").substr(16, 8)));
    ASSERT_TRUE(base.Pack());
    EXPECT_EQ(NumberedByPlace("a"), (Numbers{1, 2, 3}));
    JAM reopened("a");
    EXPECT_EQ(SubjectsOf(reopened), (Strings{"m1", "m2", "m3"}));
}

TEST(Jam, FindsTheMessagesThatItsIndexHasLost)
{
    JAM base("a");
    PostSeveral(base, 4);
    ASSERT_TRUE(base.Delete(3));
    for (const size_t kept : {0, 12}) {
        ASSERT_TRUE(File("a.jdx", OpenMode::Update).Truncate(kept) && base.Pack());
        EXPECT_EQ(SubjectsOf(base), (Strings{"m1", "m2", "m4"}));
    }
}

TEST(Jam, EveryIndexEntryCarriesTheReceiverCrc)
{
    JAM base("a");
    PostSeveral(base, 3);
    const auto crcs = [] {
        const std::string index = Contents("a.jdx");
        Numbers found;
        for (size_t place = 0; place * 8 < index.size(); ++place)
            found.push_back(NumberAt(index, place * 8, 4));
        return found;
    };
    // "Bob" lower-cased; a pack writes it where a base of before has none, and keeps another program's.
    constexpr uint32_t Bob = 0x0A344EBF;
    EXPECT_EQ(crcs(), (Numbers{Bob, Bob, Bob}));
    Patch("a.jdx", 0, Bytes(4));
    Patch("a.jdx", 8, Bytes(4).Put32(0, 0xC0DE0000));
    ASSERT_TRUE(base.Pack());
    EXPECT_EQ(crcs(), (Numbers{Bob, 0xC0DE0000, Bob}));

    // And where the index has lost the entries, the headers give it again.
    ASSERT_TRUE(File("a.jdx", OpenMode::Update).Truncate(8));
    JAM reopened("a");
    EXPECT_EQ(SubjectsOf(reopened), (Strings{"m1", "m2", "m3"}));
    EXPECT_EQ(crcs(), (Numbers{Bob, Bob, Bob}));
}

TEST(Jam, WritesTheMessagesOfABatchAtOnce)
{
    JAM base("a");
    ASSERT_TRUE(base.Lock());
    PostSeveral(base, 2);
    EXPECT_EQ(Contents("a.jdt"), "");
    // This process's other objects on the base see the messages as soon as they look.
    JAM other("a");
    EXPECT_EQ(SubjectsOf(other), (Strings{"m1", "m2"}));
    ASSERT_TRUE(Post(other, "m3") && Post(base, "m4") && base.ReadHeader(3) && MarkReceived(base, 4));
    EXPECT_EQ(Contents("a.jdt"), "m1\rm2\rHello\rHello\r");
    ASSERT_TRUE(Post(base, "m5"));
    EXPECT_TRUE(base.UnLock() && base.Sync());
    JAM reopened("a");
    EXPECT_EQ(SubjectsOf(reopened), (Strings{"m1", "m2", "m3", "m4", "m5"}));
    EXPECT_EQ(NumberAt(Contents("a.jhr"), 12, 4), 5u);
    EXPECT_EQ(Contents("a.jdx").size(), 40u);
}

// The formats have 32 bits for an offset, and a file that another program has let grow past them takes no more.
TEST(SharedBases, AFilePastFourGigabytesTakesNoMessage)
{
    for (const StorageType storage : {StorageType::Jam, StorageType::Squish}) {
        const MsgBaseLocation location{.Storage = storage, .Path = "a"};
        ASSERT_TRUE(Post(*OpenMsgBase(location), "m1"));
        const std::string file = storage == StorageType::Jam ? "a.jhr" : "a.sqd";
        ASSERT_TRUE(File(file, OpenMode::Update).Truncate((uint64_t{1} << 32) + 1024));
        const auto base = OpenMsgBase(location);
        ASSERT_TRUE(base && base->Lock());
        EXPECT_FALSE(Post(*base, "m2")) << file;
        EXPECT_TRUE(base->UnLock() && base->Sync()) << file;
        EXPECT_EQ(SubjectsOf(*base), Strings{"m1"});
        RemoveFile(file);
    }
}

// Takes the first byte of a file as another program locks a base. `kind` is F_OFD_SETLK, which this process can
// hold against itself, or F_SETLK, which is how other programs do it.
bool LockFirstByte(const File& file, int kind)
{
    struct flock range = {.l_type = F_WRLCK, .l_whence = SEEK_SET, .l_start = 0, .l_len = 1};
    return fcntl(file.Descriptor(), kind, &range) == 0;
}

TEST(SharedBases, WhileAnotherProgramHoldsTheFirstByteNothingIsWritten)
{
    for (const StorageType storage : {StorageType::Jam, StorageType::Squish}) {
        const std::string file = storage == StorageType::Jam ? "a.jhr" : "a.sqd";
        const MsgBaseLocation location{.Storage = storage, .Path = "a"};
        const auto base = OpenMsgBase(location);
        ASSERT_TRUE(Post(*base, "m1") && Post(*base, "m2") && base->Delete(1));
        const auto files = [] {
            Strings contents;
            for (const std::string& name : ListDirectory("."))
                contents.push_back(name + ": " + Contents(name));
            return contents;
        };
        const Strings before = files();
        {
            const TestClock clock;
            const File other(file, OpenMode::Update);
            ASSERT_TRUE(LockFirstByte(other, F_OFD_SETLK));
            EXPECT_FALSE(Post(*base, "m3"));
            EXPECT_TRUE(base->HeldElsewhere());
            EXPECT_FALSE(base->Lock() || base->Pack());
            bool heldElsewhere = false;
            EXPECT_FALSE(OpenMsgBase(location, &heldElsewhere));
            EXPECT_TRUE(heldElsewhere);
            // Far longer than another program holds it to write a message.
            EXPECT_GE(clock.Elapsed(), 5 * OneSecond);
            EXPECT_EQ(files(), before);
        }
        ASSERT_TRUE(Post(*base, "m3"));
        EXPECT_FALSE(base->HeldElsewhere());

        // Each side waits for the other.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t holder = fork();
        if (holder == 0) {
            const File other(file, OpenMode::Update);
            const bool locked = LockFirstByte(other, F_SETLK);
            std::ignore = write(ready[1], "x", 1);
            usleep(300'000);
            _exit(locked ? 0 : 1);
        }
        char signal = 0;
        ASSERT_EQ(read(ready[0], &signal, 1), 1);
        ASSERT_TRUE(Post(*base, "m4"));
        int status = 0;
        ASSERT_EQ(waitpid(holder, &status, 0), holder);
        EXPECT_EQ(status, 0);
        close(ready[0]);
        close(ready[1]);
        const auto othersMayLock = [&] {
            return InProcesses(1, [&](int) { return LockFirstByte(File(file, OpenMode::Update), F_SETLK); });
        };
        ASSERT_TRUE(base->Lock());
        // Closing another descriptor of the file does not let go of it.
        ASSERT_TRUE(OpenMsgBase(location));
        EXPECT_FALSE(othersMayLock());
        ASSERT_TRUE(base->UnLock());
        EXPECT_TRUE(othersMayLock());
        EXPECT_EQ(SubjectsOf(*base), (Strings{"m2", "m3", "m4"}));
    }
}

TEST(Squish, IsWrittenByteForByte)
{
    SQUISH base("Area");
    ASSERT_TRUE(PostPrivate(base, {"\x01X", "\x01YZ", "one", "\x01PATH"}) && base.SetHWM(5));
    const std::string body = "\x01X\x01YZ\0one\r\x01PATH\r"s;
    const uint32_t length = 238 + body.size(), date = 5 | 7 << 5 | 41 << 9 | 15 << 21;
    Bytes header = Bytes(256).Put16(0, 256).Put32(4, 1).Put32(8, 1).Put32(16, 5).Put32(20, 2).Put(24, "Area");
    header.Put32(104, 256).Put32(108, 256).Put32(120, 256 + 28 + length).Put16(130, 28);
    const Bytes frame = Bytes(28).Put32(0, 0xAFAE4453).Put32(12, length).Put32(16, length).Put32(20, 6);
    Bytes message = Bytes(238).Put32(0, 0x20103).Put(4, "Ann").Put(40, "Bob").Put(76, "Hi");
    message.Put16(148, 2).Put16(150, 250).Put16(152, 12).Put16(154, 3).Put16(156, 2).Put16(158, 999).Put16(160, 1);
    message.Put32(164, date).Put32(168, date).Put32(174, 7).Put32(178, 9).Put32(214, 1).Put(218, DateText);
    EXPECT_EQ(Contents("Area.sqd"), header + frame + message + body);
    EXPECT_EQ(Contents("Area.sqi"), Bytes(12).Put32(0, 256).Put32(4, 1).Put32(8, ('b' * 16 + 'o') * 16 + 'b'));
    EXPECT_EQ(SQUISH::Hash("ZZZZZZZZ"), 0x22222A3Au);

    ASSERT_TRUE(MarkReceived(base, 1));
    EXPECT_EQ(NumberAt(Contents("Area.sqd"), 256 + 28, 4), 0x20107u);

    // A line ends at a NUL.
    ASSERT_TRUE(PostPrivate(base, {"\x01"
                                   "A\0B"s,
                                   "cut\0off"s, "kept"}));
    EXPECT_TRUE(Contents("Area.sqd")
                    .ends_with("\x01"
                               "A\0cut\rkept\r"s));
    // Without control lines, a lone mark stands for them.
    ASSERT_TRUE(PostPrivate(base, {"plain", "\x01PATH"}));
    const std::string data = Contents("Area.sqd");
    EXPECT_TRUE(data.ends_with("\x01\0plain\r\x01PATH\r"s));
    EXPECT_EQ(NumberAt(data, data.size() - 14 - 238 - 8, 4), 2u);
}

TEST(Squish, KeepsTheSecondsOfADateInItsText)
{
    const size_t text = 256 + 28 + 218;
    SQUISH base("a");
    Compose(base, "a");
    base.Written = {1, 1, 2027, 0, 0, 1};
    ASSERT_TRUE(base.Add() && base.ReadHeader(1));
    EXPECT_EQ(FidoDateText(base.Written), " 1 Jan 27  00:00:01");

    // Another program's text is taken where it agrees with the date, and kept where it names none.
    const struct {
        std::string_view Stored, Read;
    } cases[] = {
        {" 1 Jan 27  00:00:00", " 1 Jan 27  00:00:00"},
        {" 1 Jan 27  00:01:01", " 1 Jan 27  00:00:00"},
        {"Sometime", "Sometime"},
        {"", " 1 Jan 27  00:00:00"},
    };
    for (const auto& [stored, read] : cases) {
        Patch("a.sqd", text, std::string(stored) + std::string(20 - stored.size(), '\0'));
        SQUISH other("a");
        ASSERT_TRUE(other.ReadHeader(1));
        EXPECT_EQ(FidoDateText(other.Written), read) << stored;
    }
}

// The offsets of the frames in one chain, whose links back and whose end in the base header are checked too.
Numbers Chain(const std::string& data, size_t headField)
{
    Numbers offsets;
    uint32_t previous = 0;
    for (uint32_t offset = NumberAt(data, headField, 4); offset != 0; offset = NumberAt(data, offset + 4, 4)) {
        EXPECT_EQ(NumberAt(data, offset + 8, 4), previous);
        offsets.push_back(previous = offset);
    }
    EXPECT_EQ(NumberAt(data, headField + 4, 4), previous);
    return offsets;
}

TEST(Squish, WritesTheMessagesOfABatchAtOnceAndAsSingleAddsWould)
{
    for (const std::string prefix : {"a", "b"}) {
        SQUISH base(prefix);
        const bool batch = prefix == "b";
        ASSERT_TRUE(!batch || base.Lock());
        PostSeveral(base, 3);
        if (batch) {
            EXPECT_EQ(Contents("b.sqi"), "");
            SQUISH other(prefix);
            EXPECT_EQ(SubjectsOf(other), (Strings{"m1", "m2", "m3"}));
            ASSERT_TRUE(Post(other, "m4") && Post(base, "m5") && base.SetHWM(2) && Post(base, "m6"));
        } else {
            ASSERT_TRUE(Post(base, "m4") && Post(base, "m5") && base.SetHWM(2) && Post(base, "m6"));
        }
        ASSERT_TRUE(base.UnLock() && base.Sync());
    }
    // Apart from the name of the base.
    EXPECT_EQ(Bytes(Contents("b.sqd")).Put(24, "a"), Contents("a.sqd"));
    EXPECT_EQ(Contents("b.sqi"), Contents("a.sqi"));
}

// A mark that stands above the highest message only because the newest were deleted means the highest. One
// at or above the next number to be given was never a message's: it is wrong, and the caller reports it.
TEST(Squish, AMarkAboveEveryNumberGivenIsLeftForTheCallerToReport)
{
    SQUISH base("a");
    PostSeveral(base, 3);
    uint32_t mark = 0;
    ASSERT_TRUE(base.Delete(3) && base.SetHWM(3) && base.GetHWM(mark));
    EXPECT_EQ(mark, 2u);
    for (const uint32_t wrong : {4u, 9u}) {
        ASSERT_TRUE(base.SetHWM(wrong) && base.GetHWM(mark));
        EXPECT_EQ(mark, wrong);
    }
}

TEST(Squish, KeepsItsChainsAndItsIndexInOrder)
{
    const auto frame = [](uint32_t index) { return 256 + index * (28 + 238 + 2 + 3); };
    {
        SQUISH base("a");
        PostSeveral(base, 5);
        ASSERT_TRUE(base.Lock() && base.Delete(3) && base.Delete(1) && base.Delete(5) && Post(base, "m6", {"m6"}));
    }
    EXPECT_EQ(Chain(Contents("a.sqd"), 104), (Numbers{frame(1), frame(3), frame(5)}));
    // Freed in the order of the index, whatever the order of the deletes.
    EXPECT_EQ(Chain(Contents("a.sqd"), 112), (Numbers{frame(0), frame(2), frame(4)}));
    EXPECT_EQ(NumberAt(Contents("a.sqd"), 4, 4), 3u);
    EXPECT_EQ(Contents("a.sqi").size(), 36u);

    // Other programs keep spare entries behind the ones that count.
    ASSERT_TRUE(AppendToFile("a.sqi", Bytes(24).Put32(0, frame(1)).Put32(4, 99)));
    SQUISH base("a");
    ASSERT_TRUE(Post(base, "m7", {"m7"}) && base.Pack());
    EXPECT_EQ(NumbersOf(base), (Numbers{2, 4, 6, 7}));
    EXPECT_EQ(Chain(Contents("a.sqd"), 104), (Numbers{frame(0), frame(1), frame(2), frame(3)}));
    EXPECT_EQ(Chain(Contents("a.sqd"), 112), Numbers{});

    // An emptied base begins nowhere, as a new one does, and the next message begins where the header ends.
    for (const uint32_t number : NumbersOf(base))
        ASSERT_TRUE(base.Delete(number));
    ASSERT_TRUE(base.Pack());
    const std::string empty = Contents("a.sqd");
    EXPECT_EQ(empty.size(), 256u);
    EXPECT_EQ((Numbers{NumberAt(empty, 104, 4), NumberAt(empty, 108, 4), NumberAt(empty, 120, 4)}),
              (Numbers{0, 0, 256}));
    ASSERT_TRUE(Post(base, "m8", {"m8"}));
    EXPECT_EQ(Chain(Contents("a.sqd"), 104), Numbers{frame(0)});

    RemoveFile("a.sqi");
    EXPECT_FALSE(SQUISH("a").IsOpen());
}

// Another program that has the index open goes on writing to it after a delete, so the index is closed up
// in its own file; and the object that deleted goes on from the closed-up index.
TEST(Squish, ClosesUpItsIndexInTheFileThatOthersHaveOpen)
{
    SQUISH base("a");
    PostSeveral(base, 4);
    const File held("a.sqi", OpenMode::Read);
    // In a batch that has written its new message, before its end would close up the index again.
    ASSERT_TRUE(base.Delete(2) && base.Lock() && Post(base, "m5", {"m5"}) && base.Sync());
    const std::string index = held.ReadAll().value_or("");
    ASSERT_EQ(index.size(), 48u);
    EXPECT_EQ((Numbers{NumberAt(index, 4, 4), NumberAt(index, 16, 4), NumberAt(index, 28, 4), NumberAt(index, 40, 4)}),
              (Numbers{1, 3, 4, 5}));
    EXPECT_EQ(NumberAt(Contents("a.sqd"), 4, 4), 4u);
    ASSERT_TRUE(base.UnLock());

    // A kill after the index was closed up and before the header counted it anew leaves a count above the
    // index, which the next to open the base puts right.
    ASSERT_TRUE(base.Delete(1));
    base.Close();
    Patch("a.sqd", 4, Bytes(8).Put32(0, 4).Put32(4, 4));
    EXPECT_EQ(SubjectsOf(*OpenMsgBase({StorageType::Squish, "a"})), (Strings{"m3", "m4", "m5"}));
    EXPECT_EQ((Numbers{NumberAt(Contents("a.sqd"), 4, 4), NumberAt(Contents("a.sqd"), 8, 4)}), (Numbers{3, 3}));
}

// What a reader could not list must not take new mail either: the mail would be lost in it. A base that other
// programs left with spare entries still opens (Squish.KeepsItsChainsAndItsIndexInOrder).
TEST(SharedBases, ADamagedSquishOrHudsonBaseIsRefused)
{
    // Which it is waited for a while first, in case another program is in the middle of a message.
    const TestClock clock;
    const auto cut = [](std::string& bytes) { bytes.resize(bytes.size() / 2); };
    const auto garbage = [](std::string& bytes) { bytes.assign(bytes.size(), 'x'); };
    const struct {
        StorageType Storage;
        std::string_view Path, Victim;
        void (*Damage)(std::string&);
    } cases[] = {
        {StorageType::Squish, "sq/a", "sq/a.sqd", cut},         {StorageType::Squish, "sq/a", "sq/a.sqi", garbage},
        {StorageType::Hudson, "hu/", "hu/msghdr.bbs", garbage}, {StorageType::Hudson, "hu/", "hu/msghdr.bbs", cut},
        {StorageType::Hudson, "hu/", "hu/msgtxt.bbs", cut},
    };
    for (const auto& [storage, path, victim, damage] : cases) {
        const MsgBaseLocation location{.Storage = storage, .Path = std::string(path), .Board = 3};
        BuildPath(DirectoryOf(victim));
        PostSeveral(*OpenMsgBase(location), 4);
        std::string bytes = Contents(victim);
        damage(bytes);
        PutFile(victim, bytes);
        EXPECT_FALSE(OpenMsgBase(location)) << victim;
        EXPECT_EQ(Contents(victim), bytes) << victim;
        RemoveTree(DirectoryOf(victim));
    }
}

TEST(Hudson, IsWrittenByteForByte)
{
    HUDSON base(".", 3);
    ASSERT_TRUE(PostPrivate(base, {std::string(300, 'x')}));
    Bytes header = Bytes(187).Put16(0, 1).Put16(2, 7).Put16(4, 9).Put16(10, 2).Put16(12, 999).Put16(14, 1);
    header.Put16(16, 250).Put16(18, 12).Put8(20, 2).Put8(21, 2).Put8(24, 0x68).Put8(25, 0x08).Put8(26, 3);
    header.Put(27, "\00500:15").Put(33, "\01007-05-21").Put(42, "\003Bob").Put(78, "\003Ann").Put(114, "\002Hi");
    EXPECT_EQ(Contents("msghdr.bbs"), header);
    EXPECT_EQ(Contents("msginfo.bbs"), Bytes(406).Put16(0, 1).Put16(2, 1).Put16(4, 1).Put16(10, 1));
    EXPECT_EQ(Contents("msgidx.bbs"), Bytes(3).Put16(0, 1).Put8(2, 3));
    EXPECT_EQ(Contents("msgtoidx.bbs"), Bytes(36).Put(0, "\003Bob"));
    EXPECT_EQ(Contents("msgtxt.bbs"),
              Bytes(512).Put8(0, 255).Put(1, std::string(301, 'x')).Put8(256, 47).Put(302, "\r\n"));

    Patch("msghdr.bbs", 24, "\x42");
    ASSERT_TRUE(MarkReceived(base, 1));
    EXPECT_FALSE(base.Local);
    EXPECT_EQ(NumberAt(Contents("msghdr.bbs"), 24, 1), 0x52u);
}

TEST(Hudson, APackRenumbersAllBoardsWithTheirLinks)
{
    HUDSON three(".", 3), seven(".", 7);
    ASSERT_TRUE(three.Lock() && Post(three, "gone") && Post(seven, "a") && Post(three, "b"));
    Compose(seven, "c");
    seven.ReplyTo = 2;
    seven.NextReply = 1;
    ASSERT_TRUE(seven.Add() && three.Delete(1) && three.UnLock());
    EXPECT_FALSE(three.ReadHeader(2) || three.Delete(2));

    Numbers mapped;
    ASSERT_TRUE(three.Pack([&](const NumberMap& map) {
        return mapped = {map(0), map(1), map(3), map(99)}, NumberMoves();
    }));
    EXPECT_EQ(mapped, (Numbers{0, 0, 2, 3}));
    EXPECT_EQ(NumbersOf(three), Numbers{2});
    EXPECT_EQ(SubjectsOf(seven), (Strings{"a", "c"}));
    EXPECT_EQ((Numbers{seven.Id, seven.ReplyTo, seven.NextReply}), (Numbers{3, 1, 0}));
    EXPECT_EQ(Contents("msginfo.bbs"), Bytes(406).Put16(0, 1).Put16(2, 3).Put16(4, 3).Put16(10, 1).Put16(18, 2));
}

TEST(Hudson, StopsAtItsLimits)
{
    EXPECT_FALSE(HUDSON(".", 0).IsOpen() || HUDSON(".", 201).IsOpen() || HUDSON(".", 257).IsOpen());
    PutFile("Numbers/msginfo.bbs", Bytes(406).Put16(2, 0xFFFD));
    HUDSON numbers("Numbers", 200);
    EXPECT_TRUE(Post(numbers, "last"));
    EXPECT_FALSE(Post(numbers, "too many"));

    ASSERT_TRUE(File("msgtxt.bbs", OpenMode::Truncate).Truncate(0xFFFF * 256));
    HUDSON text(".", 1);
    EXPECT_FALSE(Post(text, "two blocks", {std::string(300, 'x')}));
    EXPECT_TRUE(Post(text, "last"));
    EXPECT_FALSE(Post(text, "too much"));
    EXPECT_EQ(TextOf(text, 1), Strings{"Hello"});
}

TEST(Adept, IsWrittenByteForByte)
{
    ADEPT base("a");
    ASSERT_TRUE(PostPrivate(base, {"one", "two"}));
    Bytes header = Bytes(295).Put16(2, 295).Put(4, "Ann").Put(64, "Bob").Put(124, "Hi").Put(194, DateText);
    header.Put32(233, 1).Put32(245, 8).Put16(265, 2).Put16(267, 250).Put16(269, 12).Put16(271, 3);
    header.Put16(273, 2).Put16(275, 999).Put16(277, 1).Put16(283, 0x103);
    EXPECT_EQ(Contents("a.Data"), header);
    EXPECT_EQ(Contents("a.Index"),
              Bytes(22).Put16(0, 'B' + 'o' + 'b').Put16(2, 'A' + 'n' + 'n').Put16(4, 'H' + 'i').Put32(10, 1));
    EXPECT_EQ(Contents("a.Text"), "one\rtwo\r");
    ASSERT_TRUE(base.Delete(1));
    EXPECT_EQ(Contents("a.Data"), header.Put8(285, 1));
}

TEST(FidoMsg, IsWrittenByteForByte)
{
    FIDOSDM base(".");
    ASSERT_TRUE(PostPrivate(base, {"one"}));
    Bytes header = Bytes(190).Put(0, "Ann").Put(36, "Bob").Put(72, "Hi").Put(144, DateText).Put16(166, 1);
    header.Put16(168, 12).Put16(172, 250).Put16(174, 999).Put16(184, 7).Put16(186, 0x103).Put16(188, 9);
    EXPECT_EQ(Contents("1.msg"), header + "one\r\0"s);

    Patch("1.msg", 186, "\x20");
    ASSERT_TRUE(MarkReceived(base, 1));
    EXPECT_EQ(NumberAt(Contents("1.msg"), 186, 1), 0x24u);
    EXPECT_EQ(base.FromAddress, "250/12");
}

TEST(FidoMsg, OnlyNumberedFilesAreMessages)
{
    for (const char* name : {"3.msg", "10.MSG", "10.msg", "5.msg.bak", "x.msg", ".msg", "-4.msg", "99999999999.msg"})
        PutFile(name, "");
    FIDOSDM base(".");
    EXPECT_EQ(NumbersOf(base), (Numbers{3, 10}));
    EXPECT_TRUE(base.Read(3, 79) && base.Delete(10));
    EXPECT_FALSE(Exists("10.MSG") || Exists("10.msg"));
}

TEST(FidoMsg, TheMarkAndRealMessagesSpareEachOther)
{
    uint32_t mark = 0;
    BuildPath("Echo/");
    FIDOSDM echo("Echo", AreaKind::Echo);
    PostSeveral(echo, 2);
    EXPECT_FALSE(echo.GetHWM(mark));
    ASSERT_TRUE(echo.SetHWM(3) && echo.Open("Echo"));
    EXPECT_FALSE(echo.Delete(1) || echo.WriteHeader(1));
    EXPECT_TRUE(echo.IsMarkMessage(1) && echo.GetHWM(mark) && mark == 3);
    EXPECT_EQ(NumberAt(Contents("Echo/1.msg"), 186, 4), 0x3000Du);
    // Its text ends as that of every stored message, which readers of the format look for.
    EXPECT_EQ(Contents("Echo/1.msg").substr(190), "\r\nThis message is used to store the high water mark\r\n\0"s);
    PutFile("Echo/65536.msg", "");
    EXPECT_FALSE(FIDOSDM("Echo").GetHWM(mark));

    FIDOSDM local(".");
    ASSERT_TRUE(Post(local, "real") && local.SetHWM(1));
    EXPECT_FALSE(local.GetHWM(mark));
    EXPECT_EQ(SubjectsOf(local), Strings{"real"});
}

TEST(SmallFormats, KeepTheZonesAndPointsOfNetMailInKludges)
{
    for (const StorageType storage : {StorageType::Msg, StorageType::Hudson}) {
        const auto base = OpenMsgBase({storage, ".", 1, AreaKind::NetMail});
        Compose(*base, "net", {"\x01TOPT 4", "\001FLAGS KFS DIR"});
        base->FromAddress = "300:250/12.3";
        base->ToAddress = "2:999/1.4";
        ASSERT_TRUE(base->Add());
        EXPECT_EQ(TextOf(*base, 1),
                  (Strings{"\x01INTL 2:999/1 300:250/12", "\001FMPT 3", "\x01TOPT 4", "\001FLAGS KFS DIR"}));
        EXPECT_EQ(base->FromAddress.Str() + " " + base->ToAddress.Str(), "300:250/12.3 2:999/1.4");
        EXPECT_TRUE(base->Direct);

        Compose(*base, "internet");
        base->FromAddress = "ann.5@example.org";
        base->ToAddress = "";
        ASSERT_TRUE(base->Add());
        EXPECT_EQ(TextOf(*base, 2), Strings{"Hello"});
    }
}

} // namespace

// An earlier version left the entries of a delete that it did not finish in the index, where other programs count
// them: the next open takes them out, and frees what they name.
TEST(Squish, AnOpenFinishesADeleteThatLeftUnusedEntriesInTheIndex)
{
    const auto frame = [](uint32_t index) { return 256 + index * (28 + 238 + 2 + 3); };
    PostSeveral(*std::make_unique<SQUISH>("a"), 3);
    Patch("a.sqi", 12 + 4, Bytes(4).Put32(0, 0xFFFFFFFF));

    SQUISH base("a");
    EXPECT_EQ(SubjectsOf(base), (Strings{"m1", "m3"}));
    EXPECT_EQ(NumberAt(Contents("a.sqd"), 4, 4), 2u);
    EXPECT_EQ(Contents("a.sqi").size(), 24u);
    EXPECT_EQ(Chain(Contents("a.sqd"), 104), (Numbers{frame(0), frame(2)}));
    EXPECT_EQ(Chain(Contents("a.sqd"), 112), Numbers{frame(1)});
}
