#pragma once

#include "mailer/session/call_result.h"
#include "mailer/session/caller_profile.h"
#include "records/config/config.h"
#include "records/support/hooks.h"
#include "records/support/log.h"

class TCom;

// One connected call. It finds out who is at the other end, and when that is a mail system or a PPP client,
// the whole session runs inside the detection.
class TDetect : public CallerProfile {
public:
    TDetect(TCom& com, const TConfig& cfg, TLog& log) : Com(com), Cfg(cfg), Log(log) {}

    // The answering side. Afterwards Result says who called, and the profile describes a human's terminal.
    void Terminal();
    // The calling side. Add the dialled address to Remote first.
    CallResult RemoteMailer();

    uint16_t TaskNumber = 1; // the line
    uint32_t Speed = 57600;
    TProgress* Progress = nullptr;
    TMailerStatus* MailStatus = nullptr;
    TStatus* Status = nullptr;

    CallResult Result = CallResult::None;
    TAddress Remote;

private:
    TCom& Com;
    const TConfig& Cfg;
    TLog& Log;
};
