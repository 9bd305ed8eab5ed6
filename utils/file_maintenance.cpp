/*
 * Runs the maintenance jobs on the file base: update, import, purge, pack, export and list. Apart
 * from Pack, each job goes through ForEachArea, which moves the shared Area member from area to
 * area, opens that area's files and calls the job's function. The helpers read Area instead of
 * taking it as a parameter, so they work on the area at which the walk stands. Update, Import and
 * Purge also store the new number of files in the area. Out.Fail reports an error and returns
 * false, so it can end a condition.
 */
#include "utils/file_maintenance.h"

#include "records/config/packer.h"
#include "records/files/file_list.h"
#include "records/support/clock.h"
#include "records/support/text.h"
#include "utils/archive_description.h"

#include <unistd.h>

#include <map>
#include <set>

namespace {

bool IsDescriptionList(std::string_view name)
{
    return EqualsNoCase(name, FilesBbs) || EqualsNoCase(name, "descript.ion");
}

std::vector<FileEntry> Walk(TFileBase& files)
{
    std::vector<FileEntry> all;
    for (bool more = files.First(); more; more = files.Next())
        all.push_back(files);
    return all;
}

std::vector<FileEntry> ListedByName(TFileBase& files)
{
    files.SortByName();
    return Walk(files);
}

} // namespace

void FileMaintenance::Update(UploadDates dates)
{
    TPacker packer;
    ForEachArea(" * Updating filebase\r\n", 32, [&](TFileBase& files) {
        if (HasDirectory())
            UpdateArea(files, packer, dates);
    });
}

void FileMaintenance::Import()
{
    std::vector<FileEntry> all;
    std::map<std::string, size_t> counts;
    const bool complete = ForEachArea(" * Import from FILES.BBS\r\n", 45, [&](TFileBase& old) {
        // An area that cannot be imported contributes its old entries, since ReplaceAll below
        // builds the whole base from what is gathered here.
        auto files = ImportArea();
        if (!files)
            files = Walk(old);
        counts[Area.Key.Str()] = files->size();
        std::ranges::move(*files, std::back_inserter(all));
    });
    // After an incomplete walk ReplaceAll is not called, as the areas not reached would lose their
    // entries.
    if (!complete || !TFileBase("").ReplaceAll(std::move(all))) {
        Out.Fail("Cannot write the new file base");
        return;
    }
    // Counts are stored only once the new base is in place. An area without a key was skipped
    // above, so its lookup creates a 0.
    for (bool more = Area.First(); more; more = Area.Next())
        StoreCount(counts[Area.Key.Str()]);
}

void FileMaintenance::Purge(int64_t days)
{
    ForEachArea(" * Purging Files\r\n", 29, [&](TFileBase& files) {
        // Without a directory, an area may still have files at their stored paths.
        if (Area.DownloadPath.empty() || HasDirectory())
            PurgeArea(files, days);
    });
}

void FileMaintenance::Pack()
{
    Out.Step(" * Packing (Compressing) Filebase\r\n");
    if (!TFileBase("").Pack())
        Out.Fail("Cannot pack the file base");
}

void FileMaintenance::Export(const ListStyle& style)
{
    ForEachArea(" * Export to FILES.BBS\r\n", 45, [&](TFileBase& files) {
        if (!HasDirectory())
            return;
        const std::vector<FileEntry> listed = ListedByName(files);
        const std::string path = JoinPath(Area.DownloadPath, FilesBbs);
        const bool written = ReplaceFile(path, FilesBbsText(listed, style), PublicFile);
        Out.Print("Total: %5lu\r\n", written ? listed.size() : 0);
        if (!written)
            Out.Fail("Cannot write %s", path);
    });
}

void FileMaintenance::List(std::string_view listFile)
{
    std::string text;
    const bool complete = ForEachArea(" * Creating List of Files (bbslist.txt)\r\n", 29,
                                      [&](TFileBase& files) { text += AreaListText(Area, ListedByName(files)); });
    // An incomplete walk leaves the old list as it is.
    if (!complete || !ReplaceFile(listFile, text, PublicFile))
        Out.Fail("Cannot write %s", listFile);
}

// False when the areas or the file base cannot be opened.
bool FileMaintenance::ForEachArea(std::string_view title, size_t width, const std::function<void(TFileBase&)>& work)
{
    Out.Step(title);
    if (!Area.Open())
        return Out.Fail("Cannot open the file areas");
    for (bool more = Area.First(); more; more = Area.Next()) {
        if (Area.Key.empty())
            continue; // to the file base that is every area
        TFileBase files;
        if (!files.Open("", Area.Key))
            return Out.Fail("Cannot open the file base");
        Out.AreaLine(Area.Key, Area.Display, width);
        work(files);
    }
    return true;
}

