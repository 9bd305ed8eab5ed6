#include "records/support/file_pair.h"

#include "records/support/path.h"

// Two files cannot be renamed at once, so a rewrite first gives both new ones fixed names. It counts from the
// moment the new data is in place: a staged index that lies alone belongs to that data, and whoever finds it
// finishes the job. With staged data still beside it, the rewrite never happened.

namespace {

constexpr std::string_view DataExtension = ".dat";
constexpr std::string_view IndexExtension = ".idx";
constexpr std::string_view StagedData = ".$at";
constexpr std::string_view StagedIndex = ".$dx";

} // namespace

bool FilePair::Refresh()
{
    return (Data && Index.IsCurrent()) || Lock();
}

FileLock FilePair::Lock()
{
    if (Name.empty() || (!Index && !Index.Open(Name + std::string(IndexExtension), OpenMode::OpenOrCreate)))
        return {};
    FileLock lock = Index.Lock();
    if (lock && Data.IsCurrent())
        return lock;

    Data.Close();
    if (!lock || !SettleStagedFiles())
        return {};
    if (!Index.IsCurrent())
        return Lock();
    return Data.Open(Name + std::string(DataExtension), OpenMode::OpenOrCreate) ? lock : FileLock();
}

bool FilePair::Rewrite(const std::function<bool(File& data, File& index)>& fill)
{
    const FileLock lock = Lock();
    if (!lock || !SettleStagedFiles())
        return false;
    WorkFile data(Data.Path()), index(Index.Path());
    if (!data || !index || !fill(data, index) || !data.Sync() || !index.Sync())
        return false;

    const std::string stagedData = Staged(DataExtension, StagedData);
    const bool replaced = MoveFile(data.Path(), stagedData) &&
                          MoveFile(index.Path(), Staged(IndexExtension, StagedIndex)) &&
                          MoveFile(stagedData, FollowLinks(Data.Path()));
    const bool settled = SettleStagedFiles();
    Data.Close();
    return replaced && settled;
}

bool FilePair::SettleStagedFiles() const
{
    const std::string data = Staged(DataExtension, StagedData);
    const std::string index = Staged(IndexExtension, StagedIndex);
    if (Exists(data))
        return RemoveFile(index) && RemoveFile(data);
    return !Exists(index) || MoveFile(index, FollowLinks(Index.Path()));
}

std::string FilePair::Staged(std::string_view extension, std::string_view stagedExtension) const
{
    const std::string target = FollowLinks(Name + std::string(extension));
    return JoinPath(DirectoryOf(target), FileNameOf(Name)).append(stagedExtension);
}
