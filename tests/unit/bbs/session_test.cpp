/*
 * Runs whole calls from login to hang-up and checks the screen, the log and the files left behind.
 * A test first writes menus, limits, events or changes to Ann's record, because each call loads
 * them afresh, and then passes the keys to Call. Trail reduces a call to the marks and prompts it
 * showed, which makes the order of menu steps comparable as one string. Time passes only on the
 * test clock, so minutes of waiting cost nothing.
 */
#include "bbs/commands/command_table.h"
#include "bbs/session/useron.h"
#include "records/caller/limit_classes.h"
#include "records/caller/statistics.h"
#include "records/config/events.h"
#include "tests/unit/bbs/scripted_caller.h"

namespace {

using enum MenuCommand;

constexpr int64_t OneMinute = 60 * OneSecond;

class Sessions : public ScriptedCall {
protected:
    Sessions() { AddUser("Ann Smith"); }

    void ChangeAnn(const std::function<void(USER&)>& change)
    {
        TUser user(Cfg.UsersFile);
        ASSERT_TRUE(user.GetData("Ann Smith"));
        change(user);
        ASSERT_TRUE(user.Update());
    }

    void SetLimits(LIMITS fields)
    {
        // Removing the file leaves one class at most, so a test can call this repeatedly with
        // other limits.
        RemoveFile("limits.dat");
        TLimits limits;
        static_cast<LIMITS&>(limits) = fields;
        // The key is set last because the assignment above overwrites the whole LIMITS record.
        limits.Key = "class";
        ASSERT_TRUE(limits.Add());
        ChangeAnn([](USER& user) { user.LimitClass = "class"; });
    }

    void ScheduleEventIn(int minutes)
    {
        // Events are kept in local time and whole minutes, and all seven weekday bits are set so
        // that the day does not matter.
        const std::tm start = LocalTime(Now() + minutes * 60);
        const EVENT event{.StartHour = uint8_t(start.tm_hour), .StartMinute = uint8_t(start.tm_min), .WeekDays = 0x7F};
        PutFile("events.dat", AsBytes(event));
    }

    // An item that shows its mark when it runs.
    MENUITEM Marking(std::string_view key, std::string_view mark)
    {
        PutDisplayFile(Format("%s.bbs", mark), Format("(%s)", mark));
        return Item(key, DisplayFile, mark);
    }

