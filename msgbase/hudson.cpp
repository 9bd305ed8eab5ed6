/*
 * Serves one board of a base whose files are kept in step: a message has the same record number in
 * the index, the headers and the receiver names, and its header says which blocks of the text file
 * it takes. Load reads the counters and the index and fills Table, whose entries carry that record
 * number as Place. LoadHeader sets MsgHdr, which LoadText needs to find the text. Append writes
 * the text first and the counters last. CopyLive writes the live messages of all boards anew, with
 * the numbers that NumbersAfterPack foretells.
 */
#include "msgbase/hudson.h"

#include "msgbase/formats/packed_bases.h"
#include "msgbase/storage/file_window.h"
#include "records/support/record_file.h"

namespace {

// The order must match FileNames, as these values index Files and the copies that CopyLive fills
// as well.
enum { Idx, Hdr, ToIdx, Txt, Info };
constexpr BaseFileName FileNames[] = {{"msgidx.bbs", "msgidx.new"},
                                      {"msghdr.bbs", "msghdr.new"},
                                      {"msgtoidx.bbs", "msgtoidx.new"},
                                      {"msgtxt.bbs", "msgtxt.new"},
                                      {"msginfo.bbs", "msginfo.new"}};

constexpr uint64_t BlockSize = sizeof(HudsonBlock);

// Block numbers and block counts are held in 16 bits. The end may be 65536, one past the last
// block: one block at 65535 fits, two do not.
bool FitsInBlocks(uint64_t start, uint64_t length)
{
    return start / BlockSize <= UINT16_MAX && length / BlockSize <= UINT16_MAX &&
           (start + length) / BlockSize <= UINT16_MAX + 1;
}

} // namespace

bool HUDSON::Open(std::string_view directory, unsigned board, AreaKind kind)
{
    Close();
    // The count belongs to the base that was open before; kept, it would let records of the new
    // one go unchecked.
    CheckedRecords = 0;
    Board = static_cast<uint8_t>(board);
    Kind = kind;
    Files.IsWhole = IsWholeHudsonBase;
    return board >= 1 && board <= HudsonBoards && OpenFiles(JoinPath(directory, ""), FileNames);
}

bool HUDSON::Load()
{
    const auto info = Files[Info].ReadAt(0, sizeof(HudsonInfo));
    const auto index = Files[Idx].ReadAll();
    if (!info || !index)
        return false;
    StoredInfo = FromBytes<HudsonInfo>(*info);
    MsgIdx = ParseRecords<HudsonIndexEntry>(*index);
    // The marks come from the file, since the index no longer shows the numbers of erased
    // messages. The counts are made again from the index below, for all boards.
    MsgInfo = {.LowMsg = StoredInfo.LowMsg, .HighMsg = StoredInfo.HighMsg};

    std::vector<Entry> entries;
    for (uint32_t record = 0; record < MsgIdx.size(); ++record) {
        const HudsonIndexEntry& slot = MsgIdx[record];
        if (slot.IsLive())
            MsgInfo.Count(slot.Number, slot.Board);
        if (slot.IsLive() && slot.Board == Board && slot.Number != 0)
            entries.push_back({slot.Number, record});
    }
    Table.Assign(std::move(entries));
    return HoldsItsMessages();
}

// A message goes to the files before its index entry, so an entry without its header and its text means
// damage. Such a base could not be listed, nor would what is added to it. Messages are checked once, as they
// come, so that a base that is loaded again and again is not read whole each time.
bool HUDSON::HoldsItsMessages()
{
    // An index shorter than what was checked is not the one seen before, as after a pack, so
    // checking starts over.
    if (CheckedRecords > MsgIdx.size())
        CheckedRecords = 0;
    const uint64_t first = CheckedRecords;
    const auto headers =
        Files[Hdr].ReadAt(first * sizeof(HudsonHeader), (MsgIdx.size() - first) * sizeof(HudsonHeader));
    if (!headers)
        return false;
    const uint64_t textBlocks = (Files[Txt].Size() + BlockSize - 1) / BlockSize;
    for (uint64_t record = first; record < MsgIdx.size(); ++record) {
        const HudsonIndexEntry& slot = MsgIdx[record];
        if (!slot.IsLive() || slot.Number == 0)
            continue;
        const uint64_t offset = (record - first) * sizeof(HudsonHeader);
        if (offset + sizeof(HudsonHeader) > headers->size())
            return false;
        const auto header = FromBytes<HudsonHeader>(std::string_view(*headers).substr(offset));
        if (header.MsgNum != slot.Number || uint64_t{header.StartBlock} + header.NumBlocks > textBlocks)
            return false;
    }
    CheckedRecords = MsgIdx.size();
    return true;
}

