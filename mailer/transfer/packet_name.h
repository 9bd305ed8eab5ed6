#pragma once

#include "records/support/clock.h"
#include "records/support/format.h"

// The name under which a mail packet travels: the present second in hexadecimal. When the last name was made
// in the same second this waits for the next, so that no two packets of a session share one.
inline std::string FreshPacketName(time_t& lastPacketTime)
{
    while (Now() == lastPacketTime)
        Pause(OneSecond / 10);
    lastPacketTime = Now();
    return Format("%08lx.pkt", lastPacketTime);
}
