#pragma once

// The sessions of a line. Each runs to its end, and does what follows it: the hang-up, the operator's commands,
// a new outbound queue, and a mail pass when files have arrived.

#include "mailer/session/call_result.h"

#include <string_view>

class TModem;

// What a call that this system placed turned out to be.
struct PlacedCall {
    CallResult Result = CallResult::None;
    bool CutShort = false; // a mail session that ended before all its files were moved
};

// An answered call, of a human or of a mail system.
void BbsThread(TModem& modem);
// A call that was placed to an address or a number.
PlacedCall MailerThread(TModem& modem, std::string_view dialled);
void FaxReceiveThread(TModem& modem);
// The board on the operator's own screen. The terminal must have been started.
void LocalThread();
