#include "bbs/editors/mail_editor.h"

#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "msgbase/internet/address_header.h"
#include "msgbase/open_base.h"
#include "msgbase/own_lines.h"
#include "records/config/config.h"
#include "records/nodes/nodes.h"
#include "records/support/log.h"
#include "records/users/user_base.h"

namespace {

constexpr int QuotedWidth = 68;
constexpr size_t MaxAddressLength = 63;
constexpr size_t npos = std::string::npos;

// In the order of MailKind.
const CodedText Destinations[] = {
    "on " IN_LIGHT_MAGENTA "this " IN_LIGHT_RED "system.\n\n",
    "on another " IN_LIGHT_MAGENTA "FidoNet " IN_LIGHT_RED "BBS.\n\n",
    "on another " IN_LIGHT_MAGENTA "Internet " IN_LIGHT_RED "site.\n\n",
};

// With the zone and net of the main address, where it has none.
NetAddress Completed(const TConfig& config, std::string_view text)
{
    NetAddress address = ParseAddress(text);
    const NetAddress main = config.Addresses.Main();
    address.Zone = address.Zone != 0 ? address.Zone : main.Zone;
    address.Net = address.Net != 0 ? address.Net : main.Net;
    return address;
}

// "john o'neil-smith" becomes "John O'neil-Smith".
std::string NormalName(std::string_view name)
{
    std::string normal;
    for (const char c : name) {
        const bool beginsWord = normal.empty() || std::string_view(" -.").find(normal.back()) != npos;
        normal += beginsWord ? ToUpper(c) : ToLower(c);
    }
    return normal;
}

} // namespace

bool IsThisSystem(const TConfig& config, std::string_view address)
{
    return ParseAddress(address) == NetAddress() || config.Addresses.Contains(Completed(config, address));
}

std::unique_ptr<TMsgBase> OpenEMailBase(const BbsContext& context)
{
    std::unique_ptr<TMsgBase> base = OpenMsgBase(context.Cfg, SpecialArea::EMail);
    if (!StoresMessages(context.Cfg.EMailStorage))
        context.Log.Write("!Invalid e-mail storage type");
    else if (!base)
        context.Log.Write("!Can't open the e-mail base");
    return base;
}

TMailEditor::TMailEditor(const BbsContext& context) : TLetterEditor(context, "E-Mail", {})
{
    if (const std::string own = OwnAddressText(Cfg); !own.empty())
        Address = own;
}

bool TMailEditor::Write(MailKind kind)
{
    Kind = kind;
    PrintNotice();
    if (!To.empty())
        PrintField("To", To);
    const bool addressed = (!To.empty() || InputTo()) && (Kind != MailKind::FidoNet || InputAddress());
    if (addressed && !Subject.empty())
        PrintField("Subject", Subject);
    else if (addressed)
        InputSubject();
    AskPrivate();

    if (!addressed)
        PrintAborted();
    return addressed && Compose();
}

bool TMailEditor::Reply(TMsgBase& base, uint32_t number, OriginLine origin)
{
    const std::optional<Source> source = ReadSource(base, number, QuotedWidth, origin);
    if (!source)
        return false;
    AddressReply(*source);
    Subject = source->Header.Subject;
    OfferForQuoting(source->Text, Initials() + ">");

    PrintNotice();
    PrintField("To", ToAddress.empty() ? To : Format("%s (%s)", To, ToAddress));
    PrintField("Subject", Subject);
    AskPrivate();
    return Compose();
}

void TMailEditor::AddressReply(const Source& source)
{
    const std::string_view sender = source.Header.FromAddress;
    if (IsInternetAddress(sender)) {
        // The kludge has all of an address that is too long for a header.
        std::string name, whole;
        ParseAddress(source.Sender, name, whole);
        Kind = MailKind::Internet;
        To = whole.starts_with(sender) ? whole : sender;
        ToAddress = OwnAddressText(Cfg);
        return;
    }

    To = source.Header.From;
    ToAddress = ParseAddress(sender) != NetAddress() ? sender : "";
    Kind = IsThisSystem(Cfg, sender) ? MailKind::Local : MailKind::FidoNet;
}

void TMailEditor::PrintNotice()
{
    Embedded.BufferedPrintf("\n" IN_LIGHT_RED "You are entering a message into an " IN_LIGHT_MAGENTA
                            "E-MAIL " IN_LIGHT_RED "area to someone\n%s",
                            Destinations[static_cast<size_t>(Kind)]);
    PrintField("From", From);
}

