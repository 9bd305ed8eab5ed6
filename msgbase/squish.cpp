#include "msgbase/squish.h"

#include "msgbase/storage/file_window.h"
#include "records/support/record_file.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

enum { Sqi, Sqd };
constexpr BaseFileName FileNames[] = {{".sqi", "._qi"}, {".sqd", "._qd"}};
constexpr uint32_t FirstFrame = sizeof(SquishBaseHeader);

} // namespace

bool SQUISH::Open(std::string_view prefix)
{
    const std::string path = AdjustPath(prefix);
    if (!OpenFiles(path, FileNames, LockKind::WithFirstByte))
        return false;
    // The name is there for other programs, so the base can do without it.
    if (const FixedString<80> name(path); BaseHdr.Name != name) {
        Change([&] {
            SquishBaseHeader header = BaseHdr;
            header.Name = name;
            return StoreBaseHeader(header);
        });
    }
    return true;
}

bool SQUISH::LoadBaseHeader()
{
    if (Files[Sqd].Size() < sizeof(SquishBaseHeader)) {
        const SquishBaseHeader fresh{.Length = sizeof(SquishBaseHeader),
                                     .NextNumber = 1,
                                     .EndOfData = FirstFrame,
                                     .FrameHeaderLength = sizeof(SquishFrame)};
        if (Files[Sqi].Size() != 0 || !Files[Sqd].AppendAt(0, AsBytes(fresh)))
            return false;
    }
    BaseHdr = Files[Sqd].ReadRecordAt<SquishBaseHeader>(0).value_or(SquishBaseHeader());
    return BaseHdr.Length == sizeof(SquishBaseHeader);
}

bool SQUISH::Load()
{
    if (!LoadBaseHeader())
        return false;
    const auto index = Files[Sqi].ReadAt(0, uint64_t{BaseHdr.Count} * sizeof(SquishIndexEntry));
    // A base that has lost its index would pass for empty, and the next pack would make it so.
    if (!index || (index->empty() && BaseHdr.Count != 0 && BaseHdr.LastFrame != 0))
        return false;
    Index = ParseRecords<SquishIndexEntry>(*index);
    DataEnd = Files[Sqd].Size();
    // Frames go to the file before the index and the header name them, so a base that names more than the
    // file holds has been damaged. Its messages could not be read, nor would those added to it.
    if (BaseHdr.EndOfData > DataEnd)
        return false;
    // A closed-up index is in place before the header counts it anew, and other programs read as many entries
    // as it counts.
    if (Index.size() < BaseHdr.Count) {
        SquishBaseHeader header = BaseHdr;
        header.Count = header.HighMessage = Index.size();
        std::ignore = StoreBaseHeader(header);
    }
    return FillTable();
}

bool SQUISH::FillTable()
{
    std::vector<Entry> entries;
    for (uint32_t slot = 0; slot < Index.size(); ++slot) {
        if (!Index[slot].IsUsed())
            continue;
        if (Index[slot].Offset < FirstFrame || Index[slot].Offset + sizeof(Head) > DataEnd)
            return false;
        entries.push_back({Index[slot].Number, slot});
    }
    Table.Assign(std::move(entries));
    return true;
}

bool SQUISH::Unchanged()
{
    const auto header = Files[Sqd].ReadRecordAt<SquishBaseHeader>(0);
    return header && AsBytes(*header) == AsBytes(BaseHdr);
}

bool SQUISH::StoreBaseHeader(const SquishBaseHeader& header)
{
    if (!Files[Sqd].WriteAt(0, AsBytes(header)))
        return false;
    BaseHdr = header;
    return true;
}

bool SQUISH::GetHWM(uint32_t& mark)
{
    const bool known = Refresh();
    mark = known ? BaseHdr.HighWaterMark.Value() : 0;
    // No number is given twice, so a mark that stands above the highest message only because the newest
    // were deleted means that one. Above every number given, it is wrong, and the caller is to say so.
    if (mark < BaseHdr.NextNumber)
        mark = std::min(mark, Highest());
    return known;
}

bool SQUISH::SetHWM(uint32_t mark)
{
    return Change([&] {
        if (!WriteOut())
            return false;
        SquishBaseHeader header = BaseHdr;
        header.HighWaterMark = mark;
        return StoreBaseHeader(header);
    });
}

std::optional<SQUISH::Head> SQUISH::HeadOf(const Entry& entry)
{
    const auto head = Files[Sqd].ReadRecordAt<Head>(Index[entry.Place].Offset);
    return head && head->Frame.HoldsMessage() ? head : std::nullopt;
}

