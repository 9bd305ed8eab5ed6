/*
 * Tests how messages are written, answered, forwarded and modified, with the line editor, the
 * full-screen editor and an external program. Run starts one TMsgEditor and opens its menu only if
 * the start function returns true; Write and Reply build on it. Results are read back from the
 * message base by LastText, so the tests see what was stored and not just what was shown. Record
 * and Msg are shared by all calls within a test, so changes to Record affect the messages written
 * after them.
 */
#include "bbs/editors/external_editor.h"
#include "bbs/editors/message_editor.h"
#include "msgbase/own_lines.h"
#include "tests/unit/bbs/messages/area_fixture.h"

#include <set>

namespace {

class MessageEditor : public InArea {
protected:
    std::string Run(std::string_view keys, const std::function<bool(TMsgEditor&)>& start)
    {
        TMsgEditor editor(Context(), Record, *Msg);
        return Do(keys, [&] {
            if (start(editor))
                editor.Menu();
        });
    }

    std::string Write(std::string_view keys, uint32_t quotable = 0)
    {
        return Run(keys, [&](TMsgEditor& editor) { return editor.Write(quotable); });
    }

    std::string Reply(std::string_view keys, uint32_t number = 1)
    {
        return Run(keys, [&](TMsgEditor& editor) { return editor.Reply(number); });
    }

    // Also leaves its header in Msg.
    Strings LastText()
    {
        EXPECT_TRUE(Msg->Read(Msg->Highest(), WholeLines));
        return {Msg->Text.begin(), Msg->Text.end()};
    }

    // Three of the five lines are visible text. The MSGID and SEEN-BY lines are control data,
    // which quoting and forwarding must leave out and must not count.
    void PostQuestion()
    {
        Post("Pie", [](TMsgBase& message) {
            message.From = "john smith";
            message.Text = {"\x01MSGID: 2:1/1 1", "Why?", "How?", "--- tear", "SEEN-BY: 1/1"};
        });
    }

    void UseExternalEditor(std::string_view command)
    {
        User.FullScreenEditor = Cfg.ExternalEditor = 1;
        Cfg.EditorCommand = command;
    }

