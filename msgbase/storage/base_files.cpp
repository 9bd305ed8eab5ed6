#include "msgbase/storage/base_files.h"

#include "records/support/format.h"
#include "records/support/path.h"

#include <sys/stat.h>

namespace {

constexpr size_t BufferSize = 256 * 1024;

void TellOfDamage(std::string_view path, std::string_view outcome = "the base left as it was")
{
    if (WorkFileNotice)
        WorkFileNotice(Format("%s is damaged: removed, and %s", path, outcome));
}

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
    if (lock && !CompleteCutShortReplacement())
        lock = {};
    for (size_t index = 0; lock && index + 1 < Names.size(); ++index) {
        if (!Files.emplace_back(PathOf(index), OpenMode::OpenOrCreate))
            lock = {};
    }
    Files.push_back(std::move(last));
    MayBeNew |= Files.front().Size() == 0;
    if (lock && !TakeCutShortSteps())
        lock = {};
    if (!lock)
        Close();
    return lock;
}

FileLock BaseFiles::Lock()
{
    FileLock lock = IsOpen() ? Files.back().Lock(Kind) : FileLock();
    if (lock && (!CompleteCutShortReplacement() || !TakeCutShortSteps()))
        return {};
    return lock;
}

bool BaseFiles::Carry(std::string_view list)
{
    if (!TakeSteps || !RemoveFile(StepsPath()))
        return false;
    PackedFile steps(StepsPath(), PathOf(0));
    steps.Append(list);
    // The mark is on disk before any file changes, so that a power cut leaves nothing that a kill could not.
    if (!steps.Finish() || !RenameFile(StepsPath(), MarkedStepsPath()) || !SyncDirectory(DirectoryOf(Prefix))) {
        RemoveFile(StepsPath());
        return false;
    }
    return TakeCutShortSteps();
}

bool BaseFiles::TakeCutShortSteps()
{
    if (!TakeSteps || !IsRegularFile(MarkedStepsPath()))
        return true;
    const auto list = ReadFile(MarkedStepsPath());
    const Steps taken = list ? TakeSteps(*list) : Steps::Failed;
    if (taken == Steps::Failed)
        return false;
    if (taken == Steps::Damaged)
        TellOfDamage(MarkedStepsPath());
    return RemoveSteps();
}

bool BaseFiles::RemoveSteps() const
{
    return RemoveFile(MarkedStepsPath()) && SyncDirectory(DirectoryOf(Prefix));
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

// The copies stay whole until all of them are in place, and each goes only after that: so the files to judge are
// the copies that are still there, and the base's own for the others.
bool BaseFiles::CopiesAreWhole() const
{
    if (!IsWhole)
        return true;
    std::vector<std::string> contents;
    for (size_t index = 0; index < Names.size(); ++index) {
        const std::string path = Exists(CopyPathOf(index)) ? CopyPathOf(index) : PathOf(index);
        contents.push_back(ReadFile(path).value_or(""));
    }
    return IsWhole(contents);
}

bool BaseFiles::CompleteCutShortReplacement() const
{
    if (!ReplacementWasCutShort())
        return true;
    if (CopiesAreWhole())
        return CompleteReplacement();
    TellOfDamage(WholePath());
    return RemoveWorkFiles() && RemoveFile(WholePath()) && SyncDirectory(DirectoryOf(Prefix));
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
    if (!bytes)
        return false;
    // Numbers that cannot be read are lost, but no reason to keep the base from its messages.
    const auto moves = NumberMoves::FromBytes(*bytes);
    if (!moves)
        TellOfDamage(MovesPath(), "the marks and last-read pointers that it kept not moved");
    return (!moves || moves->Store()) && RemoveFile(MovesPath());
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
