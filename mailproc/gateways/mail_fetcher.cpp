#include "mailproc/gateways/mail_fetcher.h"

#include "mailproc/own_address.h"
#include "msgbase/formats/addressing.h"
#include "msgbase/formats/packet_format.h"
#include "msgbase/internet/inet_mail.h"
#include "msgbase/internet/internet_message.h"
#include "msgbase/open_base.h"
#include "records/nodes/nodes.h"
#include "records/support/text.h"

namespace {

// For a user or a node.
bool WantsMailFetched(const auto& record)
{
    return record.ImportEMail == 1 && !record.EMailAddress.empty();
}

bool StoreIn(TMsgBase* base, const TMsgBase& mail)
{
    return base && base->Add(mail) && base->Sync();
}

// Anybody can write a mail, and with such a line would choose where it goes and whom it seems to come from.
bool IsAddressKludge(std::string_view line)
{
    return IsKludge(line, IntlKeyword) || IsKludge(line, FromPointKeyword) || IsKludge(line, ToPointKeyword);
}

} // namespace

void MailFetcher::FetchForUsers(TMsgBase* email)
{
    const auto store = [&](TMsgBase& mail) {
        mail.To = Users.Name.View();
        mail.FromAddress = mail.ToAddress = Cfg.Addresses.Main().Text();
        mail.Sent = true;
        return StoreIn(email, mail);
    };
    for (bool more = email && Users.First(); more; more = Users.Next()) {
        if (WantsMailFetched(Users))
            EmptyMailbox(Users.Name, Users.EMailAddress, Users.Pop3Password, store);
    }
    Display.ClearStatus();
}

void MailFetcher::FetchForNodes(TMsgBase* netmail, TMsgBase* email)
{
    TNodes node(Cfg.NodelistPath);
    const auto store = [&](TMsgBase& mail) { return StoreForNode(mail, node, *netmail, email); };
    for (bool more = netmail && node.First(); more; more = node.Next()) {
        if (WantsMailFetched(node))
            EmptyMailbox(node.Address, node.EMailAddress, node.Pop3Password, store);
    }
    Display.ClearStatus();
}

bool MailFetcher::StoreForNode(TMsgBase& mail, const NODES& node, TMsgBase& netmail, TMsgBase* email)
{
    const NetAddress destination = ParseInOwnZone(Cfg.Addresses, node.Address);
    // The mail goes on in a packet, whose field is shorter, and a reply needs the address.
    if (const std::string_view from = KludgeValue(mail.Text, FromHeader); !from.empty())
        mail.From = SenderWithin(ReplaceControls(from, ' '), PackedNameLength);
    mail.To = node.SysopName.View();
    mail.ToAddress = destination.Text();
    mail.FromAddress = OwnAddressInZone(Cfg.Addresses, destination.Zone).Text();
    mail.Private = true;
    if (!StoreIn(&netmail, mail))
        return false;
    // The mail is safe by now, and fetching it again for the copy's sake would repeat the netmail.
    if (Users.GetData(mail.To) && !StoreIn(email, mail))
        Log.Write("!Unable to store a copy for %s", mail.To);
    return true;
}

void MailFetcher::EmptyMailbox(std::string_view owner, std::string_view address, std::string_view password,
                               const Store& store)
{
    Display.ShowActivity("Receiving e-mail for %s (%s)", owner, address);
    const size_t at = address.rfind('@');
    INETMAIL mailbox;
    if (at == std::string_view::npos || !mailbox.Open(address.substr(at + 1), address.substr(0, at), password))
        return Log.Write("!Unable to open the mailbox %s", address);
    if (mailbox.Number() == 0)
        return;

    Log.Write("+Receiving e-mail for %s (%s)", owner, address);
    for (uint32_t number = 0; mailbox.Next(number);)
        Fetch(mailbox, number, store);
    if (!mailbox.Commit())
        Log.Write("!Unable to close the mailbox %s: its mail stays on the server", address);
}

void MailFetcher::Fetch(TMsgBase& mailbox, uint32_t number, const Store& store)
{
    Display.ShowProgress(number, mailbox.Number(), "%6lu / %-6lu");
    if (!mailbox.Read(number, WholeLines))
        return Log.Write("!Unable to read message #%lu", number);
    Log.Write(":  Msg#: %lu", number);
    Log.Write(":    Fm: %s", mailbox.From);
    Log.Write(":    Sb: %s", mailbox.Subject);
    mailbox.Text.RemoveIf(IsAddressKludge);
    if (!store(mailbox))
        return Log.Write("!Unable to store message #%lu", number);
    ++Received;
    if (!mailbox.Delete(number))
        Log.Write("!Unable to delete message #%lu from the mailbox", number);
}
