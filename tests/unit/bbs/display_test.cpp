/*
 * Checks what a caller receives from display files and how doors are started. The display tests
 * write a file, have the terminal show it and compare what went out on the line, either as raw
 * bytes or as plain text. The door tests expand command lines or run real shell commands, then
 * read the drop files and output left in the working directory. Values that belong to the caller
 * are made hostile in both halves, and must arrive as plain data.
 */
#include "bbs/terminal/door.h"
#include "records/areas/message_areas.h"
#include "records/caller/limit_classes.h"
#include "records/support/hooks.h"
#include "tests/unit/bbs/scripted_caller.h"

namespace {

class Displays : public ScriptedCaller {
protected:
    std::string Send(std::string_view name)
    {
        // TakeSent also empties the record, so each call returns the bytes of this display alone.
        Terminal.DisplayFile(name);
        return Line.TakeSent();
    }

    std::string Show(std::string_view contents, std::string_view file = "test.bbs")
    {
        PutDisplayFile(file, contents);
        return PlainText(Send(file));
    }
};

TEST_F(Displays, TakeTheFirstFormThatSuitsTheTerminal)
{
    // A directory of the wanted name does not count as a display file.
    ASSERT_TRUE(BuildPath("news/"));
    EXPECT_FALSE(Terminal.DisplayFile("news"));

    Terminal.LanguageTextPath = "Lang.d/";
    // Goes from the least to the most preferred. The earlier files stay in place, so each new one
    // must win over all before it. Each file holds its own path, which tells which one was sent.
    for (const std::string path : {"Text/news.mec", "Text/news.ans", "Text/news.bbs", "Lang.d/news.mec", "news.ans"}) {
        PutFile(path, path);
        EXPECT_EQ(Send("NEWS.TXT"), path);
    }
    PutFile("news.avt", "avatar");
    PutFile("news.rip", "rip");
    Terminal.Ansi = false;
    // Without ANSI both .ans files drop out, and the language directory still comes before Text.
    EXPECT_EQ(Send("news"), "Lang.d/news.mec");
    Terminal.Avatar = true;
    EXPECT_EQ(Send("news"), "avatar");
    Terminal.Rip = true;
    EXPECT_EQ(Send("news"), "rip");
}

TEST_F(Displays, TranslateKeywordsAndEscapes)
{
    Terminal.Avatar = true;
    // An attribute byte has the background in its high half: yellow (14) on blue (1) is 0x1e, and
    // blinking white is 0x80 + 0x0f. The literals are split where a following letter would be read
    // as part of the hex escape, and the s suffix keeps the text behind a NUL.
    const std::string cases[][2] = {
        {"[yellow on blue]a[ WHITE blink\r\nfirst]", "\x16\x01\x1e"
                                                     "a\x16\x01\x8f"
                                                     "Ann"},
        {"[black]a[black on blue]b", "\x16\x01\0a\x16\x01\x10"
                                     "b"s},
        {"[locate 10 5][[x][nonsense][up tab]", "\x16\x08\x0a\x05[x]"},
        {"[repeat]-[5][repeat 45 0][repeatseq 2]ab[3]", "-----ababab"},
        {R"(\x41\102\\\q\)", R"(AB\\q\)"},
        {"[sys_name]/[sysop_name]/[city]/[node_num]/[remain]", "Test Board/Sam Operator/Leeds/1/60"},
        {"[color]c[endcolor][rip]r[endrip]x[quit]y", "cx"},
        {"[iftask]2 two\r\n[iftask]1 one\r\n\x10Lcomment\r\n[unclosed", "one\r\n"},
    };
    for (const auto& [source, sent] : cases) {
        PutDisplayFile("test.mec", source);
        EXPECT_EQ(Send("test"), sent) << source;
    }
    // Keywords are translated in .mec files only; in a .bbs file they are plain text.
    EXPECT_EQ(Show("[white]"), "[white]");
}

TEST_F(Displays, InsertTheCallersValues)
{
    TLimits limits;
    limits.Key = User.LimitClass = "class";
    limits.DownloadLimit = 1000;
    ASSERT_TRUE(limits.Add());
    User.TodayDownloadBytes = 300 * 1024;
    User.DownloadBytes = 1025;
    User.UploadBytes = 2025;
    User.DownloadFiles = 7;
    User.BirthDay = 4, User.BirthMonth = 7, User.BirthYear = 1970;
    User.MailCheck = 2, User.FileCheck = 1;

    // Of 1000 KB, 300 are used, which leaves 700, and 1025 - 2025 bytes gives -1000. The birthday
    // is the very day of the test, so the age is already 27. An octal escape ends after three
    // digits, so \0069 is ^F and the digit 9.
    EXPECT_EQ(Show("\006[ \006\022 \006\030 \006\031 \0069 \0065 \0062 \006\004"),
              "700 -1000 2 0:1 7:0 4-07-1970 27 4 Jul 1997");
    // No message area is chosen yet, so the codes between the angle brackets insert nothing.
    EXPECT_EQ(Show("\0066\006B \006? <\006O\027\rN\013Z>"), "NO YES ANSI   <>");

    TMsgData area;
    area.Display = "Chat";
    area.ActiveMsgs = 3, area.LastReadPosition = 5;
    Terminal.MsgArea = &area;
    // Both counts now overrun and must stop at 0: 1200 KB used of 1000, and a last read position
    // of 5 among 3 messages.
    User.TodayDownloadBytes = 1200 * 1024;
    EXPECT_EQ(Show("\013[ \006O \027\rN"), "0 0 Chat");
}

TEST_F(Displays, NeverObeyInsertedValues)
{
    for (const std::string& text : HostileTexts) {
        User.City = User.Signature = text;
        const std::string literal = WithoutControls(text);
        // The same text goes in once by keyword and once by control code, so it must come out
        // twice, unchanged but for its control characters.
        EXPECT_EQ(Show("[city]\006\023", "test.mec"), literal + literal);
    }
    ExpectNoHarm();
}

TEST_F(Displays, TypeFilesAsDataPageByPage)
{
    // In a display file ^OC would run a command and \x41 would become A. Typed as data, only the
    // ^O is lost and the rest is sent as it stands.
    std::string text = "\017C>ran \\x41\x1b[1m\r\n";
    for (int line = 2; line <= 30; ++line)
        text += Format("line %d\n", line);
    PutFile("Upload.TXT", text);

    EXPECT_FALSE(Terminal.TypeFile("upload"));
    Type("n");
    EXPECT_TRUE(Terminal.TypeFile("Upload.TXT"));
    EXPECT_TRUE(Line.Sent.starts_with("C>ran \\x41\x1b[1m\r\nline 2\r\n"));
    EXPECT_TRUE(Shows("line 22\nMore"));
    EXPECT_FALSE(Shows("line 23"));
    ExpectNoHarm();
}

TEST_F(Displays, EndAtTheFirstEndOfFileAndEndEachLineWithAReturn)
{
    // A ^Z that a code takes as its operand ends nothing, and one in a chain ends only its own file.
    PutDisplayFile("next.bbs", "next\x1a not");
    // The first ^Z is a colour and the second a repeat count, 26 dashes. The chained file plays
    // once this one has ended, so its text comes after the b.
    PutDisplayFile("codes.bbs", "\x16\x01\x1a"
                                "a\x19-\x1a\x0f"
                                "Fnext b\x1a not");
    Terminal.Avatar = true;
    EXPECT_EQ(Send("codes"), "\x16\x01\x1a"
                             "a" +
                                 std::string(26, '-') + "bnext");

    // As drawing programs save art: behind the ^Z a comment block and the SAUCE record, whose bytes hold ^A ^A.
    std::string record = "SAUCE00Logo" + std::string(31, ' ') + "Ann" + std::string(17, ' ');
    // The suffix s is needed here, as the bytes hold NULs that would otherwise cut the string
    // short.
    record += "\x01\x01\x01\x01\x50\x00\x19\x00"s + std::string(80, '\0');
    PutDisplayFile("art.ans", "\x1b[1;33mTOP\r\nUnix\nend\x1a"
                              "COMNT" +
                                  std::string(64, ' ') + record);
    Terminal.Avatar = false;
    EXPECT_EQ(Send("art"), "\x1b[1;33mTOP\r\nUnix\r\nend");
    EXPECT_FALSE(Terminal.AbortSession()); // it has waited for no key
}

TEST_F(Displays, StopOnlyTheTextThatWasStopped)
{
    PutDisplayFile("next.bbs", "next");
    EXPECT_EQ(Show("\017Fnext first "), "first next");

    Line.Feed("n");
    // The 22 line ends bring up the prompt that the n answers. Stopping there must drop the
    // chained file along with the rest.
    EXPECT_EQ(Show("\017Fnext " + std::string(22, '\n') + "rest").find("ext"), std::string::npos);
    // ^OQ ends the text of its own call, and the next Printf must print again.
    Terminal.Printf("a\017Qb");
    Terminal.Printf("c");
    EXPECT_EQ(Shown(), "ac");
}

TEST_F(Displays, LinkAndJump)
{
    PutDisplayFile("inner.bbs", "inner ");
    PutDisplayFile("exit.bbs", "exit\027Enot");
    PutDisplayFile("run.cmd", "not");
    // A link comes back to the file that holds it, and a name that is missing or is no display
    // file shows nothing. ^WE ends the linking file as well, so neither "not" appears.
    EXPECT_EQ(Show("a \027Linner \027Lrun.cmd \027Lmissing b \027Lexit not"), "a inner b exit");
    // ^OS goes over to the other file and does not come back.
    EXPECT_EQ(Show("a \017Sinner not"), "a inner ");
    // The number is an offset from the start of the file: five bytes of code and line end plus
    // "no" make 7, where "yes" begins.
    EXPECT_EQ(Show("\017V7\r\nnoyes"), "yes");
    // The file shows itself, as test.bbs is the name that Show gives it. The nesting must end
    // after 16 levels.
    EXPECT_EQ(Show("x\027Ltest "), std::string(16, 'x'));

    PutDisplayFile("leaving.bbs", "out ");
    PutDisplayFile("return.bbs", "back ");
    // Running a command shows leaving before it and return after it, and then the text goes on.
    EXPECT_EQ(Show("a \017Ctrue b"), "a out back b");
}

TEST_F(Displays, WriteTheAnswersOfAQuestionnaire)
{
    // The x is none of the keys asked for and is passed over. The first Enter counts as the answer
    // |, so the line for Y stays hidden. The second is an empty answer to Drink, which is refused
    // until tea is typed.
    Type("x\r\rtea\r");
    EXPECT_EQ(Show("\017Oanswers \017P\017RYN| \017MLikes \017UYyes\r\n\017U|\006\025\017NDrink \027WEnd "),
              "\n\ntea\n");
    EXPECT_EQ(Contents("answers"), "* Ann Smith\tLeeds\t\t\n  Likes: |\n  Drink: tea\n  End\n");
    EXPECT_TRUE(Log.Has("+Answer file answers opened\n:Answer file closed"));

    // The caller has hung up, and neither question waits for ever.
    Show("\017NDrink \017RYN \017T");
    EXPECT_TRUE(Terminal.AbortSession());
}

TEST_F(Displays, TakeTurnsWithTheQuotations)
{
    PutDisplayFile("quotes.bbs", "one\r\n  by A\r\n\r\ntwo\n");
    // A blank line parts the quotations. The place is kept from one display to the next, and after
    // the last quotation the first comes again.
    for (const std::string quotation : {"one\n  by A\n", "two\n", "one\n  by A\n"})
        EXPECT_EQ(Show("\006\001"), quotation);
}

using Doors = ScriptedCaller;

TEST_F(Doors, ExpandTheirMacros)
{
    Cfg.ModemPort = "COM2";
    Cfg.BaudRate = 19200;
    Terminal.Line = 12;
    Terminal.TimeLimit = 10;
    const std::string cases[][3] = {
        {"door %k *n %K %T *T %L", "door 12 12 0c 600 10 -p2 -b19200", ""},
        {"%P*p %W%U%b %%c **N %*N %q %Z*DD %", "22 19200_19200 %c *N %*N %q ANN SMITH %", "door.sys"},
        {"*DF", "", "door12.sys"},
        {"*dI", "", "dorinfo1.def"},
        {"*DJ", "", "dorinfo12.def"},
        {"*Dj%c", "Leeds", ""},
    };
    for (const auto& [line, text, dropFile] : cases) {
        const DoorCommand door = ExpandDoorCommand(line, Terminal);
        EXPECT_EQ(door.Command.Text, text);
        EXPECT_EQ(door.Drop ? FileNameOf(door.Drop->Path) : "", dropFile);
    }
}

TEST_F(Doors, GetTheirDropFilesAndAHostileCityAsText)
{
    // Holds quotes, command substitutions and macro signs, so it would do harm if the shell read
    // it as code, and would change if macros were expanded a second time.
    const std::string city = "'\"; >ran $(>ran) `>ran` %Z *";
    Cfg.ModemPort = "/dev/ttyS1";
    Cfg.BaudRate = 19200;
    User.Name = "Cher";
    User.City = city;
    User.LastCall = Noon;
    User.Calls = 3;

    // %c stands bare, in double and in single quotes, and must give the same text in all three.
    // %%s leaves a %s for printf. *DD expands to nothing, so the copy is named seen, and it proves
    // that door.sys is there while the door runs.
    EXPECT_TRUE(Terminal.RunExternal(R"(printf '%%s\n' %c "%c" '%c' >out; cp door.sys seen*DD)"));
    EXPECT_EQ(Contents("out"), Format("%s\n%s\n%s\n", city, city, city));
    EXPECT_EQ(Contents("seen"),
              "/dev/ttyS1\n19200\n8\n1\n19200\nY\nY\nY\nY\nCher\n" + city +
                  "\n\n\n\n10\n3\n07/04/1997\n3600\n60\nGR\n24\nY\n\n\n01/01/99\n1\nN\n0\n0\n0\n2000\n");
    EXPECT_TRUE(Terminal.RunExternal("true *DI"));
    // This format gives first and last names a line each, so the one-word name Cher leaves an
    // empty line behind it.
    EXPECT_EQ(Contents("dorinfo1.def"),
              "Test Board\nSam\nOperator\n/dev/ttyS1\n19200 BAUD,N,8,1\n1\nCher\n\n" + city + "\n1\n10\n60\n-1\n");
    ExpectNoHarm();
}

// Records what the door had done when the console was lent and when it came back.
class WatchedConsole : public TConsoleTerminal {
public:
    void Lend() override { Seen += Exists("ran") ? "lent after " : "lent before "; }
    void Reclaim() override { Seen += Exists("ran") ? "back after" : "back before"; }

    std::string Seen;
};

TEST_F(Doors, HaveTheConsoleWhileTheyRun)
{
    WatchedConsole console;
    Terminal.Console = &console;
    // The command creates the file ran, by which the console tells whether the door has run yet.
    EXPECT_TRUE(Terminal.RunExternal(">ran"));
    EXPECT_EQ(console.Seen, "lent before back after");
}

TEST_F(Doors, DoNotRunWithoutTheirDropFile)
{
    // A directory in the place of the drop file makes writing it fail.
    ASSERT_TRUE(BuildPath("door.sys/"));
    EXPECT_FALSE(Terminal.RunExternal(">ran *DD"));
    EXPECT_TRUE(Log.Has("!Can't write"));
    ExpectNoHarm();
}

} // namespace
