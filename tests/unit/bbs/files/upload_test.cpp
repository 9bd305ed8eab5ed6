/*
 * Drives library uploads from the caller's side and then checks what is left in the file records,
 * on disk and in the user's record. Send scripts the line before the command runs, so the whole
 * transfer happens inside Serve, and a test looks at the outcome afterwards.
 */
#include "tests/unit/bbs/files/library_fixture.h"

#include "mailer/transfer/xmodem.h"

namespace {

class Uploads : public LibraryTest {
protected:
    static std::string Block(char filler) { return std::string(xmodem::ShortPacket, filler); }

    // The caller names a file, sends one Block by X-modem, and types `keys` once it has arrived.
    void Send(const std::function<void(TLibrary&)>& command, const std::string& name, char filler,
              std::string_view keys)
    {
        // The file goes out once the receiver's "C" asks for it, and end of transmission (4) once
        // the block is acknowledged (6). `keys` wait for the second acknowledgement, so they can't
        // be taken for transfer data.
        MemoryChannel line;
        line.Feed(name + "\rm").Expect("upload option").Expect("C").Feed(xmodem::Packet(1, Block(filler), true));
        line.Expect("\x06").Feed("\x04").Expect("\x06").Feed(keys).HangUp();
        Serve(line, command);
    }
};

TEST_F(Uploads, AreRefusedWithoutTheRightOrADirectory)
{
    // The user holds bit 0 alone: required flags 0b11 ask for one bit more, and denied flags 0b01
    // hit the one held.
    User.Flags = 0b01;
    const std::function<void(FILES&)> changes[] = {
        [](FILES& area) { area.UploadLevel = 11; },
        [](FILES& area) { area.UploadFlags = 0b11; },
        [](FILES& area) { area.UploadDenyFlags = 0b01; },
        [](FILES& area) { area.UploadPath.clear(); },
    };
    for (const auto& change : changes) {
        // Reading the record again undoes the change before, so a refusal is due to one cause.
        Area.Read("OPEN");
        change(Area);
        EXPECT_TRUE(Holds(Run(&TLibrary::Upload, ""), "can't upload files to this Library"));
    }

    // The mailbox names the user's directory under home/, so ".." would lead out of it. The
    // refusal reads the same as for an unknown user.
    AddUser("Bob Evil", [](USER& user) { user.MailBox = ".."; });
    for (const char* name : {"nobody\r", "bob evil\r"})
        EXPECT_TRUE(Holds(Run([](TLibrary& library) { library.UploadUser(); }, name), "to this User"));
}

TEST_F(Uploads, AFileIsDescribedListedAndCredited)
{
    Send(&TLibrary::Upload, "New.Zip", 'n', "Brand new\r/save\r\r");
    const FileEntry file = Stored("OPEN", "new.zip");
    EXPECT_EQ(file.Name, "NEW.ZIP");
    EXPECT_EQ(file.Headline(), "Brand new");
    EXPECT_EQ(file.Uploader, "Ann Smith");
    EXPECT_EQ(Contents(file.Location("open")), Block('n'));
    EXPECT_EQ(Area.ActiveFiles, 1u);
    EXPECT_EQ(User.UploadBytes, 128u);
    EXPECT_EQ(ListDirectory("open"), Strings{"New.Zip"});
    // The name on disk keeps the caller's spelling, but the check for duplicates ignores case.
    EXPECT_TRUE(Holds(Run(&TLibrary::Upload, "NEW.zip\r"), "*** File exists!"));
}

TEST_F(Uploads, NoNameReachesAnotherFile)
{
    // "\rm" is ready for the upload option, so a name wrongly accepted would get further than the
    // message.
    for (const char* name : {"../secret", "..", "a\\b", "/tmp/x"})
        EXPECT_TRUE(Holds(Run(&TLibrary::Upload, name + "\rm"s), "no file name")) << name;

    // A file that the operator has not listed is neither replaced, nor given a record.
    ChangeArea("OPEN", [](FILES& area) { area.UploadPath = "incoming/"; });
    // Uploads now land in another directory than the area's own, and a name is taken if either has
    // it: PRIVATE.TXT meets open/private.txt and becomes PRIVATE-2.TXT. These callers hang up
    // without a description, yet the record is kept.
    PutFile("open/private.txt", "unlisted");
    PutFile("incoming/waiting.txt", "waiting");
    Send(&TLibrary::Upload, "PRIVATE.TXT", 'p', "");
    Send(&TLibrary::Upload, "waiting.txt", 'w', "");
    EXPECT_EQ(ListDirectory("incoming"), (Strings{"PRIVATE-2.TXT", "waiting-2.txt", "waiting.txt"}));
    EXPECT_EQ(Contents("incoming/waiting.txt"), "waiting");
    EXPECT_TRUE(Stored("OPEN", "private.txt").Name.empty());
    EXPECT_EQ(Stored("OPEN", "waiting-2.txt").Size, 128u);
}

TEST_F(Uploads, PersonalFilesAreTaggedForTheAddressee)
{
    AddUser("Bob Jones");
    TUser bob(Cfg.UsersFile);
    ASSERT_TRUE(bob.GetData("Bob Jones"));

    const auto toBob = [](TLibrary& library) { library.UploadUser("bob jones"); };
    // The second gift differs in content and gets a new name; the third equals the first and adds
    // no tag.
    for (const char filler : {'1', '2', '1'})
        Send(toBob, "gift", filler, "\r");
    ASSERT_TRUE(bob.Update() && bob.GetData("Bob Jones"));
    EXPECT_EQ(Tags(bob), (Strings{"PERSONAL/gift", "PERSONAL/gift-2"}));
    EXPECT_EQ(Contents("home/bob/gift"), Block('1'));

    Send([](TLibrary& library) { library.UploadUser("Ann Smith"); }, "note", 'n', "\r");
    ASSERT_TRUE(User.Update());
    EXPECT_EQ(Tags(User), Strings{"PERSONAL/note"});
}

} // namespace
