#pragma once

#include "bbs/context.h"
#include "bbs/messages/header_text.h"

// The header for callers without the full-screen reader.
struct LineHeaderTexts {
    CodedText From;          // takes the name and the attribute words
    CodedText To;            // the name, the position and the date
    CodedText Subject, File; // the subject
};

// Shows the message that a base has loaded, be it of an area or of private mail. Whether the caller may read it
// has been decided before. Names, subject and text are data, of which only the ANSI sequences in the text take
// effect; the loaded header stays as it is stored.
class TMessageView : protected BbsContext {
public:
    static constexpr int FullScreenHeaderRows = 6, LineHeaderRows = 4;

    // The title, an area's description, heads the full-screen layout.
    TMessageView(const BbsContext& context, TMsgBase& base, std::string_view title);

    // Page by page under its header, and marked as received if it is to the caller. At the end the caller is
    // asked to go on, and the text makes room for a prompt.
    void DisplayCurrent();
    // The same, up to that last question. Returns the count of the last page, as PageText does.
    int DisplayPages();
    // Without a pause or a mark, for non-stop reading.
    void DisplayText();
    // The text alone, under a header of so many rows that stays in place. Returns the count of the last page,
    // or PagingStopped or PagingOff.
    int PageText(int headerRows);
    // The question behind a text that has used the rows under its header. False when there was none to ask.
    bool AskToGoOn(int lines);

    bool FullScreen; // as the caller has chosen, unless set
    bool ShowKludges = false;
    bool QuotesFirst = false; // a tear or origin line with a '>' counts as quoted
    OriginLine Origin = OriginLine::GivesAddress;
    LineHeaderTexts LineHeader;

private:
    int HeaderRows() const { return FullScreen ? FullScreenHeaderRows : LineHeaderRows; }
    CodedText NumberText();
    void PrintFullScreenHeader(const MessageHeader& header);
    void PrintLineHeader(const MessageHeader& header);
    bool PrintTextLine(std::string_view line);
    void PrintReplyLinks();
    void ClearText(int lines, int headerRows);

    TMsgBase& Msg;
    std::string Title;
};

// Clears the screen and draws the first row of the full-screen header, which the editors have too.
void PrintTitleBar(const BbsContext& context, std::string_view title);
