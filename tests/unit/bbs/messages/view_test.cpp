/*
 * Tests what a caller sees of a message: the date, the names and addresses, both layouts, the
 * paging and the received mark. The first tests call the text functions directly, while the others
 * post to MAIN and read through Area. Names and addresses on the screen may come from lines of the
 * text, but the stored header decides who marks a message as received.
 */
#include "bbs/messages/header_text.h"
#include "tests/unit/bbs/messages/area_fixture.h"

namespace {

TEST(HeaderText, DatesFollowTheirTemplate)
{
    const TLanguage language;
    const auto at = [](uint8_t hour, uint8_t month = 3) { return MDATE{7, month, 2005, hour, 4, 9}; };
    // Day, month, two-digit year and hour are padded with a blank, minutes and seconds with a
    // zero. At the end %% gives %, the unknown %x gives x and a lone % gives nothing.
    EXPECT_EQ(BuildDate(language, "%D.%B.%Y %C %Z %H:%M:%S 100%%%x%", at(9)), " 7. 3. 5 Mar 2005  9:04:09 100%x");
    EXPECT_EQ(BuildDate(language, "%E%A", at(0)), " 0am");
    EXPECT_EQ(BuildDate(language, "%E%A", at(12)), "12pm");
    EXPECT_EQ(BuildDate(language, "%E%A", at(13)), " 1pm");
    EXPECT_EQ(BuildDate(language, "%C", at(0, 0)) + BuildDate(language, "%C", at(0, 13)), "??????");
}

TEST(HeaderText, TheTextNamesTheParties)
{
    MessageHeader stored;
    stored.From = stored.To = "Gate";
    stored.FromAddress = stored.ToAddress = "2:1/1";
    // An origin or From line replaces the sender's address and drops the stored address of the
    // receiver, unless a To line gives one. A From line wins over an origin that follows it, but
    // is ignored behind one. Without a name in it, the stored name stays.
    const std::pair<TextLines, std::string_view> cases[] = {
        {{"Hello"}, "Gate|2:1/1|Gate|2:1/1"},
        {{" * Origin: The (old) place (2:5/6)) "}, "Gate|2:5/6|Gate|"},
        {{" * Origin: Somewhere 2:5/7", "\001From: Late <l@x>"}, "Gate|2:5/7|Gate|"},
        {{"\001From: jo@host (Jo Smith)"}, "Jo Smith|jo@host|Gate|"},
        {{"\001To: Al <al@x>", "\001From: jo@host", " * Origin: (2:5/6)"}, "Gate|jo@host|Al|al@x"},
    };
    for (const auto& [text, expected] : cases) {
        const MessageHeader shown = WithAddressKludges(stored, text, OriginLine::GivesAddress);
        EXPECT_EQ(Format("%s|%s|%s|%s", shown.From, shown.FromAddress, shown.To, shown.ToAddress), expected);
    }
}

class Viewing : public InArea {
protected:
    std::string Read(uint32_t number, std::string_view keys = {})
    {
        return Do(keys, [&] { Area.Read(number); });
    }

    bool IsReceived(uint32_t number)
    {
        const auto base = Base();
        return base->ReadHeader(number) && base->Received;
    }