bool SQUISH::LoadHeader(const Entry& entry)
{
    const auto head = HeadOf(entry);
    if (!head)
        return false;
    FrameHdr = head->Frame;
    ControlsOffset = Index[entry.Place].Offset + sizeof(Head);
    head->Message.CopyTo(*this);
    return true;
}

bool SQUISH::LoadText(TextLines& lines, int width)
{
    lines.Clear();
    if (FrameHdr.MessageLength < sizeof(SquishMessageHeader))
        return false;
    const auto stored = Files[Sqd].ReadAt(ControlsOffset, FrameHdr.MessageLength - sizeof(SquishMessageHeader));
    if (!stored)
        return false;
    const std::string_view body = *stored, controls = body.substr(0, FrameHdr.ControlLength);
    SplitSquishControls(controls, lines);
    SplitText(body.substr(controls.size()), width, lines);
    return true;
}

bool SQUISH::StoreHeader(const Entry& entry)
{
    auto head = HeadOf(entry);
    if (!head)
        return false;
    head->Message.Update(*this);
    return Files[Sqd].WriteAt(Index[entry.Place].Offset, AsBytes(*head));
}

// The format keeps the first nine replies to a message; a reader finds the others through the message they answer.
bool SQUISH::WriteLinks(uint32_t number, const ThreadLinks& links)
{
    return ChangeStored(
        number, [&](const Entry& entry) { return HeadOf(entry); },
        [&](Head& head) {
            head.Message.ReplyTo = links.ReplyTo;
            std::ranges::fill(head.Message.Replies, le32(0));
            const size_t kept = std::min(links.Replies.size(), std::size(head.Message.Replies));
            std::copy_n(links.Replies.begin(), kept, std::begin(head.Message.Replies));
        },
        [&](const Entry& entry, const Head& head) {
            return Files[Sqd].WriteAt(Index[entry.Place].Offset, AsBytes(head));
        });
}

// Sets one link of the frame at `offset`. Where a chain ends, or leads to something else, there is nothing to set.
bool SQUISH::Relink(uint32_t offset, le32 SquishFrame::*link, uint32_t target)
{
    auto frame = offset < FirstFrame ? std::nullopt : Files[Sqd].ReadRecordAt<SquishFrame>(offset);
    if (!frame || frame->Id != SquishFrame::Magic)
        return true;
    (*frame).*link = target;
    return Files[Sqd].WriteAt(offset, AsBytes(*frame));
}

bool SQUISH::Append(const TextLines& lines)
{
    const bool first = Unwritten.Frames.empty();
    SquishBaseHeader header = first ? BaseHdr : Unwritten.Header;
    const uint64_t offset = DataEnd + Unwritten.Frames.size();
    const SquishIndexEntry slot{.Offset = static_cast<uint32_t>(offset),
                                .Number = std::max(header.NextNumber.Value(), Table.HighestEver() + 1),
                                .ReceiverHash = Hash(To)};
    const size_t frameStart = Unwritten.Frames.size();
    AppendSquishFrame(Unwritten.Frames, *this, lines, slot.Number, header.LastFrame);
    const size_t frameSize = Unwritten.Frames.size() - frameStart;
    // The formats have 32 bits for an offset.
    if (!slot.IsUsed() || offset + frameSize > UINT32_MAX) {
        Unwritten.Frames.resize(frameStart);
        return false;
    }

    // The frame before, when it is kept back too, is linked here; one in the file is linked by WriteKeptBack.
    if (!first) {
        const size_t next = header.LastFrame - DataEnd + offsetof(SquishFrame, Next);
        Unwritten.Frames.replace(next, sizeof(le32), AsBytes(le32(slot.Offset)));
    }
    header.Count = header.HighMessage = Index.size() + 1;
    header.NextNumber = slot.Number + 1;
    if (header.FirstFrame == 0 || header.LastFrame == 0)
        header.FirstFrame = slot.Offset;
    header.LastFrame = slot.Offset;
    header.EndOfData = slot.Offset + frameSize;
    Unwritten.Index += AsBytes(slot);
    Unwritten.Header = header;
    Table.Append({slot.Number, static_cast<uint32_t>(Index.size())});
    Index.push_back(slot);
    return true;
}

