#pragma once

#include "bbs/terminal/embedded.h"

// The paging of a list that is shown line by line.
class TPagedList {
public:
    // `lines` of the first page are used up already.
    TPagedList(TEmbedded& terminal, int lines, const PagingPrompt* prompt = nullptr) :
        Terminal(terminal), Prompt(prompt), Lines(lines)
    {
    }

    // Makes every further page begin with this text, which counts as so many lines.
    void RepeatHeader(const CodedText& header, int lines);

    // Counts a line, and at the end of a page asks whether to go on. Returns Wanted().
    bool CountLine();
    // Counts a line behind which the page must not end.
    void CountHeading();
    // At the end of the list, waits for Enter if more than so many lines have come since the last question.
    void PauseIfPast(int lines);

    // False once the caller has said no, or the call is over.
    bool Wanted() const { return Lines != PagingStopped && !Terminal.AbortSession(); }
    // The count of this page, or PagingStopped or PagingOff.
    int Count() const { return Lines; }

private:
    TEmbedded& Terminal;
    const PagingPrompt* Prompt;
    int Lines;
    CodedText Header;
    int HeaderLines = NewPage;
};
