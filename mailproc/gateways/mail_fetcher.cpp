#include "mailproc/gateways/mail_fetcher.h"

#include "mailproc/own_address.h"
#include "msgbase/formats/addressing.h"
#include "msgbase/formats/packet_format.h"
#include "msgbase/internet/inet_mail.h"
#include "msgbase/internet/internet_message.h"
#include "msgbase/open_base.h"
#include "records/nodes/nodes.h"
#include "records/support/text.h"

#include <set>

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

// Without the kludges, which a base may keep apart and give back in another order, and without the empty lines
// at the end.
std::vector<std::string> VisibleLines(const TextLines& text)
{
    std::vector<std::string> lines;
    for (const std::string& line : text) {
        if (!IsControlLine(line))
            lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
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
    for (bool more = email && Users.First(); more && !IsStopped(); more = Users.Next()) {
        if (WantsMailFetched(Users))
            EmptyMailbox(Users.Name, Users.EMailAddress, Users.Pop3Password, *email, store);
    }
    Display.ClearStatus();
}

void MailFetcher::FetchForNodes(TMsgBase* netmail, TMsgBase* email)
{
    TNodes node(Cfg.NodelistPath);
    const auto store = [&](TMsgBase& mail) { return StoreForNode(mail, node, *netmail, email); };
    for (bool more = netmail && node.First(); more && !IsStopped(); more = node.Next()) {
        if (WantsMailFetched(node))
            EmptyMailbox(node.Address, node.EMailAddress, node.Pop3Password, *netmail, store);
    }
    Display.ClearStatus();
}

bool MailFetcher::StoreForNode(TMsgBase& mail, const NODES& node, TMsgBase& netmail, TMsgBase* email)
{
    const NetAddress destination = ParseInOwnZone(Cfg.Addresses, node.Address);
    const NetAddress gateway = OwnAddressInZone(Cfg.Addresses, destination.Zone);
    // The mail goes on in a packet, whose field is shorter, and a reply needs the address. A FidoNet reader answers
    // the gateway that REPLYTO names, with REPLYADDR's address as the text's first line, which then sends it on.
    if (const std::string_view from = KludgeValue(mail.Text, FromHeader); !from.empty()) {
        const std::string header = ReplaceControls(from, ' ');
        mail.From = SenderWithin(header, PackedNameLength);
        if (const auto address = EnvelopeAddress(header)) {
            PrependLine(mail.Text, Format("%c%s %s %s", KludgeMark, ReplyToKeyword, gateway.Text(), GatewayUser));
            PrependLine(mail.Text, Format("%c%s %s", KludgeMark, ReplyAddressKeyword, *address));
        }
    }
    mail.To = node.SysopName.View();
    mail.ToAddress = destination.Text();
    mail.FromAddress = gateway.Text();
    mail.Private = true;
    if (!StoreIn(&netmail, mail))
        return false;
    // The mail is safe by now, and fetching it again for the copy's sake would repeat the netmail.
    if (Users.GetData(mail.To) && !StoreIn(email, mail))
        Log.Write("!Unable to store a copy for %s", mail.To);
    return true;
}

void MailFetcher::EmptyMailbox(std::string_view owner, std::string_view address, std::string_view password,
                               TMsgBase& base, const Store& store)
{
    Display.ShowActivity("Receiving e-mail for %s (%s)", owner, address);
    const size_t at = address.rfind('@');
    INETMAIL mailbox;
    if (at == std::string_view::npos || !mailbox.Open(address.substr(at + 1), address.substr(0, at), password))
        return Log.Write("!Unable to open the mailbox %s", address);
    if (mailbox.Number() == 0)
        return;

    Log.Write("+Receiving e-mail for %s (%s)", owner, address);
    // The names of the mail that stays on the server, which are to be remembered if they were taken.
    std::set<std::string, std::less<>> staying;
    for (uint32_t number = 1; number <= mailbox.Number(); ++number) {
        const bool leaves = mailbox.IsOpen() && !IsStopped() && Fetch(mailbox, address, number, base, store);
        if (const auto name = mailbox.UniqueId(number); name && !leaves)
            staying.insert(*name);
    }
    if (IsStopped())
        Log.Write("!Stopped before the mailbox %s was empty", address);
    if (!mailbox.Commit())
        return Log.Write("!Unable to close the mailbox %s: its mail stays on the server", address);
    if (!Fetched.Forget(address, [&](std::string_view name) { return staying.contains(name); }))
        Log.Write("!Unable to write fetched.dat");
}

// An earlier fetch that was killed, or that lost the server, may have stored it already.
bool MailFetcher::Fetch(INETMAIL& mailbox, std::string_view address, uint32_t number, TMsgBase& base,
                        const Store& store)
{
    const auto name = mailbox.UniqueId(number);
    if (name && Fetched.Has(address, *name))
        return Delete(mailbox, number);
    Display.ShowProgress(number, mailbox.Number(), "%6lu / %-6lu");
    if (!mailbox.Read(number, WholeLines)) {
        Log.Write("!Unable to read message #%lu", number);
        return false;
    }
    Log.Write(":  Msg#: %lu", number);
    Log.Write(":    Fm: %s", mailbox.From);
    Log.Write(":    Sb: %s", mailbox.Subject);
    if (const auto highest = name ? Fetched.StoredAbove(address, *name) : std::nullopt;
        highest && IsStoredAbove(base, *highest, mailbox)) {
        if (!Fetched.Add(address, *name))
            CannotNote();
        return Delete(mailbox, number);
    }
    // Without the note a kill, while the mail is stored or before the server has deleted it, stores it twice.
    if (name && !Fetched.Begin(address, *name, base.Highest())) {
        CannotNote();
        return false;
    }
    if (!store(mailbox)) {
        Log.Write("!Unable to store message #%lu", number);
        return false;
    }
    ++Received;
    // The mail is on disk, and deleting it still costs it nothing: only the note is missing for the next fetch.
    if (name && !Fetched.Add(address, *name))
        CannotNote();
    return Delete(mailbox, number);
}

// What a kill interrupted after the mail went in is among the newest messages. Taking another for it would lose
// the mail, and so the text must be the same too; a base that changed the text costs a second copy.
bool MailFetcher::IsStoredAbove(TMsgBase& base, uint32_t highest, const TMsgBase& mail)
{
    const std::vector<std::string> text = VisibleLines(mail.Text);
    for (uint32_t number = highest; base.Next(number);) {
        if (base.ReadHeader(number) && base.Subject == mail.Subject && base.Written == mail.Written &&
            base.Read(number, WholeLines) && VisibleLines(base.Text) == text)
            return true;
    }
    return false;
}

void MailFetcher::CannotNote()
{
    Log.Write("!Unable to write fetched.dat: the fetch stops, and the mail that it has not stored stays on the server");
    Halted = true;
}

bool MailFetcher::Delete(INETMAIL& mailbox, uint32_t number)
{
    if (mailbox.Delete(number))
        return true;
    Log.Write("!Unable to delete message #%lu from the mailbox", number);
    return false;
}
