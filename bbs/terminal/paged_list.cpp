/*
 * Keeps the line count of a page in Lines and lets MoreQuestion decide when to ask; once that
 * returns PagingStopped or PagingOff, the value stays for the rest.
 */
#include "bbs/terminal/paged_list.h"

void TPagedList::RepeatHeader(const CodedText& header, int lines)
{
    Header = header;
    HeaderLines = lines;
}

bool TPagedList::CountLine()
{
    Lines = Terminal.MoreQuestion(Lines, Prompt);
    if (Lines == NewPage && Terminal.MoreOn) {
        Terminal.BufferedPrintf(Header);
        Lines = HeaderLines;
    }
    return Wanted();
}

void TPagedList::CountHeading()
{
    // These two are states, not counts, and adding to them would lose the caller's answer.
    if (Lines != PagingStopped && Lines != PagingOff)
        ++Lines;
}

void TPagedList::PauseIfPast(int lines)
{
    if (Lines > lines || Lines == PagingOff)
        Terminal.PressEnter();
    Terminal.UnbufferBytes();
}
