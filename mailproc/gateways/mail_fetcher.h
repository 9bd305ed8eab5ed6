#pragma once

#include "mailproc/gateways/gateway.h"

struct NODES;

// Empties the POP3 mailboxes of the users and the nodes that ask for it. A user's mail goes into the e-mail
// base, and a node's becomes netmail to its sysop. A mail leaves its mailbox only when it is on disk here.
class MailFetcher : Gateway {
public:
    using Gateway::Gateway;

    // The bases are null when they could not be opened.
    void FetchForUsers(TMsgBase* email);
    void FetchForNodes(TMsgBase* netmail, TMsgBase* email);

    uint32_t Received = 0;

private:
    using Store = std::function<bool(TMsgBase& mail)>;

    // `address` is "user@server".
    void EmptyMailbox(std::string_view owner, std::string_view address, std::string_view password, const Store& store);
    void Fetch(TMsgBase& mailbox, uint32_t number, const Store& store);
    bool StoreForNode(TMsgBase& mail, const NODES& node, TMsgBase& netmail, TMsgBase* email);
};
