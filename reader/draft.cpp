/*
 * Prepares a new message or a reply, supplies the text that its editing starts from, and posts the
 * result. Reply builds on New and then takes over fields of the message answered. The receiver's
 * name stays in To, apart from the header, until Store joins them; StartingText greets whoever To
 * names at that moment.
 */
#include "reader/draft.h"

#include "msgbase/internet/address_header.h"
#include "msgbase/own_lines.h"
#include "msgbase/text/address_lines.h"
#include "reader/area.h"
#include "records/config/config.h"
#include "records/support/format.h"
#include "records/support/text.h"

namespace {

constexpr int QuotedWidth = 72;

// The first line of a kind that can name the sender decides, even if it does not.
MessageHeader WithSender(MessageHeader header, const TextLines& text)
{
    const auto line = std::ranges::find_if(text, [](std::string_view candidate) {
        return candidate.starts_with(OriginPrefix) || IsKludge(candidate, "MSGID: ") || IsKludge(candidate, "From: ");
    });
    if (line == text.end())
        return header;

    // A MSGID without a FidoNet address falls through to GatewayKludges, which passes over it, so
    // the header keeps its stored sender.
    if (line->starts_with(OriginPrefix))
        SetSender(header, AddressInOrigin(*line));
    else if (const std::string_view address = AddressInMsgId(*line); !address.empty())
        SetSender(header, address);
    else
        GatewayKludges(header).Take(*line);
    return header;
}

// Empty for mail that did not come from the Internet.
std::string InternetSender(const TMsgBase& message)
{
    std::string name, address = message.FromAddress.Str();
    ParseAddress(KludgeValue(message.Text, "From: "), name, address);
    return IsInternetAddress(address) ? address : "";
}

// " JD> " for John Doe.
std::string QuotePrefix(std::string_view name)
{
    // An empty name leaves " > ".
    std::string prefix = " ";
    for (const std::string_view word : SplitWords(name, " "))
        prefix += word.front();
    return prefix + "> ";
}

TextLines Quoted(const TextLines& text, std::string_view author, Quoting quoting)
{
    const std::string prefix = QuotePrefix(author);
    TextLines quoted;
    for (const std::string& line : text) {
        if (quoting == Quoting::WithKludges || !IsControlLine(line))
            quoted.Add(prefix + line);
    }
    return quoted;
}

// Other tossers take the origin for the last line before the SEEN-BY lines that the scan puts behind the text.
TextLines EndingAtOrigin(const TextLines& text)
{
    // Steps back over blank lines only. "Hi", an origin line and two blank lines become the first
    // two lines; a text whose last words are not an origin line is returned whole, blank lines
    // included.
    auto end = text.end();
    while (end != text.begin() && Trim(*std::prev(end)).empty())
        --end;
    if (end == text.begin() || !std::prev(end)->starts_with(OriginPrefix))
        return text;
    TextLines kept;
    std::for_each(text.begin(), end, [&](const std::string& line) { kept.Add(line); });
    return kept;
}

} // namespace

Draft Draft::New(const TConfig& config, const ReaderArea& area)
{
    Draft draft{.To = "All"};
    draft.Header.Local = true;
    draft.Header.From = config.SysopName;
    draft.Header.FromAddress = area.Address;
    draft.Header.Written = draft.Header.Arrived = MDATE::Current();
    return draft;
}

std::optional<Draft> Draft::Reply(const TConfig& config, const ReaderArea& area, uint32_t number, Quoting quoting)
{
    // Unbroken, or a long origin line would lose its address.
    TMsgBase& base = *area.Msg;
    if (!base.Read(number, WholeLines))
        return std::nullopt;
    // A copy, because the second Read below replaces what the base holds of the message.
    const MessageHeader answered = WithSender(base.Header(), base.Text);

    Draft draft = New(config, area);
    draft.Header.Subject = answered.Subject;
    draft.Header.Private = answered.Private;
    draft.Header.ReplyTo = answered.ReplyTo;
    // The gateway knows its mail by the address in the receiver's name.
    draft.To = area.Special == SpecialArea::EMail ? InternetSender(base) : "";
    if (draft.To.empty()) {
        draft.To = answered.From.Str();
        draft.Header.ToAddress = answered.FromAddress;
    }
    // Read again at a width that leaves room for the prefix: 72 characters behind " JD> " make 77.
    // If this fails, the reply goes on without a quotation.
    if (quoting != Quoting::None && base.Read(number, QuotedWidth))
        draft.Quotation = Quoted(base.Text, answered.From, quoting);
    return draft;
}

TextLines Draft::StartingText(const TConfig& config, const ReaderArea& area) const
{
    std::string_view receiver = To;
    const std::string_view firstName = NextWord(receiver, " ");

    TextLines text = Quotation;
    // Put in front from the bottom up: first the blank line, then the greeting above it. For "John
    // Doe" the text opens with "Hello, John!", a blank line and the quotation.
    PrependLine(text, "");
    PrependLine(text, firstName.empty() ? "Hello!" : Format("Hello, %s!", firstName));
    text.Add(" ");
    text.Add(OwnTearLine());
    // Only an area with an echo tag gets an origin line; Store uses the same tag to tell echo
    // mail.
    if (!area.EchoTag.empty())
        text.Add(OriginLineOf(config.SystemName, area.Address));
    return text;
}

bool Draft::Store(const TConfig& config, const ReaderArea& area, const TextLines& text) const
{
    // The draft itself stays unchanged, so a failed Store leaves it as it was.
    MessageHeader header = Header;
    header.To = To;
    const bool forInternet = area.Special == SpecialArea::EMail && IsInternetAddress(To);
    const TextLines lines = forInternet ? AsInternetMail(To, header, text) : EndingAtOrigin(text);
    // Without a value the message is posted as plain mail of the base, as in the special areas,
    // whatever their tag.
    const std::optional<EchoMailArea> echo = area.Special || area.EchoTag.empty()
                                                 ? std::nullopt
                                                 : std::optional(EchoMailArea{config.SystemDirectory(), area.EchoTag});
    return PostMessage(*area.Msg, header, lines, echo).has_value();
}
