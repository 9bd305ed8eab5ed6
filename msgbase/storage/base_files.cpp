#include "msgbase/storage/base_files.h"

#include "records/support/path.h"

#include <sys/stat.h>

namespace {

constexpr size_t BufferSize = 256 * 1024;

} // namespace

PackedFile::PackedFile(std::string_view path, std::string_view target) :
    Output(path, OpenMode::CreateNew), Good(static_cast<bool>(Output))
{
    Output.TakeOwnerAndMode(target);
}

void PackedFile::Append(std::string_view bytes)
{
    Buffer += bytes;
    if (Buffer.size() >= BufferSize)
        Flush();
}

void PackedFile::Overwrite(uint64_t offset, std::string_view bytes)
{
    Flush();
    Good = Good && Output.WriteAt(offset, bytes);
}

void PackedFile::Flush()
{
    Written += Buffer.size();
    Good = Good && Written <= UINT32_MAX && Output.Write(Buffer);
    Buffer.clear();
}

bool PackedFile::Finish()
{
    Flush();
    return Good && Output.Sync();
}

FileLock BaseFiles::Open(std::string_view prefix, std::span<const BaseFileName> names, LockKind kind)
{
    Prefix = prefix;
    Names = names;
    Kind = kind;
    return Reopen();
}

FileLock BaseFiles::Reopen()
{
    Close();
    File last(PathOf(Names.size() - 1), OpenMode::OpenOrCreate);
    FileLock lock = last.Lock(Kind);
    if (lock && ReplacementWasCutShort() && !CompleteReplacement())
        lock = {};
    for (size_t index = 0; lock && index + 1 < Names.size(); ++index) {
        if (!Files.emplace_back(PathOf(index), OpenMode::OpenOrCreate))
            lock = {};
    }
    Files.push_back(std::move(last));
    MayBeNew |= Files.front().Size() == 0;
    if (!lock)
        Close();
    return lock;
}

FileLock BaseFiles::Lock()
{
    FileLock lock = IsOpen() ? Files.back().Lock(Kind) : FileLock();
    if (lock && ReplacementWasCutShort() && !CompleteReplacement())
        return {};
    return lock;
}

bool BaseFiles::Sync()
{
    StartSync();
    if (!IsOpen() || !std::ranges::all_of(Files, &File::Sync) || (MayBeNew && !SyncDirectory(DirectoryOf(Prefix))))
        return false;
    MayBeNew = false;
    return true;
}

void BaseFiles::StartSync()
{
    for (File& file : Files)
        file.StartSync();
}

bool BaseFiles::AreTheSameAs(const BaseFiles& other) const
{
    struct stat mine = {}, theirs = {};
    return IsOpen() && other.IsOpen() && fstat(Files.back().Descriptor(), &mine) == 0 &&
           fstat(other.Files.back().Descriptor(), &theirs) == 0 && mine.st_dev == theirs.st_dev &&
           mine.st_ino == theirs.st_ino;
}

std::vector<PackedFile> BaseFiles::CreateWorkFiles() const
{
    if (!RemoveWorkFiles())
        return {};
    std::vector<PackedFile> copies;
    for (size_t index = 0; index < Names.size(); ++index) {
        if (!copies.emplace_back(WorkPathOf(index), PathOf(index)))
            return {};
    }
    return copies;
}

bool BaseFiles::ReplaceFirst(std::string_view contents)
{
    std::vector<PackedFile> copies;
    if (RemoveWorkFiles() && copies.emplace_back(WorkPathOf(0), PathOf(0))) {
        copies.front().Append(contents);
        if (Store(copies) && MarkWhole())
            return CompleteReplacement();
    }
    RemoveWorkFiles();
    return false;
}

bool BaseFiles::Store(std::vector<PackedFile>& copies) const
{
    return std::ranges::all_of(copies, &PackedFile::Finish) && SyncDirectory(DirectoryOf(Prefix));
}

bool BaseFiles::KeepMoves(const std::optional<NumberMoves>& moves) const
{
    if (!moves || moves->IsEmpty())
        return moves.has_value();
    PackedFile record(MovesPath(), PathOf(0));
    record.Append(moves->ToBytes());
    return record.Finish() && SyncDirectory(DirectoryOf(Prefix));
}

std::string BaseFiles::WholePath() const
{
    return WorkPathOf(0) + ".done";
}

// Once this has succeeded, the work files stay until they are in place.
bool BaseFiles::MarkWhole() const
{
    return RenameFile(WorkPathOf(0), WholePath());
}

bool BaseFiles::ReplacementWasCutShort() const
{
    return IsRegularFile(WholePath());
}

namespace {

// Puts the contents of `from` into the file at `to`, which keeps its identity, and has them on disk. Done
// twice, it does no harm.
bool CopyInPlace(std::string_view from, std::string_view to)
{
    const File source(from, OpenMode::Read);
    File target(to, OpenMode::Update);
    if (!source || !target)
        return false;
    std::string buffer(BufferSize, '\0');
    uint64_t offset = 0;
    for (ssize_t read; (read = source.ReadAt(offset, buffer.data(), buffer.size())) != 0; offset += read) {
        if (read < 0 || !target.WriteAt(offset, std::string_view(buffer).substr(0, read)))
            return false;
    }
    return target.Truncate(offset) && target.Sync();
}

} // namespace

// The copies go only once all of them are in their files, and the mark of the first goes last. The last file
// holds the header by which readers who do not lock see that the base has changed, and so it is the first to
// take its new contents.
bool BaseFiles::CompleteReplacement() const
{
    // The mark is on disk before any file changes, so that a power cut leaves nothing that a kill could not.
    if (!SyncDirectory(DirectoryOf(Prefix)))
        return false;
    for (size_t index = Names.size(); index-- > 0;) {
        if (Exists(CopyPathOf(index)) && !CopyInPlace(CopyPathOf(index), PathOf(index)))
            return false;
    }
    if (!StoreMovedNumbers())
        return false;
    for (size_t index = Names.size(); index-- > 0;) {
        if (!RemoveFile(CopyPathOf(index)))
            return false;
    }
    return SyncDirectory(DirectoryOf(Prefix));
}

// The record of them goes once they are on disk, and before the copies, whose mark tells that it may be there.
bool BaseFiles::StoreMovedNumbers() const
{
    if (!Exists(MovesPath()))
        return true;
    const auto bytes = ReadFile(MovesPath());
    const auto moves = bytes ? NumberMoves::FromBytes(*bytes) : std::nullopt;
    return moves && moves->Store() && RemoveFile(MovesPath());
}

bool BaseFiles::RemoveWorkFiles() const
{
    if (!RemoveFile(MovesPath()))
        return false;
    for (size_t index = Names.size(); index-- > 0;) {
        if (!RemoveFile(WorkPathOf(index)))
            return false;
    }
    return true;
}

Appends::~Appends()
{
    for (; !Done.empty(); Done.pop_back()) {
        const Append& append = Done.back();
        *append.End = append.Before;
        std::ignore = append.Target->Truncate(append.Before);
    }
}

bool Appends::Write(File& file, uint64_t& end, std::string_view bytes)
{
    if (end + bytes.size() > UINT32_MAX || !file.AppendAt(end, bytes))
        return false;
    Done.push_back({&file, &end, end});
    end += bytes.size();
    return true;
}
