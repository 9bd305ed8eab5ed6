#pragma once

#include "bbs/terminal/embedded.h"

// The first character of the answer, in upper case, and 0 for Enter alone. Nothing once the call is over.
inline std::optional<char> AskKey(TEmbedded& terminal, const CodedText& question)
{
    constexpr size_t MaxAnswerLength = 10;
    terminal.BufferedPrintf(question);
    const std::string answer = terminal.Input(MaxAnswerLength, InputHotKey | InputOrNumber);
    return terminal.AbortSession() ? std::nullopt : std::optional(ToUpper(answer[0]));
}
