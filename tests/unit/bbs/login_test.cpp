/*
 * Runs whole calls through the login: ordinary names and passwords, the registration of new users,
 * and automatic IEMSI logins. A script of keys is laid on the line first, then the call runs to
 * its end, and the test reads the screen, the log and the stored user. The fixture's Ann Smith,
 * with the alias Nightowl, is the existing user that the others collide with.
 */
#include "bbs/session/user_names.h"
#include "bbs/session/useron.h"
#include "records/support/crc.h"
#include "tests/unit/bbs/scripted_caller.h"

namespace {

class Logins : public ScriptedCall {
protected:
    // A questionnaire of just the password, and whatever a test switches on.
    Logins()
    {
        // With these questions off, a new user needs little more than a name, "y" and the password
        // twice, which keeps the scripts short.
        Cfg.AskRealName = Cfg.AskCity = Cfg.AskGender = Question::No;
        Cfg.AskCompanyName = Cfg.AskAddress = Cfg.AskPhoneNumber = Question::No;
        AddUser("Ann Smith", [](USER& user) { user.RealName = "Nightowl"; });
    }

    void AskEverything()
    {
        Cfg.AskRealName = Cfg.AskCity = Cfg.AskGender = Question::Required;
        Cfg.AskCompanyName = Cfg.AskAddress = Cfg.AskPhoneNumber = Question::Yes;
        Cfg.UseAnsi = Cfg.UseAvatar = Cfg.UseColors = Cfg.UseFullScreenEditor = Cfg.UseFullScreenReader = Choice::Ask;
        Cfg.UseFullScreenLists = Cfg.AskHotKey = Cfg.AskIbmChars = Cfg.PagePause = Cfg.AskScreenClear = Choice::Ask;
        Cfg.NewMailCheck = Cfg.NewFilesCheck = Choice::Ask;
        Cfg.AskLines = Cfg.AskBirthDate = 1;
    }

    // A remote call from a terminal that sends its login, and whose user then types these keys.
    void CallByIemsi(std::string_view name, std::string_view password, std::string_view keys = {},
                     std::string_view alias = {}, std::string_view city = "York")
    {
        // Controls become a backslash and two hex digits, a newline "\0a", and a backslash is
        // doubled, so odd names travel inside the packet unharmed.
        const auto field = [](std::string_view text) {
            std::string escaped;
            for (const char c : text)
                escaped += IsControl(c) ? Format("\\%02x", c) : c == '\\' ? "\\\\" : std::string(1, c);
            return escaped;
        };
        const std::string text = Format("{%s}{%s}{%s}{}{}{%s}{}{ANSI}{}{}{FSED,MAIL}{}{}", field(name), field(alias),
                                        field(city), field(password));
        // The four hex digits count the text in braces alone, while the CRC covers the body from
        // EMSI_ICI on, without the two asterisks.
        const std::string body = Format("EMSI_ICI%04X%s", text.size(), text);

        Redial();
        // The keys wait until the host has sent its own data and an empty line, so they are not
        // read as part of the handshake.
        Line.Feed(Format("**%s%08X\r", body, StringCrc32(body))).Expect("EMSI_ISI").Expect("\r\n\r\n");
        Line.Feed(keys).Wait(Patience).HangUp();
        TBbs(Cfg, Log, Line).Run();
    }

    bool LoggedIn() { return Shows("main>"); }
    // A call that ends must take its online record with it; one left behind would be found here.
    static bool LineIsFree() { return !TUseron("").First(); }

    int64_t Patience = 0; // how long an IEMSI caller stays after the last key

