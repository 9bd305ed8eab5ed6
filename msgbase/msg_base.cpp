/*
 * Supplies fallback behaviour for message bases, working on the one header and Text that the
 * object holds and leaving storage to ReadHeader, WriteHeader and AddLines.
 */
#include "msgbase/msg_base.h"

void TMsgBase::New()
{
    Header() = {};
    Text.Clear();
}

bool TMsgBase::Add(const TMsgBase& other)
{
    // A base added to itself must skip this, or New would wipe the message before it is stored.
    if (&other != this) {
        New();
        TakeHeader(other);
    }
    return AddLines(other.Text);
}

bool TMsgBase::GetHWM(uint32_t& mark)
{
    mark = 0;
    return false;
}

bool TMsgBase::WriteLinks(uint32_t number, const ThreadLinks& links)
{
    if (!ReadHeader(number))
        return false;
    const uint32_t reply = links.Replies.empty() ? 0 : links.Replies.front();
    if (ReplyTo == links.ReplyTo && NextReply == reply)
        return true;
    ReplyTo = links.ReplyTo;
    NextReply = reply;
    return WriteHeader(number);
}

bool TMsgBase::Pack(const PackHook& hook)
{
    if (!IsOpen() || !hook)
        return IsOpen();
    const std::optional<NumberMoves> moves = hook(NotAbove(Highest()));
    return moves && moves->Store();
}

void TMsgBase::NewKeepingAddresses()
{
    // Day stays 0, so neither date counts as set; the addresses are copied before the assignment
    // overwrites them.
    Header() = {.Written = {.Month = 1}, .Arrived = {.Month = 1}, .FromAddress = FromAddress, .ToAddress = ToAddress};
    Text.Clear();
}

void TMsgBase::TakeHeaderWithoutLinks(const MessageHeader& other)
{
    Header() = other;
    NextReply = ReplyTo = 0;
}

NumberMap TMsgBase::NotAbove(uint32_t highest)
{
    // With `highest` 40, number 57 becomes 40 and 12 stays 12.
    return [highest](uint32_t number) { return std::min(number, highest); };
}
