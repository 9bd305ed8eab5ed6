/*
 * Lays out a QWK packet through the work directory and maps returning replies to areas. Messages
 * go one after another into MESSAGES.DAT, while NextBlock tracks where the next header will land
 * for the index files. Conference numbers are positions in the caller's list of tags, both in
 * CONTROL.DAT and when replies come back.
 */
#include "bbs/offline/qwk.h"

#include "bbs/messages/reading.h"
#include "bbs/offline/qwk_format.h"
#include "bbs/offline/reply_store.h"
#include "records/config/config.h"
#include "records/support/format.h"
#include "records/support/text.h"
#include "records/users/user_base.h"

namespace {

constexpr char PersonalIndex[] = "PERSONAL.NDX";

std::string IndexOf(const PacketArea& area)
{
    return Format("%03d.NDX", area.Number);
}

} // namespace

void TQWK::AppendBlocks(std::string_view blocks)
{
    WorkDir.Append("MESSAGES.DAT", blocks);
    // Callers pass whole blocks only, or the count would drift from the file. The producer block
    // takes block 1, so the first message header is block 2.
    NextBlock += blocks.size() / QwkBlockSize;
}

void TQWK::BeginPacket()
{
    AppendBlocks(QwkProducerBlock());
    WorkDir.Append(PersonalIndex, {});
}

void TQWK::BeginArea(const PacketArea& area)
{
    WorkDir.Append(IndexOf(area), {});
}

void TQWK::PackMessage(const PacketArea& area, TMsgBase& message, uint32_t position)
{
    // The index entries must be written before AppendBlocks moves NextBlock past this message.
    WorkDir.Append(IndexOf(area), QwkIndexEntry(NextBlock));
    if (ReaderOf(User).IsReceiverOf(message))
        WorkDir.Append(PersonalIndex, QwkIndexEntry(NextBlock));
    AppendBlocks(QwkMessage(message, VisibleText(message), position, area.Number));
}

void TQWK::EndPacket()
{
    QwkControl control{Cfg.SystemName, Cfg.SysopName, Id, User.Name, MDATE::Current(), InPacket.Messages, {}};
    // Tags of vanished or closed areas are listed too; leaving them out would shift the numbers of
    // those behind them.
    for (const MSGTAG& tag : Tagged())
        control.Conferences.push_back(tag.Area.Str());
    WorkDir.Append("CONTROL.DAT", QwkControlFile(control));
    WorkDir.Append("DOOR.ID", QwkDoorIdFile());
}

void TQWK::FetchReply(TReplyStore& store)
{
    const std::vector<MSGTAG> conferences = Tagged();
    for (OfflineReply& reply : ParseQwkReplies(WorkDir.Take(Id + ".msg").value_or(""))) {
        // Conference 1 is index 0. A number of 0 wraps round to a huge index, which the range test
        // below turns into an empty key.
        const size_t index = LeadingNumber(reply.Forum) - 1;
        store.Store(index < conferences.size() ? conferences[index].Area.View() : "", std::move(reply));
    }
}
