#pragma once

#include "mailproc/pass_display.h"
#include "msgbase/msg_base.h"
#include "records/config/config.h"
#include "records/support/log.h"
#include "records/users/user_base.h"

// The name at the gateway's own address to which netmail for the Internet may be written, with its address as the
// text's first line, "To: jo@example.org"; a reply to gated mail goes there.
constexpr std::string_view GatewayUser = "UUCP";
constexpr std::string_view ReplyAddressKeyword = "REPLYADDR", ReplyToKeyword = "REPLYTO";

// What the news gateway and the two halves of the mail gateway have in common.
class Gateway {
public:
    Gateway(const TConfig& config, TLog& log, const PassDisplay& display) :
        Cfg(config), Log(log), Display(display), Users(config.InSystemDirectory(config.UsersFile))
    {
    }

protected:
    // No base is locked while a server is awaited, so the message that was read may have been erased since, and
    // another may have its number. This locks the base and, if the message is still there, runs `change` on it.
    // False when the change was not stored.
    static bool ChangeIfStillThere(TMsgBase& base, uint32_t number, const std::function<bool()>& change);

    const TConfig& Cfg;
    TLog& Log;
    const PassDisplay& Display;
    TUser Users;
};