bool HUDSON::Unchanged()
{
    const auto info = Files[Info].ReadAt(0, sizeof(HudsonInfo));
    // StoredInfo is compared, not MsgInfo: the recounted figures may differ from the file's, and
    // the base would then look changed at each call.
    return info && AsBytes(FromBytes<HudsonInfo>(*info)) == AsBytes(StoredInfo) &&
           Files[Idx].Size() / sizeof(HudsonIndexEntry) == MsgIdx.size();
}

bool HUDSON::StoreInfo(const HudsonInfo& info)
{
    if (!Files[Info].WriteAt(0, AsBytes(info)))
        return false;
    MsgInfo = StoredInfo = info;
    return true;
}

uint32_t HUDSON::MsgnToUid(uint32_t position)
{
    const uint32_t number = SharedBase::MsgnToUid(position);
    return number != 0 ? number : position;
}

uint32_t HUDSON::UidToMsgn(uint32_t number)
{
    const uint32_t position = SharedBase::UidToMsgn(number);
    return position != 0 ? position : number;
}

std::optional<std::string> HUDSON::TextOf(const HudsonHeader& header, uint16_t blocks)
{
    const auto stored = Files[Txt].ReadAt(header.StartBlock * BlockSize, blocks * BlockSize);
    return stored ? std::optional(FromHudsonBlocks(*stored)) : std::nullopt;
}

// The kludges that complete the addresses stand first, so one block of the text is enough to find them.
bool HUDSON::LoadHeader(const Entry& entry)
{
    const auto header = Files[Hdr].ReadRecordAt<HudsonHeader>(entry.Place * sizeof(HudsonHeader));
    const auto start = header ? TextOf(*header, std::min<uint16_t>(header->NumBlocks, 1)) : std::nullopt;
    if (!start)
        return false;
    MsgHdr = *header;
    MsgHdr.CopyTo(*this);
    TextLines wholeLines;
    // One block may end inside a line, so what follows the last carriage return is dropped: "A\rB"
    // gives "A\r". With no return at all, npos + 1 wraps to 0 and nothing is left.
    SplitText(std::string_view(*start).substr(0, start->rfind('\r') + 1), WholeLines, wholeLines);
    CompleteFromKludges(*this, MsgHdr.Route(), wholeLines);
    return true;
}

bool HUDSON::LoadText(TextLines& lines, int width)
{
    lines.Clear();
    // Works on MsgHdr, so LoadHeader must have run for the same message.
    const auto text = TextOf(MsgHdr, MsgHdr.NumBlocks);
    if (!text)
        return false;
    SplitText(*text, width, lines);
    CompleteFromKludges(*this, MsgHdr.Route(), lines);
    return true;
}

bool HUDSON::StoreHeader(const Entry& entry)
{
    const uint64_t offset = entry.Place * sizeof(HudsonHeader);
    // Read again from the file, as MsgHdr may belong to another message.
    auto header = Files[Hdr].ReadRecordAt<HudsonHeader>(offset);
    if (!header)
        return false;
    header->SetFlags(*this);
    return Files[Hdr].WriteAt(offset, AsBytes(*header));
}

bool HUDSON::Erase(const Entry& entry)
{
    // Header and text stay in their files until a pack. The slot is overwritten, not removed, so
    // the records behind it keep their places.
    const HudsonIndexEntry deleted{.Board = Board};
    HudsonInfo info = MsgInfo;
    info.Uncount(Board);
    if (!Files[Idx].WriteAt(entry.Place * sizeof(deleted), AsBytes(deleted)) || !StoreInfo(info))
        return false;
    MsgIdx[entry.Place] = deleted;
    return true;
}

