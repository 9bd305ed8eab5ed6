/*
 * Plays both ends of an IRC session: Server is the connection to the IRC server and Line the
 * caller's terminal. A test feeds one or both, lets the client step through the input, and
 * compares what came out at the other end. The client keeps its nickname and channel between
 * lines, so the order of lines within a test matters.
 */
#include "bbs/internet/irc_client.h"

#include "tests/unit/bbs/scripted_caller.h"

namespace {

class Irc : public ScriptedCaller {
protected:
    // Returns what the caller is shown, less the prompts.
    std::string Play(const std::string& serverLine, std::string_view keys = {})
    {
        // Output of earlier lines is dropped, so the result belongs to this server line and these
        // keys.
        Line.TakeSent();
        Server.Feed(serverLine + "\r\n");
        // The server's line is handled before the keys arrive, so that they meet the nickname or
        // channel it has set.
        Client.Step();
        Line.Feed(keys);
        while (Line.BytesReady())
            Client.Step();
        const std::string shown = Shown();
        // The prompt is what follows the last newline. Without a newline, rfind gives npos, which
        // plus 1 wraps to 0, and the result is empty.
        return shown.substr(0, shown.rfind('\n') + 1);
    }

    MemoryChannel Server;
    // Must stay below Server, which it is built with: members are initialized in the order of
    // declaration.
    TIrcClient Client{Context(), Server, "ann"};
};

TEST_F(Irc, ServerLinesAreShownAndAnswered)
{
    // One client takes the cases in order. Ann's JOIN makes #a current, so a later message to #A
    // shows as <bob>, and one to #b as <bob:#b>. The carriage return inside the ECHO request must
    // vanish from the answer, or QUIT would reach the server as a command of its own.
    const struct {
        std::string Line, Shown, Answer = {};
    } cases[] = {
        {"PING :irc.test", "", "PONG :irc.test\r\n"},
        {"PINK elephants", "PINK elephants\n"},
        {":irc.test PONG irc.test :x", ""},
        {":", ""},
        {":irc.test NOTICE ann :hello", ""},
        {":irc.test 372 ann :- Be nice", "- Be nice\n"},
        {":irc.test 254 ann 12 :channels", "12 :channels\n"},
        {":irc.test 352 ann #a u h srv bob H :0 Bob", "#a              bob          H u@h :0 Bob\n"},
        {":ann!a@h JOIN #a", "*** Current channel is #a\n"},
        {":bob!b@h JOIN :#a", "*** bob (b@h) has joined #a\n"},
        {":bob!b@h NICK rob", "*** bob is now known as rob\n"},
        {":bob!b@h PRIVMSG #A :hi  there", "<bob>hi there\n"},
        {":bob!b@h PRIVMSG #b hi", "<bob:#b>hi\n"},
        {":bob!b@h PRIVMSG ann :psst", "*bob* :psst\n"},
        {":bob!b@h PRIVMSG #a :\1ACTION waves\1", "*** ACTION: :bob waves\n"},
        {":bob!b@h PRIVMSG ann :\1VERSION\1", "\n", "NOTICE bob :\1VERSION Vandrel 2.99.39 *IX :1024 bytes\1\r\n"},
        {":bob!b@h PRIVMSG ann :\1ECHO a\rQUIT\1", " aQUIT\n", "NOTICE bob :\1ECHO aQUIT  \1\r\n"},
        {":bob!b@h NOTICE ann :\1PID 1\1", "*** CTCP PID reply from :bob: 1\n"},
        {":bob!b@h MODE #a +o ann", "*** :bob changed #a to \"+o ann\"\n"},
        {":bob!b@h KICK #a eve :out", "*** :bob kicked eve from #a\n"},
    };
    for (const auto& [line, shown, answer] : cases) {
        EXPECT_EQ(Play(line), shown) << line;
        EXPECT_EQ(Server.TakeSent(), answer) << line;
    }
}

TEST_F(Irc, TypedLinesFollowTheCallersNicknameAndChannel)
{
    Play(":irc.test 001 annie :Welcome", "/join #a\r");
    // A terminal's answer to a query, and a cursor key, are no text.
    Play(":annie!a@h JOIN :#a", "o\x1b]11;rgb:0/0/0\x07\x1b[Dx\bne\r");
    // The new nickname has to be followed here, or the PARTs below would look like somebody
    // else's. Leaving #b does not touch the current channel #a; leaving #a does, and the next text
    // goes to "*".
    Play(":annie!a@h NICK :anna");
    Play(":anna!a@h PART #b", "two\r");
    Play(":anna!a@h PART #a", "three\r/Quit\r");
    EXPECT_EQ(Server.Sent,
              "join #a\r\nPRIVMSG #a :one\r\nPRIVMSG #a :two\r\nPRIVMSG * :three\r\nQuit :vandrel - exit\r\n");
}

TEST_F(Irc, TheCallerLeavesAtOnceWithQuitOrEsc)
{
    // The server answers nothing, and lets nobody go.
    const struct {
        std::string_view Keys, Sent;
        bool Stays;
    } cases[] = {
        {"/quit\r", "quit :vandrel - exit\r\n", false},
        {"/QUIT now\r", "QUIT now :vandrel - exit\r\n", false},
        {"\x1b", "QUIT :vandrel - exit\r\n", false},
        {"\x1b\x1b", "QUIT :vandrel - exit\r\n", false},
        {"/query bob\r", "query bob :vandrel - exit\r\n", true},
        {"\x1b[A\x1b]11;rgb:0/0/0\x07", "", true},
    };
    for (const auto& [keys, sent, stays] : cases) {
        // A client that has quit is of no use to the next case, so each gets a new one.
        TIrcClient client(Context(), Server, "ann");
        Server.TakeSent();
        Line.Feed(keys);
        bool goesOn = true;
        // The loop also ends when the keys run out, which is how a client that stays is told from
        // one that leaves.
        while (goesOn && Line.BytesReady())
            goesOn = client.Step();
        EXPECT_EQ(goesOn, stays) << keys;
        EXPECT_EQ(Server.TakeSent(), sent) << keys;
        Line.TakeSent();
        // A client that leaves at the first Esc may not have read the second; the rest must not
        // reach the next case.
        Line.SkipBytes(Line.RxBytes());
    }
}

TEST_F(Irc, AServersSequencesNeverReachTheCaller)
{
    for (const std::string line :
         {"NOTICE AUTH :\x1b]0;title\x07ok", ":s 372 ann :\x1b[6nok", ":b PRIVMSG #a :\x1b[2Jok"}) {
        EXPECT_NE(Play(line).find("ok\n"), std::string::npos) << line;
        // Looks at the raw bytes sent to the caller, where a sequence would still be visible.
        for (const std::string_view sequence : {"\x1b]", "title", "\x1b[6n", "\x1b[2J"})
            EXPECT_EQ(Line.Sent.find(sequence), std::string::npos) << line;
    }
}

TEST_F(Irc, NoTextIsObeyed)
{
    // Each text comes from the server and is also typed, there without its controls, which would
    // act as keys. JOIN and NICK put it into the client's own state, the channel and the nickname,
    // from where it can turn up again later.
    for (const std::string& text : HostileTexts) {
        for (const char* start : {"", ":s 372 ann :", ":b PRIVMSG #a :", ":b TOPIC #a :", ":ann JOIN :", ":ann NICK :"})
            EXPECT_EQ(Play(start + text, WithoutControls(text) + '\r').find("TOP SECRET"), std::string::npos);
    }
    ExpectNoHarm();
}

} // namespace
