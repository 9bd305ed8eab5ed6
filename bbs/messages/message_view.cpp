/*
 * Draws the message loaded in a base, either with a full-screen header that stays in place or with
 * a plain one, and pages the text below it. One count of screen rows runs through it all: PageText
 * starts it at the height of the header, MoreQuestion decides on it after each line, and AskToGoOn
 * and ClearText work from what is left at the end. That count can also be PagingStopped or
 * PagingOff, so it must be tested for these before it is used as a number of rows.
 */
#include "bbs/messages/message_view.h"

#include "bbs/messages/reading.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/caller/language.h"
#include "records/users/user_base.h"

namespace {

// The blank row and the row of links that PrintReplyLinks prints. They are added to the count also
// when there are no links.
constexpr int FooterLines = 2;
// A count at which MoreQuestion always asks.
constexpr int FullPage = 99;

// The placeholders have to match the arguments in PrintLineHeader. From, To, Subject and the blank
// row behind it make up the four of LineHeaderRows.
const LineHeaderTexts BuiltInLineHeader{
    .From = IN_CYAN "From:    " IN_YELLOW "%-36.36s " IN_WHITE "%-.33s\n",
    .To = IN_CYAN "To:      " IN_YELLOW "%-36.36s " IN_LIGHT_GREEN "Msg #%lu, %-.23s\n",
    .Subject = IN_CYAN "Subject: " IN_YELLOW "%-.70s\n\n",
    .File = IN_CYAN "File(s): " IN_YELLOW "%-.70s\n",
};

bool NamesFiles(const MessageHeader& header)
{
    return header.FileAttach || header.FileRequest;
}

// The order decides: a control line stays one whatever it holds. A '>' anywhere in the line makes
// it quoted, so "--- a > b" is in the origin style by default, but in the quote style with
// quotesFirst.
TextId StyleOf(std::string_view line, bool quotesFirst)
{
    const bool quoted = line.find('>') != std::string_view::npos;
    if (IsControlLine(line))
        return TextId::MessageKludge;
    if ((line.starts_with(" * Origin") || line.starts_with("---")) && !(quoted && quotesFirst))
        return TextId::MessageOrigin;
    return quoted ? TextId::MessageQuote : TextId::MessageText;
}

} // namespace

void PrintTitleBar(const BbsContext& context, std::string_view title)
{
    constexpr size_t Room = 77;
    // The cut comes before the subtraction below, which could otherwise wrap round. A title of 20
    // characters leaves 57 to fill.
    const std::string shown = WithoutControls(title).substr(0, Room);
    context.Embedded.BufferedPrintf(context.Language.Text(TextId::MessageHdr), shown, Room - shown.size());
}

// The full-screen layout needs both the caller's choice and a terminal that can place the cursor.
// The built-in header is copied, so an owner can replace its texts for this view alone.
TMessageView::TMessageView(const BbsContext& context, TMsgBase& base, std::string_view title) :
    BbsContext(context), FullScreen(User.FullScreenReader == 1 && Embedded.HasCursor()), LineHeader(BuiltInLineHeader),
    Msg(base), Title(title)
{
}

void TMessageView::DisplayCurrent()
{
    // The text is cleared only after a question was asked. Otherwise it is short or runs on
    // without pauses, and stays on the screen.
    if (const int lines = DisplayPages(); AskToGoOn(lines))
        ClearText(lines, HeaderRows());
    Embedded.UnbufferBytes();
}

int TMessageView::DisplayPages()
{
    const MessageHeader shown = WithAddressKludges(Msg.Header(), Msg.Text, Origin);
    if (FullScreen) {
        PrintFullScreenHeader(shown);
    } else {
        Embedded.BufferedPrintf("\f");
        PrintLineHeader(shown);
    }

    int lines = PageText(HeaderRows());
    if (!FullScreen) {
        PrintReplyLinks();
        // This also brings a stopped or a non-stop count to where no last question follows.
        lines += FooterLines;
    }
    Embedded.UnbufferBytes();

    // This comes after the text, because MarkReceived loads the message anew and leaves the base
    // with a blank one if that fails.
    if (!Msg.Received && ReaderOf(User).IsReceiverOf(Msg))
        MarkReceived(*this, Msg, Msg.Id, true);
    return lines;
}

bool TMessageView::AskToGoOn(int lines)
{
    // A count no higher than the header means that no text was shown. PagingOff is let through, as
    // it is a mark and not a number of rows.
    if (!Embedded.MoreOn || (lines <= HeaderRows() && lines != PagingOff))
        return false;
    Embedded.MoreQuestion(FullPage);
    return true;
}

void TMessageView::DisplayText()
{
    Embedded.BufferedPrintf("\n");
    PrintLineHeader(Msg);
    for (const std::string& line : Msg.Text)
        PrintTextLine(line);
    Embedded.UnbufferBytes();
}

