#pragma once

#include "mailproc/gateways/gateway.h"
#include "msgbase/internet/inet_mail.h"
#include "msgbase/open_base.h"

// Hands the mail that is written to Internet addresses to the SMTP server, and marks what that accepts as sent.
// The rest is tried again by the next pass.
class MailSender : Gateway {
public:
    MailSender(const TConfig& config, TLog& log, const PassDisplay& display);

    // `base` is the users' e-mail or the netmail, as `area` says; null when it could not be opened. Of netmail,
    // only what is addressed to this system goes out.
    void SendFrom(TMsgBase* base, SpecialArea area);

    uint32_t Sent = 0;

private:
    // An Internet address as the name, or a netmail to the gateway that names the address in its text.
    static bool IsAddressedOut(const MessageHeader& message, SpecialArea area);
    bool IsForGateway(const MessageHeader& message, SpecialArea area) const;
    void Send(TMsgBase& base, uint32_t number, SpecialArea area);
    MailParty SenderOf(const MessageHeader& message, SpecialArea area);
    std::string AddressOfUser(std::string_view name);
    void MarkSent(TMsgBase& base, uint32_t number);
    // Writes the sender of `message` that the server refused it with `reply`, into the base that it came from.
    void TellSender(TMsgBase& base, SpecialArea area, const MessageHeader& message, std::string_view receiver,
                    std::string_view reply);

    INETMAIL Engine;
    bool ServerIsDown = false; // then every further message would cost another wait
};
