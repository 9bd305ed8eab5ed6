/*
 * Tests how a caller reads, lists and erases mail, and above all whose mail is reachable. Most
 * tests fill one base with Ann's mail and other people's, run commands of EMail with scripted
 * keys, and then compare the subjects shown with the state left in the base. The reading commands
 * accept her alias, while listing and erasing go by the login name.
 */
#include "tests/unit/bbs/mail/mail_fixture.h"

namespace {

class ReadingMail : public WithMail {
protected:
    // In a fresh base these become #1 to #6. Ann may read #2, #3, #4 and #6; #1 and #5 are other
    // people's, and their subject "hush" must not show up. #5 names her in a kludge, but is
    // addressed to Bob.
    void FillMailbox()
    {
        Send("Bob", "Carol", "hush");
        Send("Bob", "ANN SMITH", "old", [](TMsgBase& mail) { mail.Received = true; });
        Send("Ann Smith", "Bob", "sent");
        Send("Bob", "annie", "alias");
        Send("Carol", "Bob", "hush", [](TMsgBase& mail) { mail.Text.Add("\x01To: Ann Smith <ann@here>"); });
        Send("Bob", "Ann Smith", "new");
    }

    // Covers the whole base, other people's mail too, so it also reveals a wrong mark on "hush".
    std::string Unread()
    {
        std::string subjects;
        const auto base = Mail();
        for (uint32_t number = 0; base->Next(number) && base->ReadHeader(number);)
            subjects += base->Received ? "" : base->Subject.Str() + " ";
        return subjects;
    }

