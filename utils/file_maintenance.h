#pragma once

#include "records/files/file_base.h"
#include "utils/file_lists.h"
#include "utils/utility.h"

class TPacker;

enum class UploadDates { Today, OfTheFile };

// The steps of vfile, run in the system directory. A directory that cannot be read, as when its disk is not mounted,
// says nothing of its files: the entries of such an area stay as they are.
class FileMaintenance {
public:
    explicit FileMaintenance(Report& report) : Out(report) {}

    // Drops the entries whose file is gone, and adds the files that have none.
    void Update(UploadDates dates);
    // Builds the file base anew from the files.bbs lists.
    void Import();
    // Deletes the files that were uploaded more than `days` ago.
    void Purge(int64_t days);
    void Pack();
    void Export(const ListStyle& style);
    void List(std::string_view listFile);

private:
    bool ForEachArea(std::string_view title, size_t width, const std::function<void(TFileBase&)>& work);
    bool HasDirectory();
    std::optional<std::string> FindOnDisk(const FileEntry& file) const;
    void StoreCount(size_t count);

    void UpdateArea(TFileBase& files, TPacker& packer, UploadDates dates);
    bool AddFile(TFileBase& files, TPacker& packer, std::string_view name, UploadDates dates);
    std::optional<std::vector<FileEntry>> ImportArea();
    void PurgeArea(TFileBase& files, int64_t days);

    Report& Out;
    TFileData Area;
};