    // The marks and the menu prompts that a call with these keys shows.
    std::string Trail(std::string_view keys)
    {
        Call(AnnLogsIn + std::string(keys));
        std::string trail;
        // Everything up to the last asterisk on the screen is cut off, so no mark may contain one.
        // Each line then ends at its last ) or >, which drops the echoed keys: main>r becomes
        // main>. A line with neither adds nothing.
        const std::string text = Shown().substr(Shown().rfind('*'));
        for (const std::string_view line : SplitLines(text))
            trail += line.substr(0, line.find_last_of(")>") + 1);
        return trail;
    }
};

TEST_F(Sessions, AreGivenWhatTheClassAndTheDayAllow)
{
    // A limit of 0 does not apply: 500 used minutes do no harm without a daily limit. Otherwise
    // the smaller rest counts: 60 - 50 = 10 is less than the 30 of the call. Having used 70 of 60
    // must not wrap round to a large rest, and on a new day the count starts again.
    const struct {
        uint16_t CallTime, DayTime, Used;
        bool CalledToday;
        std::string Logged;
    } cases[] = {
        {30, 0, 500, true, "#Given 30 mins"},   {30, 60, 50, true, "#Given 10 mins"},
        {0, 60, 15, true, "#Given 45 mins"},    {30, 60, 60, true, "!Daily time limit"},
        {0, 60, 70, true, "!Daily time limit"}, {30, 60, 70, false, ":Daily Time/DL Zeroed\n#Given 30 mins"},
    };
    for (const auto& test : cases) {
        SetLimits({.CallTime = test.CallTime, .DayTime = test.DayTime});
        ChangeAnn([&](USER& user) { user.TodayMinutes = test.Used, user.LastCall = test.CalledToday ? Now() : 0; });
        Log.Text.clear();
        Call(AnnLogsIn);
        EXPECT_TRUE(Log.Has(test.Logged)) << Log.Text;
        EXPECT_EQ(Shows("main>"), Log.Has("#Given"));
    }
}

TEST_F(Sessions, EndWhenTheTimeIsUsedUpAndAreBooked)
{
    SetLimits({.Level = 50, .CallTime = 3, .OverrideLevel = 1});
    PutDisplayFile("logoff.bbs", "Bye");
    // The checks in Then run while Ann is at the menu, as her entry in useron.dat is wiped at the
    // end. No further keys and no hang-up follow, so only the limit can end the call.
    Line.Feed(AnnLogsIn).Expect("main>").Then([] {
        EXPECT_EQ(TextAt(Contents("useron.dat"), 2), "Browsing");
        EXPECT_EQ(TextAt(Contents("useron.dat"), 34), "Ann Smith");
    });
    Call();
    EXPECT_TRUE(Line.Finished() && Shows("You only have 3 minute(s) left") && !Shows("Bye"));
    EXPECT_TRUE(Log.Has("!Time used up, hanging up") && Log.Has("+Ann Smith off-line. Calls=1, Len=3"));
    EXPECT_EQ(Contents("useron.dat"), std::string(sizeof(USERON), '\0'));

    const USER user = StoredUser("Ann Smith");
    // The level comes from the class, not from Ann's own 10, and the three minutes are booked both
    // for the day and in total.
    EXPECT_EQ(Format("%d %d %d %d", user.Level, user.TodayMinutes, user.TotalMinutes3, user.LastCall - Now()),
              "50 3 3 0");
    TStatistics statistics;
    statistics.Read(1);
    EXPECT_EQ(statistics.SystemCalls, 1u);
}

TEST_F(Sessions, ThatNeverLogInEndWithTheFirstMinutesAndTheLogSaysSo)
{
    // No key is ever typed, so the time runs out before there is a user.
    Line.Wait(11 * OneMinute);
    Call();
    EXPECT_TRUE(Log.Has("!Time used up, hanging up")) << Log.Text;
    Log.Text.clear();
    Call(AnnLogsIn + "G");
    EXPECT_FALSE(Log.Has("Time used up")) << Log.Text;
}

TEST_F(Sessions, EndAtTheNextEventHoweverSlowTheLoginWas)
{
    PutDisplayFile("timewarn.bbs", "Event ahead");
    for (const bool hasClass : {false, true}) {
        if (hasClass)
            SetLimits({.CallTime = 60});
        ScheduleEventIn(7);
        Redial();
        Log.Text.clear();
        // The login starts after four minutes and a second, which leaves less than three minutes
        // until the event. The call must still end seven minutes after it began, also when the
        // class would allow 60, so the wait may not be added on top.
        Line.Wait(4 * OneMinute + OneSecond).Feed(AnnLogsIn);
        Call();
        EXPECT_TRUE(Shows("Event ahead") && Shows("main>"));
        EXPECT_TRUE(Log.Has("Len=7")) << Log.Text;
    }

    SetLimits({.CallTime = 0});
    ScheduleEventIn(7);
    Call(AnnLogsIn);
    EXPECT_FALSE(Shows("Event ahead"));
}

TEST_F(Sessions, StartInAFileAreaThatTheCallerMayUse)
{
    PutDisplayFile("welcome.mec", "<[file_carea]>");
    ChangeAnn([](USER& user) { user.LastFileArea = "SYSOP"; });
    const auto addArea = [](std::string_view key, uint16_t level) {
        TFileData area;
        area.Key = key;
        area.Level = level;
        ASSERT_TRUE(area.Add());
    };
    // Ann was last in SYSOP, but its level is above hers, and there is no other area, so the macro
    // stays empty.
    addArea("SYSOP", 100);
    Call(AnnLogsIn);
    EXPECT_TRUE(Shows("<>"));

    // Now the first area open to her takes its place. LAST is only chosen further down, once her
    // record names it.
    addArea("FIRST", 10);
    addArea("LAST", 10);
    Call(AnnLogsIn);
    EXPECT_TRUE(Shows("<FIRST>"));

    ChangeAnn([](USER& user) { user.LastFileArea = "LAST"; });
    Call(AnnLogsIn);
    EXPECT_TRUE(Shows("<LAST>"));
}

TEST_F(Sessions, RunEveryItemThatMatchesAndIsAllowed)
{
    ChangeAnn([](USER& user) { user.HotKeys = 0, user.Flags = 0b01; });
    std::vector items{Marking("R", "r1"),    Marking("R", "r2"),     Marking("|", "enter"),  Marking("Q", "level"),
                      Marking("Q", "flags"), Marking("Q", "denied"), Marking("Q", "allowed")};
    // Ann has level 10 and flag 0b01. The first Q item needs level 11, the second needs both
    // flags, and the third is denied since one of its two flags is hers. The last asks for the
    // flag she has and denies one she has not.
    items[3].Level = 11;
    items[4].Flags = 0b11;
    items[5].DenyFlags = 0b11;
    // This text would show up in the trail if a denied item were still displayed.
    items[5].Display = "(shown)";
    items[6].Flags = 0b01, items[6].DenyFlags = 0b10;
    PutMenu("main", items);

    // Without hot keys each answer ends with Enter. Read runs the R items just as r does, r5 runs
    // nothing, and an empty answer runs the item with the key |.
    EXPECT_EQ(Trail("r\rRead\rr5\r\rq\r"), "main>(r1)(r2)main>(r1)(r2)main>main>(enter)main>(allowed)main>");
}

TEST_F(Sessions, ShowFirstTimeAutomaticAndAppendedItems)
{
    std::vector items{Marking("", "once"), Item("", AppendMenu, "more"), Marking("", "always"),
                      Item("M", GotoMenu, "main"), Item("L", GotoMenu, "loop")};
    // Item 0 runs only when the menu is entered, item 2 each time before the prompt. After a the
    // trail therefore has (always) alone, while m enters main again and brings back (once).
    items[0].Automatic = items[0].FirstTime = items[2].Automatic = 1;
    PutMenu("main", items);
    PutMenu("more", {Marking("A", "appended")});
    // A menu that appends itself would never finish loading. The append is refused and logged, and
    // the menu still appears.
    PutMenu("loop", {Item("", AppendMenu, "loop")});

    EXPECT_EQ(Trail("aml"), "(once)(always)main>(appended)(always)main>(once)(always)main>loop>");
    EXPECT_TRUE(Log.Has("!Can't append menu loop"));
}

TEST_F(Sessions, MoveBetweenMenus)
{
    for (const std::string_view name : {"main", "a", "b"}) {
        PutMenu(name, {Item("A", GosubMenu, "a"), Item("B", GosubMenu, "b"), Item("E", GosubMenu, ""),
                       Item("R", ReturnToPrevious), Item("C", ClearGosubMenu, "b"), Item("M", ReturnToMain),
                       Item("X", GotoMenu, "missing")});
    }
    // E has no menu name: it stays in b and adds nothing to return to, as the next R leads to a.
    // An R with nothing left to return to shows the same menu again.
    EXPECT_EQ(Trail("aberrr"), "main>a>b>b>a>main>main>");
    // C forgets main but remembers a, so the first R leads from b to a and the second stays there.
    EXPECT_EQ(Trail("acrr"), "main>a>b>a>a>");
    // M forgets the way back, so R stays in main, and so does X, whose menu cannot be loaded.
    EXPECT_EQ(Trail("abmrx"), "main>a>b>main>main>main>");
    EXPECT_TRUE(Log.Has("!Can't load menu: missing"));
}

TEST_F(Sessions, LogOffOnRequestOrWithoutAMainMenu)
{
    PutDisplayFile("byebye.bbs", "Bye");
    PutDisplayFile("why_hu.bbs", "Hangs up");
    // Enter declines to log off, so G is pressed again. The ? shows the explanation, and the
    // question is still open for y.
    Call(AnnLogsIn + "g\rg?y");
    EXPECT_TRUE(Shows("Hangs up") && Shown().ends_with("Bye") && Line.CarrierUp);

    RemoveFile("Menus/main.mnu");
    Call(AnnLogsIn);
    EXPECT_TRUE(Shown().ends_with("Bye") && Log.Has("!Can't load menu: main"));
}

TEST_F(Sessions, ChangeSettings)
{
    PutMenu("main", {Item("A", ToggleAnsi), Item("V", ToggleAvatar), Item("T", SetVideoMode, "tty"),
                     Item("X", SetVideoMode, "vt100"), Item("C", ToggleColor), Item("M", ToggleMailCheck)});
    // Each case starts from the settings that the one before has stored, so their order matters.
    // The digits are ANSI, AVATAR and colour. Turning ANSI off takes the colour with it, 101 to
    // 000, and turning it on again gives 100. In the last case C switches colour on before T
    // clears everything.
    const std::string cases[][3] = {
        {"v", "011", "AVATAR Color/Graphics now active."},
        {"xa", "101", "ANSI Color/Graphics now active."},
        {"a", "000", "ANSI Color/Graphics will NOT be used."},
        {"a", "100", "ANSI Graphics now active."},
        {"ct", "000", "Color codes now active."},
    };
    for (const auto& [keys, video, message] : cases) {
        Call(AnnLogsIn + keys);
        const USER user = StoredUser("Ann Smith");
        EXPECT_EQ(Format("%d%d%d", user.Ansi, user.Avatar, user.Color), video) << keys;
        EXPECT_TRUE(Shows(message));
    }

    ChangeAnn([](USER& user) { user.MailCheck = 2; });
    Call(AnnLogsIn + "m");
    EXPECT_EQ(StoredUser("Ann Smith").MailCheck, 1);
}

TEST_F(Sessions, ChangeThePasswordOnlyWhenAllThreeAnswersAreRight)
{
    PutMenu("main", {Item("P", SetPassword), Item("C", SetCity)});
    // In turn: a wrong old password, two new ones that differ, and hang-ups before the last Enter,
    // before the new password and in the middle of the city. Half an answer must not be stored.
    for (const std::string keys :
         {"pwrong\r", "psecret\rfresh\rother\r", "psecret\rfresh\rfresh", "psecret\r", "c\rYo"}) {
        Call(AnnLogsIn + keys);
        EXPECT_TRUE(StoredUser("Ann Smith").CheckPassword("secret")) << keys;
        EXPECT_EQ(StoredUser("Ann Smith").City, "Leeds");
    }
    // abc is shorter than four characters, so the new password is asked for again. The repetition
    // may differ in case.
    Call(AnnLogsIn + "psecret\rabc\rfresh\rFRESH\r");
    EXPECT_TRUE(Shows("4 to 15") && StoredUser("Ann Smith").CheckPassword("fresh"));
    EXPECT_TRUE(Log.Has("!Invalid current pwd") && !Log.Has("wrong"));
}

TEST_F(Sessions, RememberTheCallersLanguage)
{
    PutFile("dutch.lng", "MenuPath = \"Dutch/\"\nTextFiles = \"Dutch/\"\nEnterPassword = \"Wachtwoord: \"\n");
    PutFile("Dutch/welcome.bbs", "Welkom");
    PutMenu("main", {Item("D", ChangeLanguage, "dutch.lng"), Item("K", ChangeLanguage, "klingon.lng")});
    // The name is relative to the menu directory, so the file lands in Dutch/, where the language
    // file's MenuPath looks for it.
    PutMenu("../Dutch/main", {});

    // The language that cannot be loaded comes first, to show that the call goes on after it. The
    // next call has Dutch from the password prompt on, so the choice was stored with the user.
    Call(AnnLogsIn + "kd");
    EXPECT_TRUE(Shows("Dutch/main>") && Log.Has("!Failed to load language klingon.lng"));
    Call(AnnLogsIn);
    EXPECT_TRUE(Shows("Wachtwoord") && Shows("Welkom") && Shows("Dutch/main>"));
}

TEST_F(Sessions, ListWhoIsOnline)
{
    ASSERT_TRUE(BuildPath("System/"));
    TUseron other("System/");
    other.Line = 3;
    other.Name = "Bob Jones";
    other.Status = "Download";
    ASSERT_TRUE(other.Enable());
    EXPECT_EQ(Contents("System/useron.dat").find_first_not_of('\0'), 2 * sizeof(USERON));

    // Moves the prepared list to where the call looks for it. Ann's own entry is then added on a
    // lower line, which puts her before Bob.
    ASSERT_TRUE(RenameFile("System/useron.dat", "useron.dat"));
    PutMenu("main", {Item("W", OnlineUsers)});
    Call(AnnLogsIn + "w");
    const std::string list = Shown().substr(Shown().find("main>"));
    EXPECT_LT(list.find("Ann Smith"), list.find("Bob Jones"));
    EXPECT_NE(list.find("Download"), std::string::npos);
}

TEST(CommandTable, HoldsEachNumberOnce)
{
    for (const CommandGroup* group : CommandGroups) {
        // Comparing addresses finds duplicates: if two rows had the same number, the search could
        // return only one of them, and the check of the other would fail.
        for (const CommandRow& row : group->Commands)
            EXPECT_EQ(FindCommand(static_cast<uint16_t>(row.Number)), &row) << row.Name;
    }
    EXPECT_EQ(FindCommand(9), nullptr);
}

} // namespace
