#pragma once

#include "mailproc/gateways/fetched_mail.h"
#include "mailproc/gateways/gateway.h"

class INETMAIL;
struct NODES;

// Empties the POP3 mailboxes of the users and the nodes that ask for it. A user's mail goes into the e-mail
// base, and a node's becomes netmail to its sysop. A mail leaves its mailbox only when it is on disk here, and
// is stored once even when a fetch is killed before the server has deleted it.
class MailFetcher : Gateway {
public:
    MailFetcher(const TConfig& config, TLog& log, const PassDisplay& display) :
        Gateway(config, log, display), Fetched(config.SystemDirectory())
    {
    }

    // Asked between mails; true ends the fetch, and what it stored leaves the server.
    std::function<bool()> Interrupted;

    // The bases are null when they could not be opened.
    void FetchForUsers(TMsgBase* email);
    void FetchForNodes(TMsgBase* netmail, TMsgBase* email);

    uint32_t Received = 0;

private:
    FetchedMail Fetched;
    bool Halted = false;

    using Store = std::function<bool(TMsgBase& mail)>;

    // `address` is "user@server".
    // `store` puts the mail into `base`, and maybe copies elsewhere.
    void EmptyMailbox(std::string_view owner, std::string_view address, std::string_view password, TMsgBase& base,
                      const Store& store);
    // Whether the mail is to leave the mailbox.
    bool Fetch(INETMAIL& mailbox, std::string_view address, uint32_t number, TMsgBase& base, const Store& store);
    static bool IsStoredAbove(TMsgBase& base, uint32_t highest, const TMsgBase& mail);
    bool Delete(INETMAIL& mailbox, uint32_t number);
    // What could not be noted in fetched.dat would be stored again after a kill, and so the fetch stops there.
    void CannotNote();
    bool IsStopped() const { return Halted || (Interrupted && Interrupted()); }
    bool StoreForNode(TMsgBase& mail, const NODES& node, TMsgBase& netmail, TMsgBase* email);
};
