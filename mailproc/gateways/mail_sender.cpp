/*
 * Walks a base for unsent messages with an Internet address, hands each to the SMTP engine and
 * acts on its verdict. SendFrom filters by the header first and by the whole message second; Send
 * works out receiver and sender, wraps the text and delivers it. Accepted and refused messages are
 * both marked as sent, and a refusal also brings the writer a notice in the same base. The other
 * outcomes leave the mark unset, so that a later pass meets the message again. The engine, the
 * count and ServerIsDown are shared by both areas.
 */
#include "mailproc/gateways/mail_sender.h"

#include "mailproc/own_address.h"
#include "msgbase/own_lines.h"
#include "records/nodes/nodes.h"
#include "records/support/text.h"

namespace {

constexpr int MailWidth = 79;
constexpr uint32_t ProgressStep = 10;
constexpr std::string_view ToLinePrefix = "to:";
constexpr std::string_view GatewayName = "Mail Gateway";
constexpr size_t LongestReplyLine = 127;

bool HasAtSign(std::string_view text)
{
    return text.find('@') != std::string_view::npos;
}

// An address that is too long for the To field heads the text. This takes it out, with an empty line behind it.
std::optional<std::string> TakeToLine(TextLines& text)
{
    // Kludges may stand above the address, so the first visible line decides; if that is no
    // address line, the text stays as it is.
    const auto isVisible = [](std::string_view line) { return !IsControlLine(line); };
    const std::string* line = text.Find(isVisible);
    if (!line || !StartsWithNoCase(*line, ToLinePrefix) || !HasAtSign(*line))
        return std::nullopt;
    const std::string address(Trim(std::string_view(*line).substr(ToLinePrefix.size()), " "));
    text.Remove();
    if (line = text.Find(isVisible); line && line->empty())
        text.Remove();
    return address;
}

TextLines Wrapped(const TextLines& text)
{
    TextLines lines;
    SplitText(JoinText(text, "\r"), MailWidth, lines);
    return lines;
}

// "Ann.Smith@p3.f2.n999.z2.domain"
std::string DerivedAddress(std::string_view name, NetAddress origin, std::string_view domain)
{
    // Control characters become blanks first, and the blanks then become dots, so that neither is
    // left in the user part.
    std::string user = ReplaceControls(name, ' ');
    std::ranges::replace(user, ' ', '.');
    // Point 0 is the node itself and gets no part of its own: 2:999/2 gives "f2.n999.z2" before
    // the domain.
    const std::string point = origin.Point != 0 ? Format("p%u.", origin.Point) : "";
    return Format("%s@%sf%u.n%u.z%u.%s", user, point, origin.Node, origin.Net, origin.Zone, domain);
}

// For a user or a node.
bool UsesOwnAddress(const auto& record)
{
    return record.UseEMailAddress == 1 && !record.EMailAddress.empty();
}

} // namespace

MailSender::MailSender(const TConfig& config, TLog& log, const PassDisplay& display) : Gateway(config, log, display)
{
    Engine.MailServer = config.MailServer;
}

void MailSender::SendFrom(TMsgBase* base, SpecialArea area)
{
    if (!base)
        return;
    Display.ShowActivity(area == SpecialArea::NetMail ? "Sending NetMail to %s" : "Sending e-mail to %s",
                         Cfg.MailServer);
    // ServerIsDown outlives the call: once it is set while one base is sent, a later call for the
    // other sends nothing.
    for (uint32_t number = 0; !ServerIsDown && base->Next(number);) {
        if (!base->ReadHeader(number))
            continue;
        if (const uint32_t position = base->UidToMsgn(number); position % ProgressStep == 0)
            Display.ShowProgress(position, base->Number());
        // The header alone may lack the point, which some formats keep in the text.
        if (!base->Sent && IsAddressedOut(*base, area) && base->Read(number, WholeLines) && IsForGateway(*base, area))
            Send(*base, number, area);
    }
    Display.ClearStatus();
}

bool MailSender::IsAddressedOut(const MessageHeader& message, SpecialArea area)
{
    return HasAtSign(message.To) || (area == SpecialArea::NetMail && EqualsNoCase(message.To, GatewayUser));
}

bool MailSender::IsForGateway(const MessageHeader& message, SpecialArea area) const
{
    return area != SpecialArea::NetMail || Cfg.Addresses.Contains(ParseInOwnZone(Cfg.Addresses, message.ToAddress));
}

