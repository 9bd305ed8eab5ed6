#include "msgbase/squish.h"

#include "msgbase/formats/packed_bases.h"
#include "msgbase/storage/file_window.h"
#include "records/support/record_file.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_set>
#include <utility>

namespace {

enum { Sqi, Sqd };
constexpr BaseFileName FileNames[] = {{".sqi", "._qi"}, {".sqd", "._qd"}};
constexpr uint32_t FirstFrame = sizeof(SquishBaseHeader);

} // namespace

bool SQUISH::Open(std::string_view prefix)
{
    const std::string path = AdjustPath(prefix);
    Deleted.clear();
    Files.TakeSteps = [this](std::string_view list) { return TakeSteps(list); };
    Files.IsWhole = IsWholeSquishBase;
    if (!OpenFiles(path, FileNames, LockKind::WithFirstByte))
        return false;
    // Entries that the index counts and that name no message are a delete that an earlier version cut short, which
    // other programs would take for messages.
    bool written = Index.size() == Table.Count() || Change([] { return true; });
    // The name is there for other programs. A base could do without it, but a write that fails here would fail
    // with the next message too, and the caller is to hear of it now.
    if (const FixedString<80> name(path); written && BaseHdr.Name != name) {
        written = Change([&] {
            SquishBaseHeader header = BaseHdr;
            header.Name = name;
            return StoreBaseHeader(header);
        });
    }
    if (!written)
        Close();
    return written;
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
    // What this batch deleted stays deleted, as long as the same message is in the same place.
    if (!Deleted.empty()) {
        std::ranges::sort(Deleted, {}, &SquishIndexEntry::Offset);
        for (SquishIndexEntry& slot : Index) {
            const auto deleted = std::ranges::lower_bound(Deleted, slot.Offset, {}, &SquishIndexEntry::Offset);
            if (deleted != Deleted.end() && deleted->Offset == slot.Offset && deleted->Number == slot.Number)
                slot.Number = SquishIndexEntry::Unused;
        }
    }
    DataEnd = Files[Sqd].Size();
    // Frames go to the file before the index and the header name them, so a base that names more than the
    // file holds has been damaged. Its messages could not be read, nor would those added to it.
    if (BaseHdr.EndOfData > DataEnd) {
        MayBeUnfinished = true;
        return false;
    }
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
        if (Index[slot].Offset < FirstFrame)
            return false;
        if (Index[slot].Offset + sizeof(Head) > DataEnd) {
            MayBeUnfinished = true;
            return false;
        }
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

// The files keep the message until the batch ends: taking one message out of the index at a time would make a
// purge quadratic.
bool SQUISH::Erase(const Entry& entry)
{
    Deleted.push_back(Index[entry.Place]);
    Index[entry.Place].Number = SquishIndexEntry::Unused;
    return true;
}

// Unused entries that the files hold, which other programs would count, go as well.
bool SQUISH::Settle()
{
    if (Deleted.empty() && Index.size() == Table.Count())
        return true;
    const SquishDeletion deletion = PlanDeletion();
    Deleted.clear();
    const bool taken = Files.Carry(deletion.ToBytes());
    return Load() && taken;
}

SquishDeletion SQUISH::PlanDeletion()
{
    SquishDeletion deletion{.FirstFrame = BaseHdr.FirstFrame, .LastFrame = BaseHdr.LastFrame};
    std::vector<uint32_t> gone;
    for (const SquishIndexEntry& slot : Index) {
        if (slot.IsUsed())
            deletion.Index.push_back(slot);
        else
            gone.push_back(slot.Offset);
    }
    const auto mismatch = std::ranges::mismatch(
        Index, deletion.Index, [](const auto& old, const auto& kept) { return AsBytes(old) == AsBytes(kept); });
    deletion.Kept = mismatch.in2 - deletion.Index.begin();
    JoinFreeChain(Unlink(gone, deletion), deletion);
    return deletion;
}

// The frames of the deleted messages leave the chain of messages as from a list in memory, and only the frames
// whose links change are written. A frame that a message still names, or that is no message, keeps its place.
std::vector<uint32_t> SQUISH::Unlink(const std::vector<uint32_t>& gone, SquishDeletion& deletion)
{
    std::vector<uint32_t> kept;
    for (const SquishIndexEntry& slot : deletion.Index)
        kept.push_back(slot.Offset);
    std::ranges::sort(kept);
    std::map<uint32_t, SquishFrame> frames, before;
    const auto frameAt = [&](uint32_t offset) -> SquishFrame* {
        if (offset < FirstFrame)
            return nullptr;
        if (!frames.contains(offset)) {
            const auto frame = Files[Sqd].ReadRecordAt<SquishFrame>(offset);
            if (!frame || frame->Id != SquishFrame::Magic)
                return nullptr;
            frames[offset] = before[offset] = *frame;
        }
        return &frames[offset];
    };
    std::vector<uint32_t> freed;
    std::unordered_set<uint32_t> isFreed;
    for (const uint32_t offset : gone) {
        const SquishFrame* frame = frameAt(offset);
        if (!frame || !frame->HoldsMessage() || std::ranges::binary_search(kept, offset) ||
            !isFreed.insert(offset).second)
            continue;
        const uint32_t previous = frame->Previous, next = frame->Next;
        if (SquishFrame* earlier = frameAt(previous))
            earlier->Next = next;
        if (SquishFrame* later = frameAt(next))
            later->Previous = previous;
        if (deletion.FirstFrame == offset)
            deletion.FirstFrame = next;
        if (deletion.LastFrame == offset)
            deletion.LastFrame = previous;
        freed.push_back(offset);
    }
    for (const auto& [offset, frame] : frames) {
        const bool moved = frame.Next != before[offset].Next || frame.Previous != before[offset].Previous;
        if (moved && !isFreed.contains(offset))
            deletion.Relinks.push_back({offset, frame.Next, frame.Previous, frame.Type});
    }
    return freed;
}

// The freed frames join the end of the free chain, in their order. A chain that does not end in a free frame is
// begun anew.
void SQUISH::JoinFreeChain(const std::vector<uint32_t>& freed, SquishDeletion& deletion)
{
    const auto last =
        BaseHdr.LastFree >= FirstFrame ? Files[Sqd].ReadRecordAt<SquishFrame>(BaseHdr.LastFree) : std::nullopt;
    const bool chained = last && last->Id == SquishFrame::Magic && last->Type == SquishFrameType::Free;
    deletion.FirstFree = chained || freed.empty() ? BaseHdr.FirstFree.Value() : 0;
    deletion.LastFree = chained || freed.empty() ? BaseHdr.LastFree.Value() : 0;
    for (size_t place = 0; place < freed.size(); ++place) {
        const uint32_t next = place + 1 < freed.size() ? freed[place + 1] : 0;
        deletion.Frees.push_back({freed[place], next, deletion.LastFree, SquishFrameType::Free});
        deletion.LastFree = freed[place];
    }
    if (!freed.empty() && chained)
        deletion.Frees.push_back({BaseHdr.LastFree, freed.front(), last->Previous, SquishFrameType::Free});
    if (deletion.FirstFree == 0 && !freed.empty())
        deletion.FirstFree = freed.front();
}

// Other programs read as many index entries as the header counts, from the start, and walk the frames from the
// first: so the header first counts only the entries that stay where they are; then the index takes its new
// entries and the header counts them, with the deleted frames out of the chain of messages; and only then do those
// frames become free. Each step is on disk before the next begins.
BaseFiles::Steps SQUISH::TakeSteps(std::string_view list)
{
    using enum BaseFiles::Steps;
    const auto deletion = SquishDeletion::FromBytes(list);
    const uint64_t dataEnd = Files[Sqd].Size();
    const auto frameAt = [&](uint32_t offset) {
        return offset + sizeof(SquishFrame) <= dataEnd ? Files[Sqd].ReadRecordAt<SquishFrame>(offset) : std::nullopt;
    };
    const auto inData = [&](const SquishFrameLinks& links) {
        const auto frame = frameAt(links.Offset);
        return frame && frame->Id == SquishFrame::Magic;
    };
    // The messages that stay are there all along, and those that keep their places stand in them whatever step
    // was taken last: steps that name anything else were not written for this base as it is.
    const auto stays = [&](const SquishIndexEntry& entry) {
        const auto frame = frameAt(entry.Offset);
        return frame && frame->HoldsMessage();
    };
    const uint64_t keptBytes = deletion ? uint64_t{deletion->Kept} * sizeof(SquishIndexEntry) : 0;
    const auto keptNow = Files[Sqi].ReadAt(0, keptBytes);
    if (!deletion || !keptNow || *keptNow != JoinRecords(std::span(deletion->Index).first(deletion->Kept)) ||
        !std::ranges::all_of(deletion->Index, stays) || !std::ranges::all_of(deletion->Relinks, inData) ||
        !std::ranges::all_of(deletion->Frees, inData))
        return Damaged;

    const std::vector<SquishIndexEntry>& index = deletion->Index;
    const std::string moved = JoinRecords(std::span(index).subspan(deletion->Kept));
    const bool taken =
        StoreCounts([&](SquishBaseHeader& header) { header.Count = header.HighMessage = deletion->Kept; }) &&
        Files[Sqi].WriteAt(uint64_t{deletion->Kept} * sizeof(SquishIndexEntry), moved) &&
        Files[Sqi].Truncate(index.size() * sizeof(SquishIndexEntry)) && Files[Sqi].Sync() &&
        std::ranges::all_of(deletion->Relinks, [&](const auto& links) { return SetLinks(links); }) &&
        StoreCounts([&](SquishBaseHeader& header) {
            header.Count = header.HighMessage = index.size();
            header.FirstFrame = deletion->FirstFrame;
            header.LastFrame = deletion->LastFrame;
        }) &&
        std::ranges::all_of(deletion->Frees, [&](const auto& links) { return SetLinks(links); }) &&
        StoreCounts([&](SquishBaseHeader& header) {
            header.FirstFree = deletion->FirstFree;
            header.LastFree = deletion->LastFree;
        });
    return taken ? Done : Failed;
}

bool SQUISH::SetLinks(const SquishFrameLinks& links)
{
    auto frame = Files[Sqd].ReadRecordAt<SquishFrame>(links.Offset);
    if (!frame)
        return false;
    frame->Next = links.Next;
    frame->Previous = links.Previous;
    frame->Type = links.Type;
    return Files[Sqd].WriteAt(links.Offset, AsBytes(*frame));
}

// Changes the header as the files have it, and has it on disk.
bool SQUISH::StoreCounts(const std::function<void(SquishBaseHeader&)>& change)
{
    auto header = Files[Sqd].ReadRecordAt<SquishBaseHeader>(0);
    if (!header)
        return false;
    change(*header);
    return Files[Sqd].WriteAt(0, AsBytes(*header)) && Files[Sqd].Sync();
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
    // The copy has left them out.
    Deleted.clear();
    return !frames.Failed();
}