    // Which of FillMailbox's subjects a text has, in their order there.
    static std::string Listed(std::string_view shown)
    {
        std::string found;
        for (const std::string_view word : SplitWords(shown)) {
            if (word == "hush" || word == "old" || word == "sent" || word == "alias" || word == "new")
                found += Format("%s ", word);
        }
        return found;
    }
};

TEST_F(ReadingMail, AnEmptyOrInvalidBase)
{
    EXPECT_EQ(DoMail("", &TEMail::BriefList), "");
    EXPECT_EQ(DoMail("", &TEMail::Reply), "");
    EXPECT_TRUE(Has(DoMail("", &TEMail::CheckUnread), "Sorry, but you have no mail waiting."));
    EXPECT_TRUE(Has(ReadAll(""), "Sorry, you have no mail waiting."));

    // This storage type can't hold mail, so the check logs an error and shows the caller nothing.
    Cfg.EMailStorage = StorageType::PassThrough;
    EXPECT_EQ(DoMail("", &TEMail::CheckUnread), "");
    EXPECT_TRUE(Log.Has("!Invalid e-mail storage type"));
}

TEST_F(ReadingMail, TheCheckShowsUnreadMailOnceAndMarksIt)
{
    FillMailbox();
    const std::string shown = DoMail("xa\ruuy", &TEMail::CheckUnread);
    // "old" was received before and is left out; "alias" appears twice because it is shown again
    // on request.
    EXPECT_EQ(SubjectsIn(shown), "alias alias new");
    EXPECT_TRUE(Has(shown, "Done!") && Has(shown, "No more mail waiting."));
    EXPECT_EQ(Unread(), "hush sent hush new ");
    // The check keeps to the received marks and leaves the last-read pointer alone.
    EXPECT_FALSE(LastRead(User, "EMail"));
}

TEST_F(ReadingMail, InternetMailShowsItsKludgesNamesAndStillBecomesReceived)
{
    // The literal is split after "\x01" because F is a hex digit and would become part of the
    // escape.
    Send("Gateway", "Ann Smith", "far", [](TMsgBase& mail) {
        mail.Text = {"\x01"
                     "From: Jo Far <jo@far.org>",
                     "\x01To: A. Smith <ann@here>", "Hi"};
    });
    EXPECT_FALSE(Has(ReadAll("n"), "jo@far.org"));
    const std::string shown = ReadAll("!n");
    EXPECT_TRUE(Has(shown, "From:    Jo Far") && Has(shown, "From: Jo Far <jo@far.org>"));
    EXPECT_EQ(Unread(), "");
}

TEST_F(ReadingMail, TheLoopActsOnTheMailOnDisplayAlsoAfterAReply)
{
    FillMailbox();
    // Each reply is added at the end of the base, as #7 and #8. The keys after them must still act
    // on the mail on display: #2 ends up unread again and #4 is deleted, not a reply.
    const std::string shown = ReadAll("R\r/SAVE\rR\r/SAVE\rUYKN");
    EXPECT_EQ(SubjectsIn(shown).substr(0, 3), "old");
    EXPECT_TRUE(Has(shown, "Message #4 deleted."));
    EXPECT_EQ(Unread(), "hush old sent hush old old ");

    const auto base = Mail();
    ASSERT_TRUE(base->ReadHeader(base->Highest()));
    EXPECT_EQ(base->To, "Bob");
}

TEST_F(ReadingMail, StepsOverOtherPeoplesMail)
{
    FillMailbox();
    // A position that holds other people's mail leads on to the next of Ann's: 5 shows #6, and 1
    // shows #2.
    const auto read = [&](uint32_t position) { return Do("", [&] { EMail.Read(position); }); };
    EXPECT_EQ(SubjectsIn(DoMail("", &TEMail::ReadNext)), "old");
    EXPECT_TRUE(Has(DoMail("", &TEMail::ReadPrevious), "no more messages"));
    EXPECT_EQ(SubjectsIn(read(5)), "new");
    EXPECT_TRUE(Has(read(99), "no more messages"));
    // Going back from #6 passes over #5 to #4.
    EXPECT_EQ(SubjectsIn(DoMail("", &TEMail::ReadPrevious)), "alias");
    EXPECT_EQ(SubjectsIn(read(1)), "old");
    // Continues after #2, which the line before has made the last one read, and stops at #6.
    EXPECT_EQ(SubjectsIn(DoMail("", &TEMail::ReadNonStop)), "sent alias new");
    EXPECT_EQ(LastRead(User, "EMail"), 6u);
}

TEST_F(ReadingMail, ListsGoByTheLoginName)
{
    FillMailbox();
    const auto list = [&](std::string_view keys) {
        const std::string shown = DoMail(keys, &TEMail::BriefList);
        // Starts at the column heading, so that words in the prompts before it don't count.
        return Listed(shown.substr(shown.find("Subject")));
    };
    // #4 is missing, since it is addressed to the alias.
    EXPECT_EQ(list("?\rTFx"), "old new ");
    EXPECT_EQ(list("TLx"), "new old ");
    EXPECT_EQ(list("T6\rx"), "new ");
    EXPECT_EQ(list("FFx"), "sent ");
    EXPECT_EQ(list("F\rx"), "new ");

    // Ctrl-X moves the bar from #2 to #6, and Enter opens that. Opening from the list does not
    // mark the mail received.
    const std::string opened = DoMail("TF\x18\r\rx", &TEMail::BriefList);
    EXPECT_TRUE(Has(opened, "    Msg: 6\n   From: Bob") && Has(opened, "04 Jul 1997") && Has(opened, "About new"));
    EXPECT_TRUE(Unread().ends_with("new "));

    Terminal.Ansi = false;
    EXPECT_EQ(list("T\r\r"), "old new ");
    EXPECT_EQ(list("FL\r"), "sent ");
}

TEST_F(ReadingMail, ErasesOnlyMailUnderTheLoginName)
{
    FillMailbox();
    // One is Carol's, one is addressed to the alias, and one has Ann in a kludge alone.
    for (const char* keys : {"1\r", "4\r", "5\r"})
        EXPECT_TRUE(Has(DoMail(keys, &TEMail::Delete), "you can't erase it")) << keys;
    EXPECT_TRUE(Has(DoMail("\r", &TEMail::Delete), "#0 is out of range"));
    // 7 is past the last mail, so the number is asked for again; #3 may go because Ann wrote it.
    EXPECT_TRUE(Has(DoMail("7\r3\r", &TEMail::Delete), "MESSAGE #3 ERASED"));
    EXPECT_EQ(Mail()->Number(), 5u);
}

TEST_F(ReadingMail, ANumberThatWentToAnothersMailGivesNothingAway)
{
    UseStorage(StorageType::Msg);
    // Deleting the highest mail and adding another hands the same number to a new mail.
    const auto giveNumberAway = [&](std::string_view to, std::string_view subject) {
        EXPECT_TRUE(Mail()->Number() == 0 || Mail()->Delete(Mail()->Highest()));
        Send("Bob", to, subject);
    };
    const auto whileAtPrompt = [&](std::string_view prompt, std::string_view keys) {
        giveNumberAway("Ann Smith", "mine");
        Line.TakeSent();
        // The swap happens while the prompt waits, after Ann's mail was found and before her key
        // arrives. A command that trusts the number alone would now act on Carol's mail.
        Line.Expect(prompt).Then([&] { giveNumberAway("Carol", "hush"); }).Feed(keys);
    };

    whileAtPrompt("Next Msg", "ARUK");
    EMail.ReadMessages(TEMail::Selection::All);
    EXPECT_FALSE(Shows("hush") || Shows("deleted"));

    Line.Feed("TF");
    whileAtPrompt("reads it.", "\rx");
    EMail.BriefList();
    EXPECT_TRUE(Shows("can't read that message") && !Shows("hush"));

    StoreLastRead(User, "EMail", Mail()->Highest());
    EXPECT_EQ(DoMail("", &TEMail::Reply), "");
    // Carol's mail is still unread, so not even its received mark was touched.
    EXPECT_EQ(Unread(), "hush ");
}

TEST_F(ReadingMail, TheNameOfSomebodyElsewhereOpensNoMail)
{
    // Four ways of looking like Ann: an alias that is an Internet address, her name at another
    // system, and her name on mail that was not written here do not count. Mail to this system's
    // own address does.
    User.RealName = "jo@far.org";
    Send("Bob", "jo@far.org", "hush");
    Send("Bob", "Ann Smith", "hush", [](TMsgBase& mail) { mail.ToAddress = "2:332/100"; });
    Send("Ann Smith", "Bob", "hush", [](TMsgBase& mail) { mail.Local = false; });
    Send("Bob", "Ann Smith", "mine", [](TMsgBase& mail) { mail.ToAddress = "2:240/5"; });

    EXPECT_EQ(SubjectsIn(DoMail("", &TEMail::ReadNonStop)), "mine");
    EXPECT_EQ(SubjectsIn(ReadAll("y")), "mine");
    DoMail("TFx", &TEMail::BriefList);
    DoMail("F", &TEMail::BriefList);
    EXPECT_FALSE(Shows("hush"));
    for (const char* keys : {"2\r", "3\r"})
        EXPECT_TRUE(Has(DoMail(keys, &TEMail::Delete), "you can't erase it"));
}

TEST_F(ReadingMail, NoFieldOfAMailIsCode)
{
    for (const std::string& text : HostileTexts)
        Send(text, "Ann Smith", text, [&](TMsgBase& mail) {
            // The text also goes into the sender's kludge, which is shown in place of the From
            // field.
            mail.Text = {"\x01"
                         "From: " +
                             text + "@x",
                         text};
        });
    for (size_t count = 0; count < HostileTexts.size(); ++count) {
        DoMail("", &TEMail::ReadNext);
        // Quoting carries the text on into a reply, where it is shown and stored once more.
        DoMail("\r/OK\rQ?\r\rAy", &TEMail::Reply);
        DoMail(Format("T%d\r\r\rx", count + 1), &TEMail::BriefList);
    }
    Terminal.Ansi = false;
    DoMail("TF\r", &TEMail::BriefList);
    ExpectNoHarm();
}

} // namespace