void MailSender::Send(TMsgBase& base, uint32_t number, SpecialArea area)
{
    const uint32_t position = base.UidToMsgn(number);
    // Netmail whose To field already holds the address keeps its first line, even if that looks
    // like an address line.
    const bool hasToLine = area == SpecialArea::EMail || EqualsNoCase(base.To, GatewayUser);
    const auto toLine = hasToLine ? TakeToLine(base.Text) : std::nullopt;
    const MailParty to{toLine.value_or(base.To.Str())};
    Display.ShowProgress(position, base.Number());
    Log.Write(":  Msg#: %lu", position);
    Log.Write(":    Fm: %s", base.From);
    Log.Write(":    To: %s", to.Name);
    Log.Write(":    Sb: %s", base.Subject);

    const Delivery delivery = Engine.Send(SenderOf(base, area), to, base, Wrapped(base.Text));
    // The reply goes into the log and into the notice as one line, hence without control
    // characters and cut to 127 characters.
    const std::string reply = ReplaceControls(Engine.LastReply.Line, ' ').substr(0, LongestReplyLine);
    switch (delivery) {
    // Counted before it is marked, so Sent tells what the server took even when the mark could not
    // be stored.
    case Delivery::Accepted: ++Sent; return MarkSent(base, number);
    case Delivery::Refused: {
        // Trying again would only be refused again, every pass; the writer learns of it instead.
        Log.Write("!Message #%lu is refused by %s: %s", position, Cfg.MailServer, reply);
        // Copied first, because MarkSent reads the header into `base` again, and by then the
        // number may belong to another message.
        const MessageHeader refused = base.Header();
        MarkSent(base, number);
        return TellSender(base, area, refused, to.Name, reply);
    }
    case Delivery::PutOff:
        return Log.Write("!Message #%lu is put off by %s, and is tried again by the next pass: %s", position,
                         Cfg.MailServer, reply);
    case Delivery::BadAddress: return Log.Write("!Message #%lu is not sent: it has an invalid address", position);
    // ServerIsDown stays false here, so the next message is still tried; only Unreachable ends the
    // sending.
    case Delivery::BrokenOff: return Log.Write("!Connection lost to %s", Cfg.MailServer);
    case Delivery::Unreachable: ServerIsDown = true; return Log.Write("!Unable to reach %s", Cfg.MailServer);
    }
}

// Local mail gets its address from the user base. Other mail gets that of the node it came from,
// if the node uses its own, or else one derived from name and origin.
MailParty MailSender::SenderOf(const MessageHeader& message, SpecialArea area)
{
    const std::string name = message.From.Str();
    if (message.Local)
        return {name, AddressOfUser(name)};
    const NetAddress origin = ParseInOwnZone(Cfg.Addresses, message.FromAddress);
    TNodes node(Cfg.NodelistPath);
    if (!node.Read(origin) || !UsesOwnAddress(node))
        return {name, DerivedAddress(name, origin, Cfg.HostName)};
    const std::string address = node.EMailAddress.Str();
    // A netmail sent under a node's own address carries that address in place of the writer's name
    // too.
    return {area == SpecialArea::NetMail ? address : name, address};
}

std::string MailSender::AddressOfUser(std::string_view name)
{
    const bool known = Users.GetData(name);
    if (known && UsesOwnAddress(Users))
        return Users.EMailAddress.Str();
    return Format("%s@%s", known && !Users.MailBox.empty() ? Users.MailBox.View() : "anonymous", Cfg.HostName);
}

void MailSender::MarkSent(TMsgBase& base, uint32_t number)
{
    // Runs under the lock and on the header just read again, so it writes back the present state
    // with only Sent changed, not the state from before the wait for the server.
    const auto mark = [&] {
        base.Sent = true;
        return base.WriteHeader(number);
    };
    if (!ChangeIfStillThere(base, number, mark))
        Log.Write("|Unable to mark message #%lu as sent", base.UidToMsgn(number));
}

void MailSender::TellSender(TMsgBase& base, SpecialArea area, const MessageHeader& message, std::string_view receiver,
                            std::string_view reply)
{
    const bool isHere =
        area == SpecialArea::EMail || Cfg.Addresses.Contains(ParseInOwnZone(Cfg.Addresses, message.FromAddress));
    // A writer here is reached at the main address, any other at the address the message came
    // from. Its zone also picks the notice's sender: a writer in zone 2 hears from this system's
    // address for zone 2.
    const NetAddress writer = isHere ? Cfg.Addresses.Main() : ParseInOwnZone(Cfg.Addresses, message.FromAddress);
    MessageHeader notice{
        .To = message.From, .Subject = message.Subject, .Written = MDATE::Current(), .Arrived = MDATE::Current()};
    notice.From = GatewayName;
    notice.FromAddress = OwnAddressInZone(Cfg.Addresses, writer.Zone).Text();
    notice.ToAddress = writer.Text();
    notice.Local = notice.Private = true;
    // What is for this system goes nowhere, and must not pass for mail that the gateway is to send.
    notice.Sent = isHere;

    TextLines text;
    text.Add(Format("Your message to %s is returned: the mail server %s refused it with", receiver, Cfg.MailServer));
    text.Add("");
    text.Add(Format("    %s", reply));
    text.Add("");
    text.Add(OwnTearLine());
    if (!PostMessage(base, notice, AsNetMail(Cfg, text, notice)))
        Log.Write("!Unable to tell %s that message \"%s\" was refused", message.From, message.Subject);
}