    // The answers to AskEverything, with a wrong one before each that is insisted on.
    static inline const std::string FullRegistration =
        "al\rjohn smith\ry\rYork\rAcme\r\r555\r\rpass\rword\rpass\r\rPASS\r"
        "n?y\rn\rn"
        "jo\rJohnny\r\rn9\r30\rnyx\r07-04-1970\rn\rxf";
};

TEST_F(Logins, RegisterANewUser)
{
    AskEverything();
    Cfg.NewUserLimitClass = "new";
    PutDisplayFile("why_avt.bbs", "About AVATAR");
    PutDisplayFile("birthday.bbs", "Happy birthday");
    Call(FullRegistration);
    EXPECT_TRUE(LoggedIn() && Shows("About AVATAR") && Shows("Happy birthday")) << Shown();

    const USER user = StoredUser("John Smith");
    EXPECT_EQ(Format("%s/%s/%s/%s/%s/%s/%s", user.RealName, user.City, user.Company, user.Address, user.Phone,
                     user.MailBox, user.LimitClass),
              "Johnny/York/Acme//555/jsmith/new");
    // The digits follow the keys after the password. In "n?y", n refuses ANSI, ? shows the help
    // and y takes AVATAR; Enter accepts colours: 011. Then n, Enter, n give 010 for editor, reader
    // and lists. A height of 9 is refused and 30 kept, and 07-04-1970 is read month first.
    EXPECT_EQ(Format("%d%d%d %d%d%d %d%d %d %d%d %d-%d-%d %d%d %d", user.Ansi, user.Avatar, user.Color,
                     user.FullScreenEditor, user.FullScreenReader, user.FullScreenLists, user.HotKeys, user.IbmChars,
                     user.ScreenHeight, user.MorePrompt, user.ScreenClear, user.BirthYear, user.BirthMonth,
                     user.BirthDay, user.MailCheck, user.FileCheck, user.Gender),
              "011 010 10 30 01 1970-7-4 21 1");
    EXPECT_TRUE(user.CheckPassword("pass"));
    EXPECT_EQ(user.Calls, 1u);
    EXPECT_FALSE(ContainsNoCase(Log.Text, "pass"));
}

TEST_F(Logins, AHangUpAtAnyQuestionFreesTheLine)
{
    AskEverything();
    // The search minds case, so it skips the earlier "pass" and finds the repetition that matches.
    // Adding 5 steps over "PASS" and its Enter: from that key on, the user exists.
    const size_t confirmed = FullRegistration.find("PASS\r") + 5;
    for (size_t typed = 0; typed <= FullRegistration.size(); ++typed) {
        // Without the removal, John Smith from a longer script would be an existing user in the
        // next round.
        RemoveFile("users.dat"), RemoveFile("users.idx");
        Log.Text.clear();
        Call(FullRegistration.substr(0, typed));
        EXPECT_EQ(StoredUser("John Smith").CheckPassword("pass"), typed >= confirmed) << typed;
        // First finds any record at all, so a half-finished one under another name would show up
        // too.
        EXPECT_EQ(TUser(Cfg.UsersFile).First(), typed >= confirmed) << typed;
        EXPECT_TRUE(LineIsFree() && Log.Has("!Carrier lost")) << typed;
    }
}

TEST_F(Logins, NoToEveryTerminalQuestionLeavesAPlainTerminal)
{
    Cfg.UseAnsi = Cfg.UseAvatar = Cfg.UseColors = Cfg.UseFullScreenEditor = Choice::Ask;
    // Two refusals answer four questions: after no ANSI and no AVATAR, colours and the full-screen
    // editor are not asked for.
    Call("john smith\rypass\rpass\rnn");
    const USER user = StoredUser("John Smith");
    EXPECT_TRUE(LoggedIn());
    EXPECT_EQ(user.Ansi + user.Avatar + user.Color, 0);
    EXPECT_EQ(user.ScreenHeight, 24);
}

TEST_F(Logins, ThreeWrongPasswordsEndTheCallAndCostTheUserNothing)
{
    // Neither "that's not me" nor an empty password is a try.
    Line.Feed("ann smith\rn\rann smith\r\r\rnightowl\r\rone\r").Wait(5 * 60 * OneSecond);
    // Giving the name again, or the alias, does not reset the count: "one", "two" and "three" are
    // the three tries. Ann's right login comes after them and must go unread. The wait of five
    // minutes shows up as Len=5.
    Line.Feed("ann smith\r\rtwo\rann smith\r\rthree\r" + AnnLogsIn);
    Call();
    EXPECT_FALSE(LoggedIn());
    EXPECT_TRUE(Log.Has("brain-lapsed") && Log.Has("!Invalid Password\n+Ann Smith off-line. Calls=0, Len=5"));
    EXPECT_FALSE(Log.Has("three"));
    // Both values are unsigned, so a sum of 0 means that neither has been touched.
    EXPECT_EQ(StoredUser("Ann Smith").TodayMinutes + StoredUser("Ann Smith").LastCall, 0u);
    EXPECT_TRUE(LineIsFree());

    // One wrong try does not spoil the call. The alias is accepted with blanks around it, and the
    // password in capitals.
    Call("ann smith\r\rone\r nightowl \r\rSECRET\r");
    EXPECT_TRUE(LoggedIn());
}

TEST_F(Logins, TheNewKeywordAsksForAFreeName)
{
    Cfg.RequireNewKeyword = 1;
    // After the keyword, "new" itself, Ann's alias and Ann's name are refused in turn, until John
    // Smith is free.
    Call("NEW\rnew\rnightowl\rann smith\rjohn smith\rypass\rpass\r");
    EXPECT_TRUE(LoggedIn());
    EXPECT_EQ(StoredUser("John Smith").Name, "John Smith");
    EXPECT_EQ(StoredUser("New").Name, "");
    EXPECT_TRUE(StoredUser("Ann Smith").CheckPassword("secret"));
}

TEST_F(Logins, AnUnknownNameNeverLogsIn)
{
    // Its CRC is 0, like the password of an empty record.
    const std::string password = "ZERO1018Z6NQ";
    // Makes sure that the password does fit an empty record; otherwise the refusal below would
    // prove nothing.
    ASSERT_TRUE(USER{}.CheckPassword(password));
    Cfg.RequireNewKeyword = 1;
    Call("nobody\r" + password + "\r\r" + password + "\r");
    EXPECT_FALSE(LoggedIn());
    EXPECT_TRUE(Log.Has("+Nobody is calling\n!Invalid Password"));
}

TEST_F(Logins, NoTwoUsersShareANameOrAnAlias)
{
    Cfg.AskRealName = Question::Yes;
    // As real name, Ann's name and her alias are refused whatever their case; Enter then takes the
    // user's own name.
    Call("john smith\rypass\rpass\rANN SMITH\rnightOWL\r\r");
    EXPECT_EQ(StoredUser("John Smith").RealName, "John Smith");

    // Another line is quicker.
    Redial();
    // The stars show that the first password is being typed, so the name was still free when it
    // was checked. Quick takes it as an alias before the repetition, and the registration has to
    // notice that at the end.
    Line.Feed("joan smith\rypass\r").Expect("****").Then([&] {
        AddUser("Quick", [](USER& user) { user.RealName = "JOAN SMITH"; });
    });
    Type("pass\r");
    Call();
    EXPECT_TRUE(Shows("already in use"));
    EXPECT_EQ(StoredUser("Joan Smith").Name, "");
}

TEST_F(Logins, MailBoxesAreSafeAndUnique)
{
    AddUser("Jo", [](USER& user) { user.MailBox = "jsmith"; });
    // A mailbox is the first initial and the letters of the second word, up to eight:
    // Featherstonehaugh gives "bfeather". Jo holds "jsmith", hence the 2 for Jane. A name without
    // letters becomes "user".
    const std::string cases[][2] = {
        {"Jane Smith", "jsmith2"}, {"Bartholomew Featherstonehaugh", "bfeather"},
        {"Madonna", "madonna"},    {". ./../..", "user"},
        {"A $(b);c d", "abc"},
    };
    for (const auto& [name, mailBox] : cases)
        EXPECT_EQ(NewMailBox(Cfg, name), mailBox);
}

TEST_F(Logins, IemsiLogsInAndRegisters)
{
    CallByIemsi("Ann Smith", "secret");
    EXPECT_TRUE(LoggedIn());
    // The login's FSED has switched the editor on.
    EXPECT_EQ(StoredUser("Ann Smith").FullScreenEditor, 1);

    Cfg.AskPhoneNumber = Question::Required;
    // The newline and the escape are dropped from name and city. The alias belongs to Ann, so the
    // real name falls back to the login name. The packet carries no phone number, so that is still
    // asked for.
    CallByIemsi("John\n Smith", "pass", "555\r", "nightowl", "Yo\x1brk");
    const USER user = StoredUser("John Smith");
    EXPECT_TRUE(LoggedIn() && user.CheckPassword("pass"));
    EXPECT_EQ(Format("%s/%s/%s/%s/%d", user.RealName, user.City, user.Phone, user.MailBox, user.Level),
              "John Smith/York/555/jsmith/10");
}

TEST_F(Logins, AnIemsiLoginThatWillNotDoLeadsToTheOrdinaryOne)
{
    PutDisplayFile("logo.mec", "<[city]>");
    for (const auto& [name, password] : {std::pair("Ann Smith", "wrong"), {"A\tB", "pass"}, {"John Smith", ""}}) {
        CallByIemsi(name, password, AnnLogsIn);
        // "<>" shows that the city York from the rejected login was not taken over.
        EXPECT_TRUE(Shows("<>") && LoggedIn()) << name;
        EXPECT_EQ(StoredUser("Ann Smith").FullScreenEditor, 0);
    }
    // Ann's is still the one record, so no rejected login has registered anybody.
    EXPECT_EQ(Contents("users.dat").size(), sizeof(USER));
}

TEST_F(Logins, TheIemsiQuestionsCannotHoldTheLine)
{
    Cfg.AskCity = Question::Required;
    // The caller stays on for an hour without a key, so the ten minutes in the log are the host's
    // doing.
    Patience = 60 * 60 * OneSecond;
    CallByIemsi("John Smith", "pass");
    EXPECT_TRUE(Log.Has("Len=10"));
}

TEST_F(Logins, HostileNamesAliasesAndCitiesShowLiterally)
{
    Cfg.AskRealName = Cfg.AskCity = Question::Yes;
    PutDisplayFile("welcome.mec", "<[user]|[realname]|[city]>");
    PutMenu("main", {Item("W", MenuCommand::OnlineUsers)});

    for (const std::string& text : HostileTexts) {
        // Controls are lost on the way in, but the other characters must appear as typed rather
        // than be carried out.
        const std::string literal = WithoutControls(text), name = CapitalizeWords(Trim(literal));
        RemoveFile("users.dat"), RemoveFile("users.idx");
        Call(Format("%s\ry%s\rpass\rpass\r-%s\rW\r", text, text, text));
        EXPECT_TRUE(Shows(Format("<%s|-%s|%s>", name, Trim(literal), literal))) << Shown();
        ExpectNoHarm();

        // Now the text comes from the stored record of an existing user, not from a registration.
        Call(text + "\r\rpass\r");
        EXPECT_TRUE(LoggedIn());
        ExpectNoHarm();

        CallByIemsi("I" + text, "pass", text + "\r\rW\r", "A" + text, text);
        EXPECT_TRUE(Shows(Format("<I%s|I%s|%s>", Trim(literal), Trim(literal), literal))) << Shown();
        ExpectNoHarm();
    }
}

} // namespace
