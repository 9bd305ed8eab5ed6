/*
 * Follows a message from draft to base: Draft::New or Draft::Reply fills the header and quotation,
 * StartingText makes the first text, TTextEditor changes it, and Store posts the result. The tests
 * join at different points of that path and read the stored message back with Highest, which is
 * right only while nothing else posts in between. Keys for the editor are queued before Run, which
 * takes them until it is told to save or quit.
 */
#include "reader/draft.h"
#include "reader/screen.h"
#include "reader/text_editor.h"
#include "tests/unit/reader/reader_fixture.h"

namespace {

using Writing = ReaderTest;

const std::string Tear = "--- Vandrel v2.99.39";
// Alt-S asks and Enter confirms. Run returns true after this pair, and false after Esc and Enter.
const Keys Save(Key::Alt('s'), Key::Enter);

TEST_F(Writing, AReplyQuotesTheTextAndKeepsNoFlagButPrivate)
{
    const ReaderArea area(Cfg, "ECHO");
    MessageHeader header = FromJohn();
    header.Private = header.Sent = header.FileAttach = header.Received = true;
    header.NextReply = 7;
    const uint32_t number = Post(area, {"\1PID: x", "Text", "SEEN-BY: 1/1"}, header);

    const Draft reply = Draft::Reply(Cfg, area, number, Quoting::Text).value();
    // Sent, FileAttach and Received must not pass to the reply, which is a new local message;
    // Private must, or the answer would become public.
    EXPECT_EQ(static_cast<MessageFlags>(reply.Header), (MessageFlags{.Local = true, .Private = true}));
    EXPECT_EQ(reply.Header.NextReply, 0u);
    EXPECT_EQ(AsStrings(reply.StartingText(Cfg, area)),
              (Strings{"Hello, John!", "", " JD> Text", " ", Tear, " * Origin: Home (2:999/1)"}));
    // Quoting::Text leaves out the PID and SEEN-BY lines; with kludges all three lines are quoted.
    EXPECT_EQ(Draft::Reply(Cfg, area, number, Quoting::WithKludges)->Quotation.Elements(), 3u);
    EXPECT_FALSE(Draft::Reply(Cfg, area, 99, Quoting::Text));
    EXPECT_EQ(AsStrings(Draft().StartingText(Cfg, ReaderArea(Cfg, "LOCAL"))), (Strings{"Hello!", "", " ", Tear}));
}

TEST_F(Writing, TheFirstLineThatCanNameTheSenderAddressesTheReply)
{
    const std::string origin = " * Origin: " + std::string(55, 'x') + " (2:200/300)";
    // The order of lines decides here, unlike in the shown header, where the Origin wins. An MSGID
    // above the Origin ends the search, even an internet one that gives no address, and then the
    // header's 1:1/1 is used.
    const std::pair<TextLines, std::string> cases[] = {
        {{"Text"}, "John Doe 1:1/1"},
        {{origin}, "John Doe 2:200/300"},
        {{"\1MSGID: 2:2/2 00000001", origin}, "John Doe 2:2/2"},
        {{"\1MSGID: <1@host> 00000001", origin}, "John Doe 1:1/1"},
        {{"\1From: Jo <jo@host>"}, "Jo jo@host"},
    };
    const ReaderArea area(Cfg, "ECHO");
    for (const auto& [text, receiver] : cases) {
        const Draft reply = Draft::Reply(Cfg, area, Post(area, text), Quoting::None).value();
        const std::string address = reply.Header.ToAddress.Str();
        // Cuts a zero point, so 1:1/1.0 compares as 1:1/1. Without ".0", find gives npos and the
        // address stays whole.
        EXPECT_EQ(reply.To + ' ' + address.substr(0, address.find(".0")), receiver);
    }
}

TEST_F(Writing, AReplyToInternetMailIsAddressedAsTheGatewayWantsIt)
{
    const ReaderArea area(Cfg, "email");
    // Posts a message from the address, stores a reply and reads it back, so that area.Msg holds
    // the reply for the checks.
    const auto replyTo = [&](const std::string& address) {
        const uint32_t number = Post(area, {"\1From: Jo <" + address + ">"});
        return Draft::Reply(Cfg, area, number, Quoting::None)->Store(Cfg, area, {"Text"}) &&
               area.Msg->Read(area.Msg->Highest(), WholeLines);
    };
    ASSERT_TRUE(replyTo("jo@host"));
    EXPECT_EQ(area.Msg->To, "jo@host");

    const std::string longAddress = std::string(70, 'j') + "@host";
    ASSERT_TRUE(replyTo(longAddress));
    // These 75 characters do not fit the To field. It then ends in @, and the full address goes
    // into a To line above the text, followed by an empty line.
    EXPECT_TRUE(area.Msg->To.View().ends_with('@'));
    EXPECT_EQ(AsStrings(area.Msg->Text), (Strings{"To: " + longAddress, "", "Text"}));
}

TEST_F(Writing, AnEchoMessageNamesTheAreasAddressAndEndsAtItsOrigin)
{
    TMsgData record;
    ASSERT_TRUE(record.Read("ECHO"));
    // The area's own address takes the place of the configured 2:999/1, both in the header and in
    // the Origin line.
    record.Address = "21:1/1";
    ASSERT_TRUE(record.Update());
    const ReaderArea area(Cfg, "ECHO");
    const Draft draft = Draft::New(Cfg, area);
    EXPECT_EQ(draft.Header.FromAddress, "21:1/1");

    TTextEditor editor(draft.StartingText(Cfg, area));
    std::ranges::for_each(Save, kbput);
    ASSERT_TRUE(editor.Run());
    ASSERT_TRUE(draft.Store(Cfg, area, editor.Lines()));
    ASSERT_TRUE(area.Msg->Read(area.Msg->Highest(), WholeLines));
    // The editor's lines end with an empty one; in an echo nothing may follow the Origin, so it is
    // gone here.
    EXPECT_EQ(AsStrings(area.Msg->Text), (Strings{"Hello, All!", "", " ", Tear, " * Origin: Home (21:1/1)"}));

    // Outside an echo the text is stored as typed.
    const ReaderArea local(Cfg, "LOCAL");
    ASSERT_TRUE(Draft::New(Cfg, local).Store(Cfg, local, {"Text", ""}));
    ASSERT_TRUE(local.Msg->Read(local.Msg->Highest(), WholeLines));
    EXPECT_EQ(AsStrings(local.Msg->Text), (Strings{"Text", ""}));
}

TEST_F(Writing, EditingKeys)
{
    // Each case starts from "one" and "two". In the second, Rubout at the start of "two" joins the
    // lines to "onetwo", Backspace leaves "ontwo" and Delete "onwo". In the last, c after Esc and
    // Esc after Alt-S both return to the text, so only a and b are typed.
    const std::pair<Keys, Strings> cases[] = {
        {{Key::End, "!", KeyCode{0x82}, Key::Enter, "x", Key::Tab, Key::F1}, {"one!\x82", "x", "two", ""}},
        {{Key::Down, Key::Rubout, Key::Backspace, Key::Delete}, {"onwo", ""}},
        {{"\x19"}, {"two", ""}},
        {{Key::Down, "\x19"}, {"one", "", ""}},
        {{Key::Down, Key::Down, Key::End, Key::Right, "!", Key::Home, Key::Up, Key::Left, "<"}, {"<one", "two!", ""}},
        {{Key::Esc, "c", "a", Key::Alt('s'), Key::Esc, "b"}, {"abone", "two", ""}},
    };
    for (const auto& [keys, lines] : cases) {
        TTextEditor editor({"one", "two"});
        std::ranges::for_each(keys, kbput);
        std::ranges::for_each(Save, kbput);
        EXPECT_TRUE(editor.Run());
        EXPECT_EQ(AsStrings(editor.Lines()), lines);
    }
}

TEST_F(Writing, TheWindowFollowsTheCursorOverAWrap)
{
    TTextEditor editor({"first", ""});
    Press(Key::Down, std::string(15, '\r'), std::string(75, 'x'), " word", Key::Esc, Key::Enter);
    EXPECT_FALSE(editor.Run());
    EXPECT_EQ(ScreenRow(TextArea.Top), "");
    EXPECT_EQ(ScreenRow(TextArea.Bottom), "word");
}

} // namespace