    MESSAGE Record = StoredArea("MAIN");
    std::unique_ptr<TMsgBase> Msg = Base();
};

TEST_F(MessageEditor, OnlyEchomailGetsKludgesTearLineAndOrigin)
{
    // A local area's message stays on this system, which is where it comes from.
    Cfg.Addresses.Add("2:240/5");
    std::string shown = Write("All\rHi\rHello\r/OK\rJNews\rTS");
    EXPECT_TRUE(Has(shown, "CONFIRMED: MESSAGE #1 WRITTEN"));
    EXPECT_TRUE(Has(shown, "LOCAL conference")) << shown;
    EXPECT_FALSE(Has(shown, "ECHOMAIL"));
    EXPECT_EQ(LastText(), Strings{"Hello"});
    EXPECT_EQ(
        Format("%s|%s|%s|%d|%s>%s", Msg->From, Msg->To, Msg->Subject, Msg->Local, Msg->FromAddress, Msg->ToAddress),
        "Ann Smith|All|News|1|2:240/5>2:240/5");
    EXPECT_EQ(Msg->Written, MDATE::FromTime(Noon));

    Record.EchoTag = "NEWS";
    Record.EchoMailKludges = 1;
    Record.Address = "9:1/1";
    // The identifier is made of the area's own address, which takes the place of the system's
    // 2:240/5, and the time as eight hex digits.
    const std::string id = Format("\x01MSGID: 9:1/1 %08lx", Now());
    shown = Write("All\rHi\rHello\r/SAVE\r");
    EXPECT_TRUE(Has(shown, "ECHOMAIL conference")) << shown;
    EXPECT_EQ(LastText(), (Strings{id, "\x01PID: Vandrel/LINUX", "Hello", "", "--- Vandrel v2.99.39",
                                   " * Origin: Test Board (9:1/1)"}));
    EXPECT_TRUE(Log.Has(":Written message #2 (2)"));
}

TEST_F(MessageEditor, NoTwoLinesGiveTheSameSerial)
{
    constexpr int Lines = 4, Each = 50;
    // Four processes draw 50 serials each at the same time. One duplicate would leave the set with
    // fewer than 200 entries.
    ASSERT_TRUE(InProcesses(Lines, [&](int) {
        std::string serials;
        for (int count = 0; count < Each; ++count)
            serials += Format("%x ", NextMsgIdSerial(Cfg));
        return AppendToFile("serials", serials);
    }));
    const std::string all = Contents("serials");
    const auto serials = SplitWords(all);
    EXPECT_EQ(std::set(serials.begin(), serials.end()).size(), size_t{Lines * Each});
}

TEST_F(MessageEditor, QuotesTheVisibleLinesOfWhatTheCallerMayRead)
{
    PostQuestion();
    PostSecret();

    // Line numbers count visible lines only, so "Why?" is 1 although it is stored second. Quoting
    // from 2 to 99 stops at the last line, 3, and the prefix takes the initials of john smith.
    EXPECT_TRUE(Has(Reply("/OK\rQ?\r2\r99\rQ\rCSo.\r/SAVE\r"), "  1:  JS> Why?\n"));
    EXPECT_EQ(LastText(), (Strings{" JS> How?", " JS> --- tear", "So."}));
    EXPECT_EQ(Format("%s|%s", Msg->To, Msg->Subject), "john smith|Pie");

    // Lines quoted into a new message, unlike those in a reply, get no initials.
    Write("All\rHi\r/OK\rQ1\r1\rS", 1);
    EXPECT_EQ(LastText(), Strings{"Why?"});

    // Message 2 is the secret one: a reply to it shows nothing at all, and a new message can't
    // quote from it. The final count of 4 is the two posts plus the two messages saved above.
    EXPECT_EQ(Reply("", 2), "");
    EXPECT_FALSE(Has(Write("All\rHi\r/OK\rQLAy", 2), "hush"));
    EXPECT_TRUE(Log.Has(":Message aborted"));
    EXPECT_EQ(Msg->Number(), 4u);
}

TEST_F(MessageEditor, ForwardsAndModifies)
{
    PostQuestion();
    PutDisplayFile("forwdhlp.bbs", "HELP");
    // The comma operator drops Forward's result and returns false, so Run does not open the menu
    // afterwards.
    EXPECT_TRUE(Has(Run("?\rJo@Host\r", [](TMsgEditor& editor) { return editor.Forward(1), false; }), "HELP"));
    EXPECT_EQ(LastText(),
              (Strings{" * Originally for All", " * Forwarded by Ann Smith", "", "Why?", "How?", "--- tear"}));
    EXPECT_EQ(Format("%s|%s", Msg->To, Msg->Subject), "jo@host|Pie (Fwd)");

    // New text is added behind the old, so D1 removes "Why?" and "More" ends up last. LastText
    // finds the changed text under the highest number.
    Run("More\r/OK\rD1\ryS", [&](TMsgEditor& editor) { return editor.Modify(*Msg, 1); });
    EXPECT_EQ(LastText(), (Strings{"How?", "--- tear", "More"}));
}

TEST_F(MessageEditor, ConfirmsOnlyWhatWasStored)
{
    EXPECT_TRUE(Has(Write("\r"), "Message aborted!"));
    {
        // The limit holds only inside this block; the write after it has to succeed again and
        // becomes the first message.
        const FileSizeLimit full(10);
        const std::string shown = Write("All\rHi\rA line of some length\r/SAVE\r");
        EXPECT_TRUE(Has(shown, "could not be written") && !Has(shown, "CONFIRMED"));
    }
    EXPECT_TRUE(Log.Has("!Can't write the message to area MAIN"));
    EXPECT_EQ(Msg->Number(), 0u);
    EXPECT_TRUE(Has(Write("All\rHi\r/SAVE\r"), "CONFIRMED"));

    Type("All\rHalf a subj");
    EXPECT_FALSE(TMsgEditor(Context(), Record, *Msg).Write());
    EXPECT_EQ(Msg->Number(), 1u);
}

TEST_F(MessageEditor, NamesSubjectsAndQuotesAreNeverCode)
{
    for (const std::string& text : HostileTexts) {
        Post(text, [&](TMsgBase& message) {
            message.From = text;
            message.Text = {text};
        });
        User.FullScreenEditor = 0;
        Reply("/OK\rQ?\r1\r1\rLE1\r\rJ\rAy", Msg->Highest());
        User.FullScreenEditor = 1;
        // Control characters are taken out here because the full-screen editor would obey them as
        // keys. Ctrl-L repaints the text before Ctrl-K q leaves.
        Reply(WithoutControls(text) + "\x0c\x0bq", Msg->Highest());
    }
    ExpectNoHarm();
}

TEST_F(MessageEditor, TheExternalEditorsFileIsTakenWholeAndOnlyWhenChanged)
{
    Post("Two\nlines", [](TMsgBase& message) { message.From = "Bob"; });
    User.City = "$(>ran)";
    const std::string longLine(300, 'x');
    PutFile("typed", longLine + "\r\n\nend ");

    // The city is put in by %c and must reach printf as plain text, hence "end $(>ran)". The 300
    // characters of the first line must come back unwrapped.
    UseExternalEditor("cp msginf info; cat typed >msgtmp; printf %%s %c >>msgtmp");
    Reply("");
    EXPECT_EQ(LastText(), (Strings{longLine, "", "end $(>ran)"}));
    // The line break in the subject is dropped, since each value in this file has a line of its
    // own.
    EXPECT_EQ(Contents("info"), "Ann Smith\nBob\nTwolines\n1\nAll about main\nNO\n");

    // None of these commands writes a text: touch changes the time at most, and that does not
    // count as an edit. The leftover msgtmp must not be mistaken for one either, and both work
    // files are gone afterwards.
    for (const char* command : {"true", "touch msgtmp", "rm msgtmp"}) {
        UseExternalEditor(command);
        PutFile("msgtmp", "left by a killed line");
        EXPECT_TRUE(Has(Reply(""), "Message aborted!")) << command;
        EXPECT_FALSE(Exists("msgtmp") || Exists("msginf"));
    }
    EXPECT_EQ(Msg->Number(), 2u);
    ExpectNoHarm();
}

TEST_F(MessageEditor, ASecondLineGetsTheBuiltInEditor)
{
    UseExternalEditor("echo external >msgtmp");
    {
        // While this object lives, the external editor is taken, so Write falls back to the
        // built-in one and leaves the other line's msgtmp alone. Once the block ends, the same
        // call runs the external command again.
        const TExternalEditor otherLine(Context());
        PutFile("msgtmp", "theirs");
        EXPECT_TRUE(Has(Write("All\rHi\rbuilt in\x1a"), "1 of 1"));
        EXPECT_EQ(LastText().front(), "built in");
        EXPECT_EQ(Contents("msgtmp"), "theirs");
    }
    Write("All\rHi\r");
    EXPECT_EQ(LastText(), Strings{"external"});
}

} // namespace
