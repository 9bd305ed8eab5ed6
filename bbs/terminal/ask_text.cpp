/*
 * Prints a question, reads one line, and tests for the end of the session after reading, so that
 * half-typed input is dropped.
 */
#include "bbs/terminal/ask_text.h"

#include "bbs/terminal/embedded.h"

std::string AskText(const BbsContext& context, const CodedText& question, size_t length, unsigned inputFlags)
{
    context.Embedded.BufferedPrintf(question);
    const std::string answer = context.Embedded.Input(length, inputFlags);
    return context.Embedded.AbortSession() ? "" : answer;
}