bool HUDSON::Append(const TextLines& lines)
{
    const TextLines addressLines = Kind == AreaKind::NetMail ? MissingAddressLines(*this, lines) : TextLines();
    // The address lines go first because LoadHeader looks for them in the first block only.
    const std::string blocks = ToHudsonBlocks(JoinText(addressLines, "\r\n") + JoinText(lines, "\r\n"));
    // Text must begin on a block boundary, so a last block that was cut short is passed over, not
    // continued.
    uint64_t textEnd = (Files[Txt].Size() + BlockSize - 1) / BlockSize * BlockSize;
    if (MsgInfo.HighMsg + 1 >= HudsonIndexEntry::Deleted || !FitsInBlocks(textEnd, blocks.size()))
        return false;

    HudsonHeader header = HudsonHeader::From(*this);
    header.MsgNum = MsgInfo.HighMsg + 1;
    header.Board = Board;
    header.StartBlock = textEnd / BlockSize;
    header.NumBlocks = blocks.size() / BlockSize;
    HudsonInfo info = MsgInfo;
    info.Count(header.MsgNum, Board);

    // Headers that a crash left without index entries get deleted ones, which keeps the files in step.
    const size_t record = std::max<size_t>(MsgIdx.size(), Files[Hdr].Size() / sizeof(header));
    // With 10 index entries and 12 headers, record is 12: two filler entries go in at 10 and 11,
    // and the new one lands at 12.
    std::vector<HudsonIndexEntry> slots(record - MsgIdx.size());
    slots.push_back({header.MsgNum, Board});

    uint64_t receiverEnd = record * sizeof(HudsonReceiver), headerEnd = record * sizeof(header);
    uint64_t indexEnd = MsgIdx.size() * sizeof(HudsonIndexEntry);
    Appends appends;
    // The index follows the data it leads to, and a failure at any step returns before Keep and
    // before the tables in memory change.
    if (!appends.Write(Files[Txt], textEnd, blocks) ||
        !appends.Write(Files[ToIdx], receiverEnd, AsBytes(header.WhoTo)) ||
        !appends.Write(Files[Hdr], headerEnd, AsBytes(header)) ||
        !appends.Write(Files[Idx], indexEnd, JoinRecords(slots)) || !StoreInfo(info))
        return false;
    appends.Keep();
    MsgIdx.insert(MsgIdx.end(), slots.begin(), slots.end());
    Table.Append({header.MsgNum, static_cast<uint32_t>(record)});
    return true;
}

// A message's position in this table is its number after a pack.
NumberTable HUDSON::AllBoards() const
{
    std::vector<Entry> entries;
    for (uint32_t record = 0; record < MsgIdx.size(); ++record) {
        if (MsgIdx[record].IsLive() && MsgIdx[record].Number != 0)
            entries.push_back({MsgIdx[record].Number, record});
    }
    NumberTable table;
    table.Assign(std::move(entries));
    return table;
}

NumberMap HUDSON::NumbersAfterPack()
{
    // With 3, 7 and 9 live, 9 becomes 3, and 8, which is gone, becomes 2. The function owns its
    // table, so it still knows the old numbers after the pack.
    return [all = AllBoards()](uint32_t number) { return std::min(all.CountUpTo(number), number); };
}

bool HUDSON::CopyLive(std::vector<PackedFile>& copies)
{
    const NumberTable all = AllBoards();
    FileWindow headers(Files[Hdr]), receivers(Files[ToIdx]), texts(Files[Txt]);
    HudsonInfo info;
    for (const Entry& entry : all.All()) {
        auto header = headers.RecordAt<HudsonHeader>(entry.Place * sizeof(HudsonHeader));
        if (!header)
            return false;
        std::string blocks(texts.Bytes(header->StartBlock * BlockSize, header->NumBlocks * BlockSize));
        // A text cut short by the end of the file is filled up with zero bytes, so that the next
        // one starts on a block boundary.
        blocks.resize((blocks.size() + BlockSize - 1) / BlockSize * BlockSize);
        if (info.HighMsg + 1 >= HudsonIndexEntry::Deleted || !FitsInBlocks(copies[Txt].Size(), blocks.size()))
            return false;

        const HudsonIndexEntry slot{static_cast<uint16_t>(info.HighMsg + 1), MsgIdx[entry.Place].Board};
        header->MsgNum = slot.Number;
        // Links still hold old numbers; the position in the table of all boards is the number that
        // the target gets here.
        header->PrevReply = all.PositionOf(header->PrevReply);
        header->NextReply = all.PositionOf(header->NextReply);
        header->StartBlock = copies[Txt].Size() / BlockSize;
        header->NumBlocks = blocks.size() / BlockSize;
        const auto receiver = receivers.RecordAt<HudsonReceiver>(entry.Place * sizeof(HudsonReceiver));
        copies[Idx].Append(AsBytes(slot));
        copies[Hdr].Append(AsBytes(*header));
        copies[ToIdx].Append(AsBytes(receiver.value_or(header->WhoTo)));
        copies[Txt].Append(blocks);
        info.Count(slot.Number, slot.Board);
    }
    copies[Info].Append(AsBytes(info));
    return !receivers.Failed() && !texts.Failed();
}
