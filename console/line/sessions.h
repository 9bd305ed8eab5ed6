#pragma once

// The sessions of a line. Each runs to its end, and does what follows it: the hang-up, the operator's commands,
// a new outbound queue, and a mail pass when files have arrived.

class TModem;

// An answered call, of a human or of a mail system.
void BbsThread(TModem& modem);
// The call that was placed to PollNode.
void MailerThread(TModem& modem);
void FaxReceiveThread(TModem& modem);
// The board on the operator's own screen. The terminal must have been started.
void LocalThread();