    void PostLong(std::string_view to)
    {
        Post("long", [&](TMsgBase& message) {
            message.To = to;
            message.Text.Clear();
            for (int line = 1; line <= 40; ++line)
                message.Text.Add(Format("line %d.", line));
        });
    }
};

TEST_F(Viewing, BothLayoutsShowHeaderTextAndLinks)
{
    Post("one");
    Post("two", [](TMsgBase& message) {
        message.Local = message.Crash = true;
        message.ReplyTo = 1;
        message.NextReply = 3;
        message.Text = {"\001MSGID: 2:5/6 1", "Hello", " * Origin: There (2:5/6)", "SEEN-BY: 5/6"};
    });
    Post("three");

    EXPECT_EQ(Read(2), "From:    Bob                                  Cra Loc \n"
                       "To:      All                                  Msg #2,  4 Jul 1997 12:00\n"
                       "Subject: two\n\n"
                       "Hello\n"
                       " * Origin: There (2:5/6)\n\n"
                       "*** This is a reply to #1.  *** See also #3.\n");

    User.FullScreenReader = 1;
    User.ShowKludges = true;
    const std::string shown = Read(2);
    for (const auto part : {" All about main ", "2 of 3 -1 +3", "Bob                          2:5/6",
                            "MSGID: 2:5/6 1\nHello", "SEEN-BY: 5/6"})
        EXPECT_TRUE(Has(shown, part)) << part << " in\n" << shown;
    // In this layout the links stand in the header, as -1 and +3.
    EXPECT_FALSE(Has(shown, "***"));
}

TEST_F(Viewing, ALongTextIsPagedUnderItsHeader)
{
    PostLong("All");
    Terminal.MoreOn = true;
    User.FullScreenReader = 1;

    std::string shown = Read(1, "n");
    EXPECT_TRUE(Has(shown, "line 17.") && !Has(shown, "line 18.")) << shown;
    EXPECT_EQ(SubjectsIn(Read(1, "yyy")), "long");
    EXPECT_TRUE(Line.Has("\x1b[23;1f\x1b[K") && Line.Has("\x1b[7;1f\x1b[K") && !Line.Has("\x1b[6;1f"));

    // = runs on to the end, where the full-screen reader still waits for a key. The plain one
    // below doesn't.
    EXPECT_TRUE(Has(Read(1, "=y"), "line 40."));
    EXPECT_FALSE(Line.Has("\x1b[25;1f"));
    User.FullScreenReader = 0;
    EXPECT_TRUE(Has(Read(1, "="), "line 40."));
}

TEST_F(Viewing, OnlyTheStoredReceiverMarksAMessageAndUnmarksIt)
{
    Post("gated", [](TMsgBase& message) {
        message.To = "ann smith";
        message.Text = {"\001To: Annie <ann@host>"};
    });
    Post("posing", [](TMsgBase& message) { message.Text = {"\001To: Ann Smith <ann@host>"}; });

    Do("", &TMessage::ReadNonStop);
    EXPECT_FALSE(IsReceived(1));
    // Message 1 is read last, so that it is the current one when Unreceive runs.
    Read(2);
    Read(1);
    EXPECT_TRUE(IsReceived(1) && !IsReceived(2));
    Do("", &TMessage::Unreceive);
    EXPECT_FALSE(IsReceived(1));
}

TEST_F(Viewing, TheMarkKeepsAFlagThatWasStoredDuringAPause)
{
    PostLong("Ann Smith");
    Terminal.MoreOn = true;
    const auto base = Base();
    Line.Expect("More").Then([&] {
        // ReadHeader loads the header first, and its true result then becomes Sent. The reader is
        // waiting meanwhile with an older header, and Sent would be lost if that one were written
        // back with the mark.
        base->Sent = base->ReadHeader(1);
        EXPECT_TRUE(base->WriteHeader(1));
    });
    Read(1, "n");
    EXPECT_TRUE(base->ReadHeader(1) && base->Sent && base->Received);
}

TEST_F(Viewing, CodesInAMessageRunNothingAnywhere)
{
    for (const std::string& text : HostileTexts) {
        Post(text, [&](TMsgBase& message) {
            message.From = message.To = text;
            message.Text = {text, "> " + text, "\x01" + text, "\x1b[31mred", " * Origin: " + text};
        });
    }
    // f shows the first message, the n keys lead through the others, the last n meets the end, and
    // x leaves.
    const std::string throughAll = std::string(HostileTexts.size(), 'n') + "x";
    User.ShowKludges = true;
    for (const bool fullScreen : {false, true}) {
        User.FullScreenReader = User.FullScreenLists = fullScreen;
        Do("", &TMessage::ReadNonStop);
        Do("f" + throughAll, &TMessage::ReadMessages);
        Do("f\r", &TMessage::TitleList);
        Do(fullScreen ? "1\r\r\x18\rx" : "1\r", &TMessage::BriefList);
        Search("crred\r" + throughAll);
        Search("clred\r\r");
    }
    ExpectNoHarm();
    // The codes were shown as text and not just left out, while a colour goes through as it is.
    EXPECT_TRUE(Shows(HostileTexts[1]));
    EXPECT_TRUE(Line.Has("\x1b[31mred"));
}

} // namespace
