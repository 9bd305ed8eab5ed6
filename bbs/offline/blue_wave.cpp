/*
 * Writes a packet as a set of files that refer to each other, and takes replies back in. The INF
 * file lists the areas that the caller may read, the dat file holds the texts, and the fti file
 * has a record for each message that points into the dat file. Each mix record points to the first
 * fti record of its area. These offsets are running totals, so areas and messages must be appended
 * strictly one after the other.
 */
#include "bbs/offline/blue_wave.h"

#include "bbs/messages/header_text.h"
#include "bbs/messages/reading.h"
#include "bbs/offline/reply_store.h"
#include "records/config/config.h"
#include "records/support/format.h"
#include "records/support/text.h"
#include "records/users/user_base.h"

namespace {

// Readers end their lines with CR, with LF or with both.
TextLines LinesOf(std::string_view text)
{
    TextLines lines;
    for (const std::string_view line : SplitLines(text)) {
        // The CR before an LF is trimmed first, or each line ending in CR LF would yield an empty
        // piece. Text with bare CRs arrives as one line and is split here.
        for (const std::string_view piece : SplitFields(TrimRight(line, "\r"), '\r'))
            lines.Add(piece);
    }
    return lines;
}

} // namespace

std::vector<PacketArea> TBlueWave::ReadableAreas() const
{
    std::vector<PacketArea> areas;
    TMsgData area(Cfg.SystemDirectory());
    uint16_t number = 1;
    // The number also rises for areas that the caller may not read: with the second of three
    // closed, the others are 1 and 3. The INF and mix files thus agree on it.
    for (bool more = area.First(); more; more = area.Next(), ++number) {
        if (area.ReadAccess().Admits(User))
            areas.push_back({number, area, {}});
    }
    return areas;
}

std::vector<PacketArea> TBlueWave::AreasToPack() const
{
    std::vector<PacketArea> areas;
    const std::vector<MSGTAG> tags = Tagged();
    // The result follows the order of the system's areas, not that of the tags, and a tag without
    // a readable area drops out.
    for (const PacketArea& area : ReadableAreas()) {
        for (const MSGTAG& tag : tags) {
            if (EqualsNoCase(tag.Area, area.Record.Key))
                areas.push_back({area.Number, area.Record, tag});
        }
    }
    return areas;
}

InfHeader TBlueWave::MakeInfHeader() const
{
    const NetAddress own = Cfg.Addresses.Main();
    InfHeader header;
    header.LoginName = User.Name.View();
    header.Alias = User.RealName.View();
    header.Zone = own.Zone;
    header.Net = own.Net;
    header.Node = own.Node;
    header.Point = own.Point;
    header.SysopName = Cfg.SysopName.View();
    header.SystemName = Cfg.SystemName.View();
    header.PacketId = Id;
    return header;
}

void TBlueWave::BeginPacket()
{
    std::string inf(AsBytes(MakeInfHeader()));
    for (const PacketArea& area : ReadableAreas()) {
        InfArea record;
        record.AreaNumber = Format("%u", area.Number);
        record.Key = area.Record.Key.View();
        record.Title = area.Record.Display.View();
        if (LastRead(User, area.Record.Key))
            record.Flags |= InfArea::Selected;
        inf += AsBytes(record);
    }
    WorkDir.Append(Id + ".INF", inf);
}

void TBlueWave::BeginArea(const PacketArea& area)
{
    Mix.AreaNumber = Format("%u", area.Number);
    // InPacket still counts just the earlier areas at this point. After 3 messages the offset is 3
    // * 186 = 558.
    Mix.FirstMessage = InPacket.Messages * sizeof(FtiRecord);
}

void TBlueWave::PackMessage(const PacketArea&, TMsgBase& message, uint32_t position)
{
    // The leading blank is part of the stored text, and so counts in TextLength and in the next
    // message's offset.
    const std::string text = " " + JoinText(VisibleText(message), "\r\n");
    const NetAddress own = Cfg.Addresses.Main();
    const MDATE& date = message.Written;

    FtiRecord record;
    record.From = message.From.View();
    record.To = message.To.View();
    record.Subject = message.Subject.View();
    // A date such as "31 Dec 1997 23:59:59" takes all 20 bytes and leaves no room for a
    // terminator.
    record.Date.AssignUnterminated(Format("%2d %.3s %2d %2d:%02d:%02d", date.Day, MonthOf(Language, date), date.Year,
                                          date.Hour, date.Minute, date.Second));
    record.Number = position;
    record.TextOffset = TextSize;
    record.TextLength = text.size();
    record.Zone = own.Zone;
    record.Net = own.Net;
    record.Node = own.Node;

    WorkDir.Append(Id + ".dat", text);
    WorkDir.Append(Id + ".fti", AsBytes(record));
    TextSize += text.size();
}

void TBlueWave::EndArea(const PacketArea&)
{
    Mix.Messages = InArea.Messages;
    Mix.Personal = InArea.Personal;
    WorkDir.Append(Id + ".mix", AsBytes(Mix));
}

void TBlueWave::FetchReply(TReplyStore& store)
{
    const std::string upl = WorkDir.Take(Id + ".UPL").value_or("");
    // A file of 900 bytes gives two replies, since 256 + 2 * 320 = 896, and the 4 bytes left over
    // are ignored. A missing or short file gives none.
    for (size_t at = UplHeaderSize; at + sizeof(UplRecord) <= upl.size(); at += sizeof(UplRecord)) {
        const auto record = FromBytes<UplRecord>(std::string_view(upl).substr(at));
        OfflineReply reply{.Forum = record.AreaKey.Str()};
        reply.Header.From = record.From.View();
        reply.Header.To = record.To.View();
        reply.Header.Subject = record.Subject.View();
        reply.Header.Written = MDATE::FromTime(record.Written);
        if (const auto text = WorkDir.Take(record.TextFile))
            reply.Text = LinesOf(*text);
        store.Store(record.AreaKey, std::move(reply));
    }
}
