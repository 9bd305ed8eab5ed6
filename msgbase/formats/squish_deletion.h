#pragma once

// The list of steps by which messages leave a Squish base, kept beside it while they are taken. Each step sets
// bytes to a value that the list holds, so that the steps may be taken again from the first.

#include "msgbase/formats/squish_format.h"

#include <optional>
#include <vector>

// A frame's links as a step sets them.
struct SquishFrameLinks {
    le32 Offset, Next, Previous;
    LittleEndian<SquishFrameType> Type;
    le16 Reserved;
};
static_assert(sizeof(SquishFrameLinks) == 16);

struct SquishDeletion {
    // The index after the deletion, of which the first Kept entries stand where they stood before.
    std::vector<SquishIndexEntry> Index;
    uint32_t Kept = 0;
    uint32_t FirstFrame = 0, LastFrame = 0, FirstFree = 0, LastFree = 0;
    // The frames that stay in the chain of messages, with their new neighbours; then the frames that join the
    // chain of free ones, with the last of those that were there.
    std::vector<SquishFrameLinks> Relinks, Frees;

    std::string ToBytes() const;
    // Nothing for bytes that are not a whole list, or whose offsets could not be frames.
    static std::optional<SquishDeletion> FromBytes(std::string_view bytes);
};
