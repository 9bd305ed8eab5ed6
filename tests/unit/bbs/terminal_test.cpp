#include "bbs/terminal/keys.h"
#include "bbs/terminal/listings.h"
#include "msgbase/internet/address_header.h"
#include "tests/unit/bbs/scripted_caller.h"

namespace {

using Terminals = ScriptedCaller;

TEST_F(Terminals, SpeakTheCallersVideoLanguageAndEchoInAnsi)
{
    const std::string ansi = "\x1b[3;7f\x1b[0;5;1;33;44mX\x1b[K";
    const struct {
        bool Ansi, Avatar, Color;
        std::string Sent, Echo;
    } cases[] = {
        {true, false, true, ansi, ansi},
        {true, true, true, "\x16\x08\x03\x07\x16\x01\x9eX\x16\x07", ansi},
        {true, false, false, "\x1b[3;7fX\x1b[K", "\x1b[3;7fX\x1b[K"},
        {false, false, true, "X", "X"},
    };
    MemoryChannel echo;
    Terminal.LocalCom = &echo;
    for (const auto& test : cases) {
        Terminal.Ansi = test.Ansi, Terminal.Avatar = test.Avatar, Terminal.Color = test.Color;
        Terminal.PrintfAt(3, 7, "\x16\x01\x9eX\x16\x07");
        EXPECT_EQ(Line.TakeSent(), test.Sent);
        EXPECT_EQ(echo.TakeSent(), test.Echo);
    }
}

TEST_F(Terminals, ShowArgumentsAsData)
{
    for (const std::string& text : HostileTexts) {
        Terminal.Printf("<%s>", text);
        EXPECT_EQ(Line.TakeSent(), "<" + WithoutControls(text) + ">");
    }

    // Data completes no code that the template began, and a dropped byte takes up no width.
    Terminal.Printf("\017%s |\017C%s |\\%s|\x19%s|%-4s|", "C>ran", ">ran", "x41", "-9", "a\x1b\nb");
    EXPECT_EQ(Line.TakeSent(), "C>ran |>ran |\\x41|-9|ab  |");
    ExpectNoHarm();
}

TEST_F(Terminals, ObeyOperandsAndCodedTextAndKeepEscapesOfAnsiText)
{
    Terminal.Printf("\x19-%c%s%s\x16\x01\0", 3, CodedText("\x06\x06\n"), AnsiText{"\x1b[1m\x0c\\n"});
    EXPECT_EQ(Line.TakeSent(), "---Ann\r\n\x1b[1m\\n\x1b[0;30;40m");

    Terminal.Printf("\x19-%c", '\\');
    EXPECT_EQ(Line.TakeSent(), std::string('\\', '-'));
}

TEST_F(Terminals, PromptsSwitchColoursAndShowTheMinutesLeft)
{
    User.Name = "^~";
    Terminal.Avatar = true;
    Terminal.DisplayPrompt("^A^b ^^ ~ \x06\x02", 3, 14, Flush::Yes);
    EXPECT_EQ(Line.Sent, "\x16\x01\x03\x16\x01\x0e"
                         "A\x16\x01\x03"
                         "b ^ 60 ^~");
}

TEST_F(Terminals, ReadLines)
{
    const struct {
        std::string Typed;
        size_t Length;
        unsigned Flags;
        std::string Result, Shown;
    } cases[] = {
        {"abx\bc\x01\n\xe1\r", 9, 0, "abc", "abc\n"},
        {"\b\x7f"
         "abcde\r",
         3, InputSecret, "abc", "***\n"},
        {"jOHN de lA rue\r", 20, InputCapitalize | InputNoNewLine, "John De La Rue", "jOHN de lA rue"},
        {"r", 9, InputHotKey | InputOrNumber, "r", "r\n"},
        {"1", 9, InputHotKey, "1", "1\n"},
        {"12x\r", 9, InputHotKey | InputOrNumber, "12x", "12x\n"},
        // A terminal's late answer to the cursor query, and the keys of a VT terminal, leave nothing behind.
        {"\x1b[6;1Ran\x1bOH\x1b[3~n\x1b\x1b[5~ \x1b[1;5Ds\x1b[2~\x1bxy\r", 20, InputCapitalize, "Ann Sxy", "ann sxy\n"},
        {"\x1b[6;1R\x1b[7;1Ry", 9, InputHotKey, "y", "y\n"},
        // Its answers to queries of its colours and settings, ended by BEL or by ESC backslash.
        {"\x1b]11;rgb:1e1e/1e1e/1e1e\x07\x1b]10;rgb:ffff/ffff/ffff\x1b\\\x1bP1$r0m\x1b\\\x1bP>|xterm(390)\x1b\\y", 9,
         InputHotKey, "y", "y\n"},
    };
    for (const auto& test : cases) {
        Line.Feed(test.Typed);
        EXPECT_EQ(Terminal.Input(test.Length, test.Flags), test.Result);
        EXPECT_EQ(PlainText(Line.TakeSent()), test.Shown);
    }

    Line.Feed("\0H\0K"s);
    EXPECT_EQ(Terminal.GetByte(), 0);
    EXPECT_EQ(Terminal.Getch(), 'H');
    EXPECT_EQ(Terminal.Getch(), 'K');
}

TEST_F(Terminals, DecodeTheKeysOfVtAndAnsiTerminals)
{
    using enum Key;
    const std::pair<std::string, std::vector<Key>> cases[] = {
        {"\x1b[1~\x1b[7~\x1bOH\x1b[H", {Home, Home, Home, Home}},
        {"\x1b[4~\x1b[8~\x1bOF\x1b[F\x1b[K", {End, End, End, End, End}},
        {"\x1b[3~\x7f\b", {Delete, RubOut, Backspace}},
        {"\x1b[A\x1bOB\x1b[1;5C\x1b[D\x1b"
         "A",
         {Up, Down, Right, Left, Up}},
        {"\0H\0P\0G\0S"s, {Up, Down, Home, Delete}},
        // Dropped whole: other keys, a cursor report, a sequence that breaks off, a long one.
        {"\x1b[2~\x1b[5~\x1b[6~\x1b[11~\x1bOP\x1b[6;1R\x1b[?1;2cx", {KeyOf('x')}},
        {"\x1b[6\r\x1b[" + std::string(300, '1') + "~y", {Enter, KeyOf('y')}},
        {"\x1b]11;rgb:0/0/0\x07\x1bP1$r0m\x1b\\\x1b]4;1;?\x1b\\\x1b[A", {Up}},
        // ESC with another key behind it stands for nothing but that key.
        {"\x1bx\x1b\x1b[B\x1b~", {KeyOf('x'), Down, KeyOf('~')}},
    };
    for (const auto& [bytes, keys] : cases) {
        Line.Feed(bytes + ".");
        std::vector<Key> read;
        for (Key key; (key = ReadKeyOrSequence(Terminal)) != KeyOf('.');)
            read.push_back(key);
        EXPECT_EQ(read, keys) << bytes;
    }

    // The bytes of a key come in one burst. What comes later after an ESC is typed text.
    Line.Feed("\x1b").Wait(2 * OneSecond).Feed("[C");
    EXPECT_EQ(ReadKeyOrSequence(Terminal), KeyOf('['));
    Line.Feed("\x1b").Wait(2 * OneSecond).Feed("n\r");
    EXPECT_EQ(Terminal.Input(9), "Cn");
}

TEST_F(Terminals, AskYesOrNo)
{
    PutDisplayFile("why.bbs", "Because.");
    Type("\r?xn?y");
    EXPECT_EQ(Terminal.GetAnswer(Answer::Yes), Answer::Yes);
    EXPECT_EQ(Terminal.GetAnswer(Answer::Yes), Answer::No);
    EXPECT_EQ(Terminal.Ask("Sure", Answer::No, "why"), Answer::Yes);
    EXPECT_TRUE(Shows("Because.Sure [y,N,?=help]? y"));
    EXPECT_EQ(Terminal.GetAnswer(Answer::Yes), Answer::Aborted);
}

TEST_F(Terminals, AskForMoreAtTheEndOfAPage)
{
    EXPECT_EQ(Terminal.MoreQuestion(21), 22);
    EXPECT_EQ(Terminal.MoreQuestion(PagingOff), PagingOff);
    EXPECT_EQ(Shown(), "");

    Type("x\rn=");
    for (const int expected : {NewPage, PagingStopped, PagingOff, PagingStopped})
        EXPECT_EQ(Terminal.MoreQuestion(22), expected);
}

TEST_F(Terminals, EndTheCallWhenTheTimeIsUsedUp)
{
    Terminal.TimeLimit = 0;
    Clock.Advance(2000 * 60 * OneSecond);
    EXPECT_FALSE(Terminal.AbortSession());
    EXPECT_EQ(Terminal.TimeRemain(), 1440u);

    Terminal.TimeLimit = 2002;
    Line.Feed("ab");
    EXPECT_EQ(Terminal.Input(9), "ab");
    EXPECT_EQ(Terminal.MinutesOnline(), 2002u);
    EXPECT_EQ(Terminal.SecondsLeft(), 0u);
    Terminal.Printf("late");
    EXPECT_EQ(Shown(), "ab");
}

TEST_F(Terminals, ForgiveAShortCarrierDropButNeverResumeAfterALongOne)
{
    Cfg.DcdDropTimeout = 5;
    const auto drop = [&](int seconds) {
        Line.CarrierUp = false;
        Line.Wait(seconds * OneSecond).Then([&] { Line.CarrierUp = true; });
    };
    drop(4);
    EXPECT_FALSE(Terminal.AbortSession());
    drop(6);
    EXPECT_TRUE(Terminal.AbortSession());
    Clock.Advance(2 * OneSecond);
    EXPECT_TRUE(Line.Carrier());
    EXPECT_TRUE(Terminal.AbortSession());
}

// Remembers what was drawn last.
class Numbers : public TListings {
public:
    Numbers(const BbsContext& context, size_t total, size_t start) : TListings(context), Total(total), Start(start) {}

