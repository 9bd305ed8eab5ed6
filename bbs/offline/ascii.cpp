/*
 * Writes each area of a packet to a text file named after the area's number, so area 7 goes to
 * 007.TXT, and appends the messages in the order of the scan.
 */
#include "bbs/offline/ascii.h"

#include "bbs/messages/header_text.h"
#include "records/support/format.h"

namespace {

constexpr size_t RuleWidth = 46;

std::string FileOf(const PacketArea& area)
{
    return Format("%03d.TXT", area.Number);
}

} // namespace

void TAscii::BeginArea(const PacketArea& area)
{
    WorkDir.Append(FileOf(area), {});
}

void TAscii::PackMessage(const PacketArea& area, TMsgBase& message, uint32_t position)
{
    const MDATE& date = message.Written;
    std::string text = Format("\n%s\n", std::string(RuleWidth, '='));
    // The position is the message's place in the base, not in the packet, so it jumps wherever
    // messages were passed over.
    text += Format("    Msg. #%ld of %ld (%s)\n", position, message.Number(), area.Record.Display);
    text +=
        Format("   Date: %d %s %d %2d:%02d\n", date.Day, MonthOf(Language, date), date.Year, date.Hour, date.Minute);
    text += Format("   From: %s\n", message.From);
    if (!message.To.empty())
        text += Format("     To: %s\n", message.To);
    text += Format("Subject: %s\n%s\n", message.Subject, std::string(RuleWidth, '-'));
    WorkDir.Append(FileOf(area), text + JoinText(VisibleText(message), "\n"));
}
