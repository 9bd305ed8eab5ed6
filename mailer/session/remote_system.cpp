// Who the remote says it is, and how far it is believed.

#include "mailer/session/detect.h"
#include "records/nodes/nodes.h"
#include "records/outbound/outbound.h"
#include "records/support/text.h"

#include <map>
#include <utility>

namespace {

constexpr size_t AkaLogWidth = 64, AkaDisplayWidth = 128;

constexpr std::pair<uint16_t, std::string_view> OfferWords[] = {
    {Capability::FileRequests, "FReqs "},
    {Capability::ZedZip, "ZedZIP "},
    {Capability::ZedZap, "ZedZAP "},
    {Capability::Janus, "Janus "},
};

// Keyed as the outbound is, by the four numbers: no spelling of an address gets at its mail past a password.
std::multimap<NetAddress, std::string> SessionPasswords(TNodes& nodes, const TConfig& cfg)
{
    std::multimap<NetAddress, std::string> passwords;
    for (bool more = nodes.First(); more; more = nodes.Next()) {
        if (!nodes.SessionPassword.empty())
            passwords.emplace(cfg.Addresses.WithZone(nodes.Numbers()), nodes.SessionPassword);
    }
    return passwords;
}

std::string TextOf(const ADDRESS& address)
{
    return address.Numbers().Text(address.Domain);
}

// All addresses but the first, each followed by a blank, in lines of at most `width` characters.
std::vector<std::string> AkaLines(const TAddress& addresses, size_t width)
{
    std::vector<std::string> lines;
    for (bool first = true; const ADDRESS& address : addresses.Entries()) {
        if (std::exchange(first, false))
            continue;
        const std::string text = TextOf(address) + " ";
        if (lines.empty() || lines.back().size() + text.size() > width)
            lines.emplace_back();
        lines.back() += text;
    }
    return lines;
}

} // namespace

// Remote becomes the addresses that were presented, behind the dialled one if that is who answered.
void TDetect::Introduce(const Greeting& greeting)
{
    Capabilities = greeting.Capabilities;

    const auto presents = [&](NetAddress wanted) {
        return std::ranges::any_of(greeting.Addresses.Entries(), [&](const ADDRESS& address) {
            return Cfg.Addresses.WithZone(address.Numbers()) == wanted;
        });
    };
    if (Dialled && !presents(*Dialled) && !presents(Dialled->Boss())) {
        Log.Write("!Another system answered, mail for %s stays queued", Dialled->Text());
        Dialled.reset();
        Remote.Clear();
    }
    // The outbound takes zone 0 for our own, so the password check must too.
    for (const ADDRESS& address : greeting.Addresses.Entries())
        Remote.Add(Cfg.Addresses.WithZone(address.Numbers()), address.Domain);

    if (Remote.First())
        Log.Write("*%s (%s)", greeting.System, Remote.String);
    else
        Log.Write("*%s", greeting.System);
    ShowRemote(greeting);
}

// Drops the addresses whose password the remote does not know, and chooses the inbound. Only so many characters
// of a password count as the handshake can carry. False when no address is left.
bool TDetect::Admit(const Greeting& greeting, size_t passwordLength)
{
    TNodes nodes(Cfg.InSystemDirectory(Cfg.NodelistPath));
    const auto passwords = SessionPasswords(nodes, Cfg);
    const auto wasPresented = [&](const auto& stored) {
        return EqualsNoCase(stored.second.substr(0, passwordLength), greeting.Password);
    };

    bool known = false;
    const TAddress claimed = std::exchange(Remote, {});
    for (const ADDRESS& address : claimed.Entries()) {
        const auto [first, last] = passwords.equal_range(address.Numbers());
        const auto match = std::find_if(first, last, wasPresented);
        if (first != last && match == last && address.Numbers() != Dialled) {
            Log.Write(greeting.Password.empty() ? "!No password for %s" : "!Wrong password for %s", TextOf(address));
            continue;
        }
        if (match != last && !ProvenPassword)
            ProvenPassword = match->second;
        known = known || nodes.Read(address.Numbers(), NodeLookup::WithNodelist);
        Remote.Add(address.Numbers(), address.Domain);
    }

    Inbound = ProvenPassword ? Cfg.ProtectedInbound : known ? Cfg.KnownInbound : Cfg.NormalInbound;
    if (!Remote.First())
        Log.Write("!No address accepted, ending the call");
    return !Remote.Entries().empty();
}

// A password goes out only to the system that was dialled, or to one that has just shown that it knows it.
std::string TDetect::OwnPassword() const
{
    if (ProvenPassword || !Dialled)
        return ProvenPassword.value_or("");
    TNodes nodes(Cfg.InSystemDirectory(Cfg.NodelistPath));
    nodes.Read(*Dialled, Remote.Entries().begin()->Domain);
    return nodes.SessionPassword.Str();
}

Traffic TDetect::WaitingForRemote() const
{
    TOutbound queue(Cfg);
    for (const ADDRESS& address : Remote.Entries())
        queue.Add(address.Numbers(), address.Domain);

    Traffic waiting;
    for (const OUTFILE& file : queue.Entries()) {
        if (file.ArcMail || file.Packet) {
            ++waiting.MailFiles;
            waiting.MailBytes += static_cast<uint32_t>(file.Size);
        } else if (!file.Poll) {
            ++waiting.OtherFiles;
            waiting.OtherBytes += static_cast<uint32_t>(file.Size);
        }
    }
    return waiting;
}

void TDetect::ShowRemote(const Greeting& greeting)
{
    if (!MailStatus)
        return;
    TMailerStatus& shown = *MailStatus;
    const std::vector<std::string> akas = AkaLines(Remote, AkaDisplayWidth);
    shown.RemoteAddress = Remote.String;
    shown.RemoteAkas = akas.empty() ? "" : akas.front();
    shown.RemoteSystem = greeting.System;
    shown.RemoteSysop = greeting.Sysop;
    shown.RemoteLocation = greeting.Location;
    shown.RemoteProgram = greeting.Program;
    shown.Speed = Speed;

    const Traffic queued = WaitingForRemote();
    shown.QueuedMail = static_cast<uint16_t>(queued.MailFiles);
    shown.QueuedMailBytes = queued.MailBytes;
    shown.QueuedFiles = static_cast<uint16_t>(queued.OtherFiles);
    shown.QueuedFileBytes = queued.OtherBytes;
    if (const auto& waiting = greeting.Waiting) {
        shown.RemoteMail = static_cast<uint16_t>(waiting->MailFiles);
        shown.RemoteMailBytes = waiting->MailBytes;
        shown.RemoteFiles = static_cast<uint16_t>(waiting->OtherFiles);
        shown.RemoteFileBytes = waiting->OtherBytes;
    }
    shown.Update();
}

void TDetect::LogAkas()
{
    for (bool first = true; const std::string& line : AkaLines(Remote, AkaLogWidth))
        Log.Write(std::exchange(first, false) ? "*Aka(s): %s" : "*        %s", line);
}

void TDetect::LogTransaction(const Greeting& greeting)
{
    if (greeting.Transaction)
        Log.Write(":Tranx: %08lX / %s", Now(), *greeting.Transaction);
    else
        Log.Write(":No transaction number presented");
}

void TDetect::LogOffer()
{
    std::string offer;
    for (const auto& [capability, word] : OfferWords) {
        if (Capabilities & capability)
            offer += word;
    }
    Log.Write(":Offer: %s", offer);
}