// Otherwise it ends the area's line.
bool FileMaintenance::HasDirectory()
{
    const std::string directory = Area.DownloadPath.Str();
    // Read permission is needed to list the names, and execute permission to reach the files.
    if (!directory.empty() && IsDirectory(directory) && access(directory.c_str(), R_OK | X_OK) == 0)
        return true;
    Out.Print(directory.empty() ? "No directory\r\n" : "Error\r\n");
    // The result is false in both cases, but an empty path is merely noted on the line and not
    // reported as a failure.
    return !directory.empty() && Out.Fail("Cannot read the directory %s", directory);
}

std::optional<std::string> FileMaintenance::FindOnDisk(const FileEntry& file) const
{
    // The stored path wins if it exists; otherwise the name is looked up in the area's directory.
    if (!file.Path.empty() && Exists(AdjustPath(file.Path)))
        return AdjustPath(file.Path);
    return Area.DownloadPath.empty() ? std::nullopt : FindInDirectory(Area.DownloadPath, file.Name);
}

void FileMaintenance::StoreCount(size_t count)
{
    if (!Area.Amend([&](FILES& area) { area.ActiveFiles = static_cast<uint32_t>(count); }))
        Out.Fail("Cannot write the area %s", Area.Key);
}

void FileMaintenance::UpdateArea(TFileBase& files, TPacker& packer, UploadDates dates)
{
    std::set<std::string> known;
    size_t kept = 0, total = 0, added = 0;
    for (bool more = files.First(); more; more = files.Next()) {
        // An entry stays if its file is found or if Delete fails, because Fail returns false and
        // the negation turns that into true. Its name then counts as known, so the file is not
        // added a second time.
        if (FindOnDisk(files) || !(files.Delete() || Out.Fail("Cannot drop %s from the file base", files.Name))) {
            known.insert(strupr(files.Name));
            ++kept;
        }
    }
    for (const std::string& name : ListDirectory(Area.DownloadPath)) {
        if (IsDescriptionList(name))
            continue;
        ++total;
        // Names are compared in upper case, so of a.zip and A.ZIP in one directory at most one is
        // added.
        if (!known.contains(strupr(name)) && AddFile(files, packer, name, dates)) {
            known.insert(strupr(name));
            ++added;
        }
    }
    Out.Print("Total: %5lu Added: %5lu\r\n", total, added);
    // With 10 entries, 2 of them without a file and dropped, and 3 new files, this stores 8 + 3 =
    // 11.
    StoreCount(kept + added);
}

bool FileMaintenance::AddFile(TFileBase& files, TPacker& packer, std::string_view name, UploadDates dates)
{
    const std::string path = JoinPath(Area.DownloadPath, name);
    auto file = DescribeLocalFile(Area.DownloadPath, name, Area.Key);
    if (!file) {
        // A regular file that cannot be described gets a warning; anything else, such as a
        // directory, is passed over in silence.
        if (IsRegularFile(path))
            Out.Warn("The file base cannot hold the name of %s", path);
        return false;
    }
    file->CdRom = Area.CdRom;
    if (dates == UploadDates::Today)
        file->UploadDate = FILEDATE::FromTime(Now());
    file->Description = DescriptionInArchive(packer, path);
    if (file->Description.empty())
        file->Description.Add("Description missing");
    return files.Add(std::move(*file)) || Out.Fail("Cannot add %s to the file base", path);
}

// Nothing when the area is to keep its old entries.
std::optional<std::vector<FileEntry>> FileMaintenance::ImportArea()
{
    if (!HasDirectory())
        return std::nullopt;
    const std::string path = JoinPath(Area.DownloadPath, FilesBbs);
    const auto text = ReadFile(path);
    const auto files = ParseFilesBbs(text.value_or(""), Area);
    Out.Print(text ? "Total: %5lu\r\n" : "Error\r\n", files.size());
    // A missing files.bbs yields an empty list, which drops the area's old entries, while one that
    // exists but cannot be read keeps them.
    if (text || !Exists(path))
        return files;
    Out.Fail("Cannot read %s", path);
    return std::nullopt;
}

void FileMaintenance::PurgeArea(TFileBase& files, int64_t days)
{
    size_t total = 0, deleted = 0;
    for (bool more = files.First(); more; more = files.Next()) {
        ++total;
        // An entry with an upload time of 0 is kept, whatever days is.
        if (files.UploadTime == 0 || !IsOlderThan(days, files.UploadTime))
            continue;
        const auto path = FindOnDisk(files);
        // The file goes first, so if it cannot be removed the entry stays and remains in the
        // count. An entry whose file is already gone is deleted alone. For entries marked CdRom a
        // failure is not reported.
        if ((!path || RemoveFile(*path)) && files.Delete())
            ++deleted;
        else if (!files.CdRom)
            Out.Fail("Cannot delete %s", path.value_or(files.Name.Str()));
    }
    Out.Print("Total: %5lu, Deleted: %5lu\r\n", total, deleted);
    StoreCount(total - deleted);
}
