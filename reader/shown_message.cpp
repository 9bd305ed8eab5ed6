/*
 * Keeps a copy of one message, with its header completed from its text, and shows, scrolls or
 * exports it. The constructor does all the reading from the base; afterwards the scrolling methods
 * just move Top, which Display uses to choose the rows. Position stays 0 when no message was read,
 * and Display then leaves out the dates.
 */
#include "reader/shown_message.h"

#include "msgbase/text/address_lines.h"
#include "reader/screen.h"
#include "records/support/format.h"

namespace {

constexpr size_t PageLength = TextArea.Height();
constexpr size_t QuoteMarkReach = 7;
constexpr size_t RuleLength = 79;
constexpr size_t npos = std::string::npos;

TextAttribute ColourOf(std::string_view line)
{
    // The tear line has to be exactly three dashes or have a blank after them, so a row of dashes
    // is ordinary text.
    if (line == "---" || line.starts_with("--- ") || line.starts_with(OriginPrefix))
        return TextColour::Signature;
    // The mark must be among the first seven characters: " AB> yes" is a quotation, "the result >
    // 5" is not. A line without the mark gives npos, which is far beyond the reach.
    if (line.find('>') < QuoteMarkReach)
        return TextColour::Quote;
    return IsControlLine(line) ? TextColour::Control : TextColour::Plain;
}

std::string Rule(std::string_view title = {})
{
    std::string rule(RuleLength, CharactersOf(BoxType::Single).Top);
    // The title replaces as many characters as it has, from the second on, so a rule with a short
    // title is still 79 long.
    return rule.replace(1, title.size(), title) + '\n';
}

std::string ExportedParty(std::string_view label, std::string_view name, std::string_view address, const MDATE& date)
{
    return Format("%8s: %-30.30s %-16.16s %s\n", label, name, address, DateText(date));
}

} // namespace

MessageHeader ShownHeader(MessageHeader header, const TextLines& text)
{
    GatewayKludges gateway(header);
    bool originGoesOn = false; // a long origin line is broken in front of its address
    for (const std::string_view line : text) {
        // The line after a broken origin line is tried for the address just once, as the flag is
        // cleared whatever it yields.
        if (originGoesOn) {
            SetSender(header, AddressInOrigin(line));
            originGoesOn = false;
        } else if (line.starts_with(OriginPrefix)) {
            SetSender(header, AddressInOrigin(line));
            // An address without any of these characters is taken as incomplete, so the search
            // goes on in the next line.
            originGoesOn = header.FromAddress.View().find_first_of("@:/") == npos;
        } else if (const std::string_view address = AddressInMsgId(line); !address.empty()) {
            SetSender(header, address);
        } else {
            gateway.Take(line);
        }
    }
    return header;
}

TShownMessage::TShownMessage(TMsgBase& base, uint32_t number, bool showKludges) : Total(base.Number())
{
    // On failure the lines are empty and Position is 0, while Total already holds the count of the
    // base.
    if (!base.Read(number, TextArea.Width()))
        return;
    // The header is completed from the whole text before kludges are filtered out, so hiding them
    // doesn't change the names and addresses shown.
    Header = ShownHeader(base.Header(), base.Text);
    std::ranges::copy_if(base.Text, std::back_inserter(Lines),
                         [&](const std::string& line) { return showKludges || !IsControlLine(line); });
    Position = base.UidToMsgn(number);
    // Display subtracts Position from Total, and both are unsigned. If 40 were counted and this is
    // the 41st, it shows 0 left and not a huge number.
    Total = std::max(Total, Position); // a toss may be adding to the base
}

void TShownMessage::Display(std::string_view operatorName) const
{
    DisplayHeader({.Count = Format("%lu of %lu (%lu left)", Position, Total, Total - Position),
                   .Header = Header,
                   .Dated = Position != 0,
                   .HighlightedName = operatorName});
    for (size_t row = 0; row < PageLength; ++row) {
        const std::string_view line = Top + row < Lines.size() ? Lines[Top + row] : std::string_view();
        DisplayTextRow(static_cast<int>(row), ColourOf(line), line);
    }
}

void TShownMessage::PageUp()
{
    ScrollUp(PageLength);
}

void TShownMessage::PageDown()
{
    ScrollDown(PageLength);
}

void TShownMessage::End()
{
    // With pages of 17 lines, a text of 40 gets a Top of 23, and one of 10 stays at 0.
    Top = Lines.size() - std::min(Lines.size(), PageLength);
}

void TShownMessage::ScrollUp(size_t lines)
{
    Top -= std::min(Top, lines);
}

void TShownMessage::ScrollDown(size_t lines)
{
    // A step is taken whole if any line is hidden below. With pages of 17, a text of 20 moves from
    // 0 to 17 and shows its last three lines above blank rows.
    if (Top + PageLength < Lines.size())
        Top += lines;
}

std::string TShownMessage::Exported(std::string_view areaKey) const
{
    std::string entry = Rule(Format(" %s ", areaKey));
    entry += Format("     Msg: %lu of %lu\n", Position, Total);
    entry += ExportedParty("From", Header.From, Header.FromAddress, Header.Written);
    entry += ExportedParty("To", Header.To, Header.ToAddress, Header.Arrived);
    entry += Format(" Subject: %.69s\n", Header.Subject);
    entry += Rule();
    // Lines holds what the screen shows, so kludges are exported only while they are switched on.
    // Their first character is written as '@'.
    for (const std::string& line : Lines)
        entry += (IsKludge(line) ? '@' + line.substr(1) : line) + '\n';
    return entry + '\n';
}
