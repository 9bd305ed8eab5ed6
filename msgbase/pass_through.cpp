/*
 * AddLines keeps the message text in Text, and ReadLines only rewinds the list it is given.
 */
#include "msgbase/pass_through.h"

bool PASSTHR::GetHWM(uint32_t& mark)
{
    mark = 0;
    return true;
}

bool PASSTHR::AddLines(const TextLines& lines)
{
    if (&lines != &Text)
        Text = lines;
    return true;
}

bool PASSTHR::ReadLines(uint32_t /*number*/, TextLines& lines, int /*width*/)
{
    lines.First();
    return true;
}

void PASSTHR::TakeHeader(const MessageHeader& other)
{
    MessageHeader header = other;
    // An address missing from the other header keeps the value already set here.
    if (header.FromAddress.empty())
        header.FromAddress = FromAddress;
    if (header.ToAddress.empty())
        header.ToAddress = ToAddress;
    TakeHeaderWithoutLinks(header);
}
