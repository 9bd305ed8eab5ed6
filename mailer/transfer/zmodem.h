#pragma once

#include "mailer/transfer/transfer_line.h"

class TZModem : public TransferLine {
public:
    // Escapes 0x7F and 0xFF too, for a line that runs over Telnet.
    bool Telnet = false;
};
