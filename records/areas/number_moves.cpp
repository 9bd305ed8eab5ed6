/*
 * Carries message numbers kept outside a base over to the base's new numbering. MoveMarks and
 * MovePointers only read: they run the old numbers through the caller's function and collect the
 * results. Store later writes them and syncs the files concerned. Between the two, ToBytes and
 * FromBytes turn the collection into bytes and back, so that another process can do or repeat the
 * storing; the values are absolute, which makes a repeat harmless.
 */
#include "records/areas/number_moves.h"

#include "records/areas/message_areas.h"
#include "records/support/path.h"

namespace {

// The head of the stored form: the lengths of the two directories and the counts of the records that follow.
struct MOVESHEAD {
    le16 AreaDirectory, TagDirectory;
    le32 Marks, Pointers;
};
static_assert(sizeof(MOVESHEAD) == 12);

TMsgTag TagsIn(const std::string& directory)
{
    return TMsgTag(JoinPath(directory, "msgtags.dat"));
}

// A file that is not there has nothing to sync.
bool SyncFile(const std::string& path)
{
    File file(path, OpenMode::Update);
    return file ? file.Sync() : !Exists(path);
}

// The next `count` records of `T` in `bytes`, which lose them.
template <Record T>
std::vector<T> TakeRecords(std::string_view& bytes, size_t count)
{
    // substr stops at the end of `bytes`, but FromBytes has checked the total size, so all `count`
    // records are there.
    const std::string_view taken = bytes.substr(0, count * sizeof(T));
    bytes.remove_prefix(taken.size());
    return ParseRecords<T>(taken);
}

} // namespace

NumberMoves::NumberMoves(std::string_view areaDirectory, std::string_view userBase) :
    AreaDirectory(AbsolutePath(JoinPath(areaDirectory, ""))), TagDirectory(AbsolutePath(DirectoryOf(userBase)))
{
}

bool NumberMoves::MoveMarks(std::string_view key, const NewNumber& newNumber)
{
    TMsgData areas(AreaDirectory);
    if (!areas.Open())
        return false;
    if (!areas.Read(key))
        return true;
    // Both marks are kept even if only one differs, since StoreMarks writes the two together.
    const MOVEDMARKS moved{areas.Key, newNumber(areas.HighWaterMark), newNumber(areas.LastSent)};
    if (moved.HighWaterMark != areas.HighWaterMark || moved.LastSent != areas.LastSent)
        Marks.push_back(moved);
    return true;
}

bool NumberMoves::MovePointers(std::string_view area, const NewNumber& newNumber)
{
    const auto moved = TagsIn(TagDirectory).MovedPointers(area, newNumber);
    if (moved)
        Pointers.insert(Pointers.end(), moved->begin(), moved->end());
    return moved.has_value();
}

bool NumberMoves::Store() const
{
    // The record of them may go only once they are on disk.
    return StoreMarks() && TagsIn(TagDirectory).StorePointers(Pointers) &&
           (Marks.empty() || SyncFile(JoinPath(AreaDirectory, "msg.dat"))) &&
           (Pointers.empty() || SyncFile(JoinPath(TagDirectory, "msgtags.dat")));
}

bool NumberMoves::StoreMarks() const
{
    // Without marks msg.dat is not opened, so its absence cannot fail a Store of pointers.
    if (Marks.empty())
        return true;
    TMsgData areas(AreaDirectory);
    return areas.Open() && std::ranges::all_of(Marks, [&](const MOVEDMARKS& moved) {
               // An area that was removed since keeps no marks.
               return !areas.Read(moved.Key) || areas.Amend([&](MESSAGE& area) {
                   area.HighWaterMark = moved.HighWaterMark;
                   area.LastSent = moved.LastSent;
               });
           });
}

std::string NumberMoves::ToBytes() const
{
    const MOVESHEAD head{static_cast<uint16_t>(AreaDirectory.size()), static_cast<uint16_t>(TagDirectory.size()),
                         static_cast<uint32_t>(Marks.size()), static_cast<uint32_t>(Pointers.size())};
    // There are no separators: only the lengths and counts in the head divide the parts, so
    // FromBytes must take them in this same order.
    return std::string(AsBytes(head)) + AreaDirectory + TagDirectory + JoinRecords(Marks) + JoinRecords(Pointers);
}

std::optional<NumberMoves> NumberMoves::FromBytes(std::string_view bytes)
{
    const auto head = ::FromBytes<MOVESHEAD>(bytes);
    // Summed in 64 bits because a 32-bit count times a record size can overflow 32 bits.
    // Directories of 10 and 12 bytes with 2 marks and no pointers make 12 + 10 + 12 + 2 * 24 = 82
    // bytes, and any other length is refused.
    const uint64_t size = sizeof(head) + uint64_t{head.AreaDirectory} + head.TagDirectory +
                          uint64_t{head.Marks} * sizeof(MOVEDMARKS) + uint64_t{head.Pointers} * sizeof(MSGTAG);
    if (bytes.size() < sizeof(head) || bytes.size() != size)
        return std::nullopt;
    bytes.remove_prefix(sizeof(head));
    NumberMoves moves;
    moves.AreaDirectory = bytes.substr(0, head.AreaDirectory);
    moves.TagDirectory = bytes.substr(head.AreaDirectory, head.TagDirectory);
    bytes.remove_prefix(head.AreaDirectory + head.TagDirectory);
    moves.Marks = TakeRecords<MOVEDMARKS>(bytes, head.Marks);
    moves.Pointers = TakeRecords<MSGTAG>(bytes, head.Pointers);
    // What it names is where it was written.
    if (!IsDirectory(moves.AreaDirectory) || !IsDirectory(moves.TagDirectory))
        return std::nullopt;
    return moves;
}
