/*
 * Runs the prompt between messages: it shows one, reads a key or a number, and turns the answer
 * into a step whose success decides what appears next. A step to a neighbour that finds nothing
 * sets AtEnd, which selects another menu and changes what some keys do until a later arrival
 * succeeds.
 */
#include "bbs/messages/reading_loop.h"

#include "bbs/messages/reading.h"
#include "bbs/terminal/embedded.h"
#include "records/caller/language.h"

void TReadingLoop::Run()
{
    constexpr size_t MaxAnswerLength = 10;

    Arrive(true);
    while (!Embedded.AbortSession()) {
        Embedded.BufferedPrintf(Language.Text(AtEnd ? TextId::EndReadMenu : TextId::ReadMenu));
        const std::string answer = Embedded.GetString(MaxAnswerLength, InputHotKey | InputOrNumber);
        if (Embedded.AbortSession() || IsKey(answer, TextId::ExitReadMessage))
            return;
        Obey(answer);
    }
}

// The order matters: one key may mean both "again" and "reply".
void TReadingLoop::Obey(std::string_view answer)
{
    if (!answer.empty() && IsDigit(answer.front())) {
        // A number that leads nowhere is ignored and leaves AtEnd as it was, unlike a failed step
        // to a neighbour.
        if (GoTo(NumberIn(answer)))
            Arrive(true);
    } else if (answer.empty() || IsKey(answer, TextId::NextMessage)) {
        Arrive(Next());
    } else if (AtEnd && IsKey(answer, TextId::RereadMessage)) {
        Arrive(true);
    } else if (IsKey(answer, TextId::PreviousMessage)) {
        Arrive(Previous());
    } else if (IsKey(answer, TextId::ReplyMessage)) {
        Reply();
    } else if (!AtEnd && IsKey(answer, TextId::EMailReplyMessage)) {
        ReplyPrivately();
    }
}

void TReadingLoop::Arrive(bool found)
{
    AtEnd = !found;
    if (AtEnd)
        Embedded.Printf(Language.Text(TextId::EndOfMessages));
    else if (!Embedded.AbortSession())
        DisplayCurrent();
}

bool TReadingLoop::IsKey(std::string_view answer, TextId key) const
{
    return !answer.empty() && EqualsNoCase(answer.substr(0, 1), Language.Text(key).Bytes().substr(0, 1));
}
