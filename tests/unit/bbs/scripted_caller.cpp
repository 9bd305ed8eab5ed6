/*
 * Prepares the test board and turns what the line has sent into text that tests can search. The
 * board's state lives in files in the test's directory: users, menus and display files are written
 * there, and a call reads them back. ScriptedCaller serves tests of single commands with a user
 * already loaded, while ScriptedCall runs the whole board, with a new TBbs for each call.
 */
#include "tests/unit/bbs/scripted_caller.h"

std::string PlainText(std::string_view sent)
{
    std::string text;
    for (size_t at = 0; at < sent.size(); ++at) {
        // Skips to the letter that ends the sequence, and the loop's own step passes over that
        // letter: of ESC[1;33mHi only Hi remains. A sequence cut off at the end finds no letter,
        // and min then stops the loop.
        if (sent.substr(at).starts_with("\x1b["))
            at = std::min(sent.find_first_not_of("0123456789;", at + 2), sent.size());
        else if (sent[at] == '\b' && !text.empty())
            text.pop_back();
        else if (sent[at] != '\r')
            text += sent[at];
    }
    return text;
}

BoardTest::BoardTest()
{
    Cfg.Default();
    Cfg.SystemName = "Test Board";
    Cfg.SysopName = "Sam Operator";
    Cfg.MenuPath = "Menus/";
    Cfg.TextFilesPath = "Text/";
    Cfg.MainMenu = "main";
    Cfg.DcdDropTimeout = 0;
    PutFile("secret", "TOP SECRET");
}

std::string BoardTest::Shown()
{
    // Bytes still waiting in the buffer would otherwise be absent from Sent.
    Line.UnbufferBytes();
    return PlainText(Line.Sent);
}

void BoardTest::PutDisplayFile(std::string_view name, std::string_view contents)
{
    PutFile(JoinPath(Cfg.TextFilesPath, name), contents);
}

void BoardTest::AddUser(std::string_view name, const std::function<void(USER&)>& change)
{
    TUser user(Cfg.UsersFile);
    user.Name = name;
    user.RealName = name;
    user.City = "Leeds";
    // Ann Smith gets the mail box ann, which matches the home directory of the offline tests.
    user.MailBox = strlwr(SplitWords(name).front());
    user.SetPassword("secret");
    user.Level = 10;
    user.Ansi = user.Color = user.HotKeys = 1;
    user.ScreenWidth = 80;
    user.ScreenHeight = 24;
    // Runs after the defaults, so a test can override any of them before the record is stored.
    if (change)
        change(user);
    EXPECT_TRUE(user.Add());
}

USER BoardTest::StoredUser(std::string_view name)
{
    TUser user(Cfg.UsersFile);
    user.GetData(name);
    return user;
}

void BoardTest::ExpectNoHarm()
{
    EXPECT_FALSE(Exists("ran"));
    EXPECT_FALSE(Exists("victim"));
    EXPECT_FALSE(Shows("TOP SECRET"));
}

ScriptedCaller::ScriptedCaller() : User(Cfg.UsersFile)
{
    // The record must be in the file before GetData can load it.
    AddUser("Ann Smith");
    User.GetData("Ann Smith");
    Terminal.TextFilesPath = Cfg.TextFilesPath;
    Terminal.TimeLimit = 60;
}

ScriptedCall::ScriptedCall()
{
    PutMenu("main", {});
}

MENUITEM ScriptedCall::Item(std::string_view key, MenuCommand command, std::string_view argument)
{
    MENUITEM item;
    item.Key = key;
    item.Command = static_cast<uint16_t>(command);
    item.Argument = argument;
    return item;
}

void ScriptedCall::PutMenu(std::string_view name, std::vector<MENUITEM> items)
{
    MENUHEADER header;
    header.Display = Format("%s>", name);
    items.push_back(Item("G", MenuCommand::Logoff));
    // A menu file is the header followed directly by its items, G being the last.
    PutFile(Format("%s%s.mnu", Cfg.MenuPath, name), std::string(AsBytes(header)) + JoinRecords(items));
}

void ScriptedCall::Redial()
{
    // The new line is built at the same address, so Line can still be used by name. Cfg and Log
    // are not reset, so a test that looks for absent log lines clears the log itself.
    std::destroy_at(&Line);
    std::construct_at(&Line);
}

void ScriptedCall::Call()
{
    TBbs bbs(Cfg, Log, Line);
    bbs.LocalMode = true;
    bbs.Run();
}

void ScriptedCall::Call(std::string_view keys)
{
    Redial();
    Type(keys);
    Call();
}
