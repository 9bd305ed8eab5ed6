/*
 * Tests whether the contents of a Squish, JAM or Hudson base, held in memory, agree with each
 * other. The checks start with sizes and base headers, then go through the index and follow its
 * entries to the headers and texts they name. HoldsRecords comes before an index is parsed, and
 * RecordAt keeps a lookup by offset within the bytes. The first disagreement gives false, while a
 * vector with too few files makes `at` throw.
 */
#include "msgbase/formats/packed_bases.h"

#include "msgbase/formats/hudson_format.h"
#include "msgbase/formats/jam_format.h"
#include "msgbase/formats/squish_format.h"
#include "records/support/record_file.h"

#include <algorithm>

namespace {

template <typename T>
bool HoldsRecords(std::string_view bytes)
{
    return bytes.size() % sizeof(T) == 0;
}

// The record of `T` at `offset`, when all of it is there.
template <typename T>
std::optional<T> RecordAt(std::string_view bytes, uint64_t offset)
{
    // The offset is compared first so that the subtraction cannot wrap. With 100 bytes and an
    // offset of 98, 2 bytes are left, too few for a record of 8.
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        return std::nullopt;
    return FromBytes<T>(bytes.substr(offset));
}

} // namespace

bool IsWholeSquishBase(const std::vector<std::string>& files)
{
    const std::string_view index = files.at(0), data = files.at(1);
    const auto header = RecordAt<SquishBaseHeader>(data, 0);
    if (!header || header->Length != sizeof(SquishBaseHeader) || header->FrameHeaderLength != sizeof(SquishFrame) ||
        header->EndOfData > data.size() || !HoldsRecords<SquishIndexEntry>(index) ||
        index.size() / sizeof(SquishIndexEntry) != header->Count)
        return false;
    return std::ranges::all_of(ParseRecords<SquishIndexEntry>(index), [&](const SquishIndexEntry& entry) {
        // An offset inside the base header is refused before a frame is read there.
        const auto frame =
            entry.Offset >= sizeof(SquishBaseHeader) ? RecordAt<SquishFrame>(data, entry.Offset) : std::nullopt;
        // The sum is made in 64 bits, as an offset near 4 GiB would otherwise wrap to a small
        // number and pass.
        return entry.IsUsed() && frame && frame->HoldsMessage() &&
               uint64_t{entry.Offset} + sizeof(SquishFrame) + frame->MessageLength <= data.size();
    });
}

bool IsWholeJamBase(const std::vector<std::string>& files)
{
    const std::string_view index = files.at(0), texts = files.at(1), headers = files.at(2);
    const auto base = RecordAt<JamBaseHeader>(headers, 0);
    if (!base || base->Signature != JamSignature || headers.size() < JamFirstMessage ||
        !HoldsRecords<JamIndexEntry>(index))
        return false;
    // An empty entry keeps a number that no message has.
    return std::ranges::all_of(ParseRecords<JamIndexEntry>(index), [&](const JamIndexEntry& entry) {
        if (entry.Offset == UINT32_MAX)
            return true;
        const auto header =
            entry.Offset >= JamFirstMessage ? RecordAt<JamMessageHeader>(headers, entry.Offset) : std::nullopt;
        // Header and subfields must both fit: 76 bytes and 40 of subfields at offset 1024 need a
        // file of at least 1140. RecordAt has already found the offset inside the file, so the
        // subtraction cannot wrap.
        return header && header->Signature == JamSignature && header->Length() <= headers.size() - entry.Offset &&
               uint64_t{header->TextOffset} + header->TextLength <= texts.size();
    });
}

bool IsWholeHudsonBase(const std::vector<std::string>& files)
{
    const std::string_view index = files.at(0), headers = files.at(1), receivers = files.at(2), texts = files.at(3),
                           info = files.at(4);
    const uint64_t count = index.size() / sizeof(HudsonIndexEntry);
    if (!HoldsRecords<HudsonIndexEntry>(index) || info.size() != sizeof(HudsonInfo) ||
        headers.size() != count * sizeof(HudsonHeader) || receivers.size() != count * sizeof(HudsonReceiver) ||
        !HoldsRecords<HudsonBlock>(texts))
        return false;
    const std::vector<HudsonIndexEntry> entries = ParseRecords<HudsonIndexEntry>(index);
    const std::vector<HudsonHeader> stored = ParseRecords<HudsonHeader>(headers);
    const uint64_t blocks = texts.size() / sizeof(HudsonBlock);
    for (size_t record = 0; record < count; ++record) {
        // Records that are not live may disagree with their headers. For a live one, StartBlock 7
        // with NumBlocks 3 needs at least 10 blocks.
        if (entries[record].IsLive() && (stored[record].MsgNum != entries[record].Number ||
                                         uint64_t{stored[record].StartBlock} + stored[record].NumBlocks > blocks))
            return false;
    }
    return true;
}
