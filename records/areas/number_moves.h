#pragma once

#include "records/users/message_tags.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The new marks of one area of msg.dat.
struct MOVEDMARKS {
    FixedString<16> Key;
    le32 HighWaterMark, LastSent;
};
static_assert(sizeof(MOVEDMARKS) == 24);

// The message numbers that are kept outside a base, as a pack that renumbers the base moves them: the marks of
// the areas in msg.dat and the users' last-read pointers in msgtags.dat. They are worked out while the base still
// has its old numbers, and stored once it has the new ones. Each is the value to store rather than a change, so
// that storing them again, as whoever completes a pack that a kill cut short may have to, stores them once.
class NumberMoves {
public:
    using NewNumber = std::function<uint32_t(uint32_t)>;

    NumberMoves() = default;
    // The areas of msg.dat in `areaDirectory`, the tags of those who are in the user base `userBase`.
    NumberMoves(std::string_view areaDirectory, std::string_view userBase);

    // False when the files cannot be read. An area that is not there has no marks.
    [[nodiscard]] bool MoveMarks(std::string_view key, const NewNumber& newNumber);
    [[nodiscard]] bool MovePointers(std::string_view area, const NewNumber& newNumber);

    bool IsEmpty() const { return Marks.empty() && Pointers.empty(); }
    // True when all of them are on disk.
    [[nodiscard]] bool Store() const;

    // The stored form, which names the files by absolute paths, so that any program may store them.
    std::string ToBytes() const;
    // Nothing for bytes that are not whole.
    static std::optional<NumberMoves> FromBytes(std::string_view bytes);

private:
    bool StoreMarks() const;

    std::string AreaDirectory, TagDirectory;
    std::vector<MOVEDMARKS> Marks;
    std::vector<MSGTAG> Pointers;
};
