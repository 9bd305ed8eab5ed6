/*
 * Writes a list of deletion steps as one block of bytes and reads it back. The block is a head
 * with counts and chain ends, then the index, the relinked frames and the freed frames, in that
 * order. ToBytes builds the body first because the head holds its length and CRC. FromBytes
 * compares lengths and CRC before it parses the body, then looks at each number, offset and link,
 * and gives nothing at the first that does not fit.
 */
#include "msgbase/formats/squish_deletion.h"

#include "records/support/crc.h"
#include "records/support/record_file.h"

namespace {

constexpr uint32_t Signature = 0x4C445153; // "SQDL"
// Inside SquishDeletion's own methods the member of the same name hides this constant. Only the
// free functions here see the smallest offset that a frame can have.
constexpr uint32_t FirstFrame = sizeof(SquishBaseHeader);

struct SquishDeletionHead {
    le32 Signature, Length;
    le32 Count, Kept;
    le32 FirstFrame, LastFrame, FirstFree, LastFree;
    le32 Relinks, Frees;
    le32 Check; // of all that follows the head
};
static_assert(sizeof(SquishDeletionHead) == 44);

uint32_t CheckOf(std::string_view bytes)
{
    uint32_t crc = Crc32Start;
    // The cast keeps a byte above 127 from becoming negative where char is signed.
    for (const char byte : bytes)
        crc = Crc32(static_cast<uint8_t>(byte), crc);
    return crc;
}

// The upper bound leaves room for the frame's own header, so that adding its size to the offset
// stays within 32 bits. The size of the data file is not known here and is not tested.
bool CouldBeFrame(uint32_t offset)
{
    return offset >= FirstFrame && offset <= UINT32_MAX - sizeof(SquishFrame);
}

// A 0 means no neighbour, or no frame at that end of a chain.
bool CouldBeLink(uint32_t offset)
{
    return offset == 0 || CouldBeFrame(offset);
}

} // namespace

std::string SquishDeletion::ToBytes() const
{
    const std::string body = JoinRecords(Index) + JoinRecords(Relinks) + JoinRecords(Frees);
    const SquishDeletionHead head{.Signature = Signature,
                                  .Length = static_cast<uint32_t>(sizeof(SquishDeletionHead) + body.size()),
                                  .Count = static_cast<uint32_t>(Index.size()),
                                  .Kept = Kept,
                                  .FirstFrame = FirstFrame,
                                  .LastFrame = LastFrame,
                                  .FirstFree = FirstFree,
                                  .LastFree = LastFree,
                                  .Relinks = static_cast<uint32_t>(Relinks.size()),
                                  .Frees = static_cast<uint32_t>(Frees.size()),
                                  .Check = CheckOf(body)};
    return std::string(AsBytes(head)) + body;
}

std::optional<SquishDeletion> SquishDeletion::FromBytes(std::string_view bytes)
{
    if (bytes.size() < sizeof(SquishDeletionHead))
        return std::nullopt;
    // The leading `::` is needed, as the static method of the same name hides the template here.
    const auto head = ::FromBytes<SquishDeletionHead>(bytes);
    // The counts are widened first so that large ones cannot wrap to a length that fits. With no
    // index entries, 2 relinks and 1 freed frame, the length is 44 + 3 * 16 = 92.
    const uint64_t length = sizeof(head) + uint64_t{head.Count} * sizeof(SquishIndexEntry) +
                            (uint64_t{head.Relinks} + head.Frees) * sizeof(SquishFrameLinks);
    const std::string_view body = bytes.substr(sizeof(head));
    if (head.Signature != Signature || head.Length != bytes.size() || length != bytes.size() ||
        head.Kept > head.Count || head.Check != CheckOf(body))
        return std::nullopt;

    SquishDeletion deletion{.Kept = head.Kept,
                            .FirstFrame = head.FirstFrame,
                            .LastFrame = head.LastFrame,
                            .FirstFree = head.FirstFree,
                            .LastFree = head.LastFree};
    // The lengths have been found to add up to the bytes given, so these cuts stay inside the body
    // and what remains is exactly the freed frames.
    const size_t indexBytes = head.Count * sizeof(SquishIndexEntry),
                 relinkBytes = head.Relinks * sizeof(SquishFrameLinks);
    deletion.Index = ParseRecords<SquishIndexEntry>(body.substr(0, indexBytes));
    deletion.Relinks = ParseRecords<SquishFrameLinks>(body.substr(indexBytes, relinkBytes));
    deletion.Frees = ParseRecords<SquishFrameLinks>(body.substr(indexBytes + relinkBytes));

    // What the steps name must be where a base can have it: an index of messages in their order, frames behind
    // the base header.
    uint32_t previous = 0;
    for (const SquishIndexEntry& entry : deletion.Index) {
        // Numbers must rise strictly from above 0, so a number of 0, a repeated one or one out of
        // order refuses the list.
        if (!entry.IsUsed() || entry.Number <= previous || !CouldBeFrame(entry.Offset))
            return std::nullopt;
        previous = entry.Number;
    }
    const auto linksFit = [](const SquishFrameLinks& links) {
        return CouldBeFrame(links.Offset) && CouldBeLink(links.Next) && CouldBeLink(links.Previous) &&
               (links.Type == SquishFrameType::Message || links.Type == SquishFrameType::Free);
    };
    if (!std::ranges::all_of(deletion.Relinks, linksFit) || !std::ranges::all_of(deletion.Frees, linksFit) ||
        !CouldBeLink(deletion.FirstFrame) || !CouldBeLink(deletion.LastFrame) || !CouldBeLink(deletion.FirstFree) ||
        !CouldBeLink(deletion.LastFree))
        return std::nullopt;
    return deletion;
}
