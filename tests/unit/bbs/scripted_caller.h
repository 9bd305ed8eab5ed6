#pragma once

// The fixtures of the board's tests: a caller who types from a script, on a clock that waits for nothing.

#include "bbs/commands/menu_command.h"
#include "bbs/session/bbs.h"
#include "records/config/config.h"
#include "tests/support/fixtures.h"
#include "tests/support/memory_channel.h"

// Text that would run a command, show the file "secret" or append to the file "victim" if it were taken for
// code: raw, and as backslash escapes. Each fits a name field.
inline const Strings HostileTexts = {
    "\017C>ran ",         R"(\x0f\x43>ran\x20)",          "\027Lsecret ",
    R"(\027\114secret )", "\017Ovictim \027Wowned \017Q", R"(\017\117victim \017\120)",
};

// What a terminal would make of these bytes, less colours, cursor moves and carriage returns.
std::string PlainText(std::string_view sent);

// A board with the default configuration, in the test's directory, and its caller's line.
class BoardTest : public testing::Test {
protected:
    static constexpr time_t Noon = 868017600; // Friday, 4 July 1997, UTC

    BoardTest();

    // The caller types these keys, and hangs up when asked for more. For a dialogue, script Line itself.
    void Type(std::string_view keys) { Line.Feed(keys).HangUp(); }
    // All that the caller was shown so far, as PlainText.
    std::string Shown();
    bool Shows(std::string_view text) { return Shown().find(text) != std::string::npos; }

    void PutDisplayFile(std::string_view name, std::string_view contents);
    // Stores a user of level 10 with a 24-line ANSI screen and hot keys, whose password is "secret".
    void AddUser(std::string_view name, const std::function<void(USER&)>& change = {});
    USER StoredUser(std::string_view name);
    // Fails the test if any of the HostileTexts has had its way.
    void ExpectNoHarm();

    TestClock Clock{Noon};
    TConfig Cfg;
    MemoryLog Log;
    MemoryChannel Line;
};

// For the objects that serve a menu command: Ann Smith is logged in, with an hour to spend.
class ScriptedCaller : public BoardTest {
protected:
    ScriptedCaller();

    BbsContext Context() { return {Terminal, Language, User, Cfg, Log}; }

    TUser User;
    TLanguage Language;
    TEmbedded Terminal{Line, Cfg, Log, User, Language};
};

// For whole calls. The main menu starts out with one item, G, which logs off.
class ScriptedCall : public BoardTest {
protected:
    // The keys with which AddUser("Ann Smith") logs in.
    static inline const std::string AnnLogsIn = "ann smith\r\rsecret\r";

    ScriptedCall();

    static MENUITEM Item(std::string_view key, MenuCommand command, std::string_view argument = {});
    // Its prompt is the name and '>'. G is added to every menu.
    void PutMenu(std::string_view name, std::vector<MENUITEM> items);

    // A fresh line, with no script and nothing shown.
    void Redial();
    // A local call in which the caller follows Line's script.
    void Call();
    // One on a fresh line, in which the caller types these keys.
    void Call(std::string_view keys);
};