int TMessageView::PageText(int headerRows)
{
    int lines = headerRows;
    for (const std::string& line : Msg.Text) {
        // The test stands before the line is printed, so a stop at the last question ends the text
        // at once and PagingStopped is what gets returned.
        if (lines == PagingStopped || Embedded.AbortSession())
            break;
        // A hidden line takes no row and so must not be counted.
        if (!PrintTextLine(line))
            continue;
        // At NewPage the old page is wiped with the count it had before the question, and the new
        // one starts again at headerRows. Any other result is simply the next count.
        const int counted = Embedded.MoreQuestion(lines);
        if (counted == NewPage)
            ClearText(lines, headerRows);
        lines = counted == NewPage ? headerRows : counted;
    }
    return lines;
}

CodedText TMessageView::NumberText()
{
    const uint32_t position = Msg.UidToMsgn(Msg.Id), count = Msg.Number();
    // The language's text serves as the format and gets the position, the count and then one
    // position for each link, so the id must fit the number of links given.
    const auto fill = [&](TextId id, auto... links) {
        return CodedText(Format(Language.Text(id).Bytes(), position, count, Msg.UidToMsgn(links)...));
    };
    // Both links are tested together first, as either of the single tests below would also be true
    // then.
    if (Msg.ReplyTo != 0 && Msg.NextReply != 0)
        return fill(TextId::MessageNumber3, Msg.ReplyTo, Msg.NextReply);
    if (Msg.ReplyTo != 0)
        return fill(TextId::MessageNumber1, Msg.ReplyTo);
    if (Msg.NextReply != 0)
        return fill(TextId::MessageNumber2, Msg.NextReply);
    return fill(TextId::MessageNumber);
}

void TMessageView::PrintFullScreenHeader(const MessageHeader& header)
{
    PrintTitleBar(*this, Title);
    Embedded.BufferedPrintf(Language.Text(TextId::MessageFlags), NumberText(), AttributeWords(Language, header));
    Embedded.BufferedPrintf(Language.Text(TextId::MessageFrom), header.From, header.FromAddress,
                            HeaderDate(Language, header.Written));
    Embedded.BufferedPrintf(Language.Text(TextId::MessageTo), header.To, header.ToAddress,
                            HeaderDate(Language, header.Arrived));
    Embedded.BufferedPrintf(Language.Text(NamesFiles(header) ? TextId::MessageFile : TextId::MessageSubject),
                            header.Subject);
    // FullScreenHeaderRows counts on one row each for the title bar, the flags, From, To, the
    // subject and this rule.
    Embedded.BufferedPrintf(IN_CYAN_ON_BLUE RULE("\x50"));
}

void TMessageView::PrintLineHeader(const MessageHeader& header)
{
    Embedded.BufferedPrintf(LineHeader.From, header.From, AttributeWords(Language, header));
    // The caller sees the position here, not the message's own number.
    Embedded.BufferedPrintf(LineHeader.To, header.To, Msg.UidToMsgn(Msg.Id), HeaderDate(Language, header.Written));
    Embedded.BufferedPrintf(NamesFiles(header) ? LineHeader.File : LineHeader.Subject, header.Subject);
}

// False for a line that is hidden.
bool TMessageView::PrintTextLine(std::string_view line)
{
    if (IsControlLine(line) && !ShowKludges)
        return false;
    // As data, a kludge loses its mark.
    Embedded.BufferedPrintf(Language.Text(StyleOf(line, QuotesFirst)), AnsiText{line});
    return true;
}

void TMessageView::PrintReplyLinks()
{
    if (Msg.ReplyTo == 0 && Msg.NextReply == 0)
        return;
    Embedded.BufferedPrintf("\n" IN_WHITE);
    if (Msg.ReplyTo != 0)
        Embedded.BufferedPrintf("*** This is a reply to #%lu.%s", Msg.UidToMsgn(Msg.ReplyTo),
                                Msg.NextReply ? "  " : "");
    if (Msg.NextReply != 0)
        Embedded.BufferedPrintf("*** See also #%lu.", Msg.UidToMsgn(Msg.NextReply));
    Embedded.BufferedPrintf("\n");
}

// From the bottom up, so that the cursor ends up right under the header.
void TMessageView::ClearText(int lines, int headerRows)
{
    // Clears one row beyond the count: with 10 lines under a header of 6, rows 11 down to 7.
    // Without pauses the count says nothing about the screen, so the whole page below the header
    // is cleared.
    const int bottom = lines == PagingOff ? TEmbedded::PageLength : std::min(lines + 1, TEmbedded::PageLength);
    for (int row = bottom; row > headerRows; --row)
        Embedded.BufferedPrintfAt(row, 1, CLEAR_TO_END);
}