bool TMailEditor::InputTo()
{
    for (;;) {
        To = AskField("To", MaxNameLength, Kind == MailKind::Local ? unsigned{InputCapitalize} : 0);
        if (To.empty() || Embedded.AbortSession())
            return false;
        const CodedText objection = ObjectionToReceiver();
        if (objection.empty())
            return true;
        Embedded.BufferedPrintf(CodedText(IN_LIGHT_RED) + objection + "\n", To);
    }
}

// A template that may take the name, or nothing for a good one.
CodedText TMailEditor::ObjectionToReceiver() const
{
    if (Kind == MailKind::Internet && To.find('@') == npos)
        return "Please write the destination Internet address in the form user@host.domain.";
    if (Kind == MailKind::Local && !TUser(Cfg.InSystemDirectory(Cfg.UsersFile)).GetData(To, TUser::Names::LoginOrReal))
        return "The user %s doesn't exists on this system.";
    if (Kind != MailKind::Internet && To.find_first_of(":/") != npos)
        return "Please write the destination user name.";
    return {};
}

bool TMailEditor::InputAddress()
{
    do {
        if (!ToAddress.empty())
            Embedded.BufferedPrintf("\n");
        Embedded.BufferedPrintf(IN_YELLOW "Enter destination address ([zone:]net/node[.point]).\n");
        ToAddress = AskField("Address", MaxAddressLength);
    } while (!ToAddress.empty() && !ConfirmAddress());
    return !ToAddress.empty();
}

bool TMailEditor::ConfirmAddress()
{
    TNodes node(Cfg.InSystemDirectory(Cfg.NodelistPath));
    const bool listed = node.Read(Completed(Cfg, ToAddress), NodeLookup::WithNodelist);
    if (listed) {
        Embedded.BufferedPrintf(IN_WHITE "%s, %s (%s)\nIs this correct", node.Address, node.SystemName, node.Location);
    } else {
        Embedded.BufferedPrintf(IN_LIGHT_RED "The node %s was not found in the nodelist on this system\n"
                                             "Do you want to write the message anyway",
                                ToAddress);
    }
    return Embedded.GetAnswer(listed ? Answer::Yes : Answer::No) == Answer::Yes;
}

void TMailEditor::InputSubject()
{
    if (!Subject.empty())
        Embedded.BufferedPrintf("\n");
    Subject = AskField("Subject", MaxSubjectLength);
}

void TMailEditor::AskPrivate()
{
    Private = Embedded.Ask("\n" IN_WHITE "Private", Answer::Yes) == Answer::Yes;
}

uint32_t TMailEditor::NextPosition()
{
    const std::unique_ptr<TMsgBase> base = OpenEMailBase(*this);
    return (base ? base->Number() : 0) + 1;
}

// Names the receiver in the header, and returns the text with the lines that get it there.
TextLines TMailEditor::AddressedText(MessageHeader& header) const
{
    if (Kind == MailKind::Internet)
        return AsInternetMail(To, header, Text);

    header.To = NormalName(To);
    if (Kind == MailKind::Local || Cfg.Addresses.Entries().empty())
        return Text;
    const NetAddress destination = Completed(Cfg, ToAddress);
    header.ToAddress = destination.Text();
    header.FromAddress = OwnAddressText(Cfg, destination.Zone);
    return AsNetMail(Cfg, Text, header);
}

void TMailEditor::Save()
{
    MessageHeader header = NewHeader();
    header.Private = Private;
    const TextLines lines = AddressedText(header);
    const auto storeIn = [&](const std::unique_ptr<TMsgBase>& base) {
        return base ? PostMessage(*base, header, lines) : std::nullopt;
    };

    const std::optional<uint32_t> number = storeIn(OpenEMailBase(*this));
    if (!number)
        return ReportNotStored("the e-mail base");
    if (Kind == MailKind::FidoNet && !storeIn(OpenMsgBase(Cfg, SpecialArea::NetMail)))
        return ReportNotStored("the netmail base");
    Log.Write(":Written e-mail message #%lu", *number);
    Embedded.Printf("\n" IN_YELLOW "<<< CONFIRMED: E-MAIL MESSAGE #%ld WRITTEN TO DISK >>>\n" LINGER, *number);
}