bool SQUISH::WriteKeptBack()
{
    const uint32_t firstNew = DataEnd;
    const uint64_t indexStart = (Index.size() * sizeof(SquishIndexEntry)) - Unwritten.Index.size();
    uint64_t indexEnd = indexStart;
    Appends appends;
    bool written =
        appends.Write(Files[Sqd], DataEnd, Unwritten.Frames) && appends.Write(Files[Sqi], indexEnd, Unwritten.Index);
    if (written && !(Relink(BaseHdr.LastFrame, &SquishFrame::Next, firstNew) && StoreBaseHeader(Unwritten.Header))) {
        Relink(BaseHdr.LastFrame, &SquishFrame::Next, 0);
        written = false;
    }
    if (written)
        appends.Keep();
    else
        Index.resize(indexStart / sizeof(SquishIndexEntry));
    Empty(Unwritten.Frames);
    Empty(Unwritten.Index);
    return written;
}

// Closing the gap in the index at once would make a purge quadratic, so that waits for Settle.
bool SQUISH::Erase(const Entry& entry)
{
    SquishIndexEntry slot = Index[entry.Place];
    slot.Number = SquishIndexEntry::Unused;
    if (!Files[Sqi].WriteAt(entry.Place * sizeof(slot), AsBytes(slot)))
        return false;
    Index[entry.Place] = slot;
    return MoveToFreeChain(slot.Offset);
}

bool SQUISH::MoveToFreeChain(uint32_t offset)
{
    auto frame = Files[Sqd].ReadRecordAt<SquishFrame>(offset);
    if (!frame || !frame->HoldsMessage())
        return true;
    if (!Relink(frame->Previous, &SquishFrame::Next, frame->Next) ||
        !Relink(frame->Next, &SquishFrame::Previous, frame->Previous))
        return false;

    SquishBaseHeader header = BaseHdr;
    if (header.FirstFrame == offset)
        header.FirstFrame = frame->Next;
    if (header.LastFrame == offset)
        header.LastFrame = frame->Previous;
    if (header.FirstFree == 0)
        header.FirstFree = offset;
    header.LastFree = offset;

    frame->Type = SquishFrameType::Free;
    frame->Next = 0;
    frame->Previous = BaseHdr.LastFree;
    return Files[Sqd].WriteAt(offset, AsBytes(*frame)) && Relink(frame->Previous, &SquishFrame::Next, offset) &&
           StoreBaseHeader(header);
}

// The index is closed up in its own file, which other programs may have open. Its new count in the header is
// what makes the other objects on this base load it again.
bool SQUISH::Settle()
{
    if (Index.size() == Table.Count())
        return true;
    std::vector<SquishIndexEntry> used = Index;
    std::erase_if(used, [](const SquishIndexEntry& slot) { return !slot.IsUsed(); });
    SquishBaseHeader header = BaseHdr;
    header.Count = header.HighMessage = used.size();
    if (!Files.ReplaceFirst(JoinRecords(used)) || !StoreBaseHeader(header))
        return false;
    Index = std::move(used);
    return FillTable();
}

bool SQUISH::CopyLive(std::vector<PackedFile>& copies)
{
    PackedFile& data = copies[Sqd];
    SquishBaseHeader header = BaseHdr;
    header.Count = header.LastFrame = header.FirstFree = header.LastFree = 0;
    data.Append(AsBytes(header));

    FileWindow frames(Files[Sqd]);
    for (SquishIndexEntry slot : Index) {
        auto frame = slot.IsUsed() ? frames.RecordAt<SquishFrame>(slot.Offset) : std::nullopt;
        if (!frame || !frame->HoldsMessage())
            continue;
        const std::string_view message = frames.Bytes(slot.Offset + sizeof(*frame), frame->MessageLength);
        slot.Offset = data.Size();
        frame->Previous = std::exchange(header.LastFrame, slot.Offset);
        frame->Next = slot.Offset + sizeof(*frame) + message.size();
        frame->FrameLength = frame->MessageLength = message.size();
        data.Append(AsBytes(*frame));
        data.Append(message);
        copies[Sqi].Append(AsBytes(slot));
        ++header.Count;
    }

    if (header.LastFrame != 0)
        data.Overwrite(header.LastFrame + offsetof(SquishFrame, Next), AsBytes(le32(0)));
    header.HighMessage = header.Count;
    header.HighWaterMark = NumbersAfterPack()(header.HighWaterMark);
    // An empty base has no first frame, as other programs expect of one.
    header.FirstFrame = header.Count == 0 ? 0 : FirstFrame;
    header.EndOfData = data.Size();
    data.Overwrite(0, AsBytes(header));
    return !frames.Failed();
}