    std::string Page, Bar;

private:
    size_t Begin() override { return Current = Start, Total; }
    void PrintTitles() override {}
    void PrintLine(size_t index) override
    {
        First = index % PageSize() == 0 ? index : First;
        Page = Format("%u-%u", First, index);
    }
    void PrintCursor(unsigned row) override { Bar = Format("%u on row %u", Current, row); }
    void RemoveCursor(unsigned) override { Bar.clear(); }
    void Tag() override { Redraw = true; }

    size_t Total, Start, First = 0;
};

TEST_F(Terminals, PickListsMoveTheirBarAndTurnPages)
{
    const struct {
        size_t Total, Start;
        std::string Keys, Page, Bar;
    } cases[] = {
        {5, 3, "\x18\x18\x18", "0-4", "4 on row 8"},       {40, 17, "\x1b[B", "18-35", "18 on row 4"},
        {40, 18, "\x1b[1;2A", "0-17", "17 on row 21"},     {40, 5, "\x19\x05", "0-17", "0 on row 4"},
        {40, 5, "\x16\x16\x16", "36-39", "39 on row 7"},   {40, 38, "\x19", "18-35", "35 on row 21"},
        {36, 29, "\x1b[C ", "18-35", "29 on row 15"}, // redrawn, on a list that ends with its page
        {40, 18, "\x1bOA\x1b[6~", "0-17", "17 on row 21"},
    };
    for (const auto& test : cases) {
        Numbers list(Context(), test.Total, test.Start);
        Line.Feed(test.Keys + "\r");
        EXPECT_TRUE(list.Run());
        EXPECT_EQ(list.Page, test.Page);
        EXPECT_EQ(list.Bar, test.Bar);
    }

    Line.TakeSent();
    EXPECT_FALSE(Numbers(Context(), 0, 0).Run());
    EXPECT_EQ(Line.Sent, "");
    Type("x");
    EXPECT_FALSE(Numbers(Context(), 3, 0).Run());
    EXPECT_FALSE(Terminal.AbortSession());
    EXPECT_FALSE(Numbers(Context(), 3, 0).Run());
}

TEST(AddressHeaders, SplitIntoNameAndAddress)
{
    const std::string cases[][3] = {
        {"jo@host (Jo (J) Smith)", "Jo (J) Smith", "jo@host"},
        {"Jo Smith <jo@host>", "Jo Smith", "jo@host"},
        {" \"Smith, Jo\" <jo@host", "Smith, Jo", "jo@host"},
        {"  Jo <jo@host>", "  Jo", "jo@host"},
        {"Jo (work) <jo@host>", "Jo (work)", "jo@host"},
        {"<jo@host>", "-", "jo@host"},
        {"Jo Smith (work)", "Jo", "-"},
        {"jo@host,al@host", "-", "jo@host"},
        {"Jo Smith", "-", "-"},
    };
    for (const auto& [header, expectedName, expectedAddress] : cases) {
        std::string name = "-", address = "-";
        ParseAddress(header, name, address);
        EXPECT_EQ(name, expectedName) << header;
        EXPECT_EQ(address, expectedAddress) << header;
    }
}

} // namespace
