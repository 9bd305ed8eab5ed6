/*
 * Brings a file area's paths into their normal form and adjusts its stored file count.
 */
#include "records/areas/file_areas.h"

#include "records/config/config.h"

void FILES::NormalizePaths()
{
    for (auto* path : {&DownloadPath, &UploadPath}) {
        if (!path->empty())
            *path = TConfig::FixPath(*path);
    }
}

bool TFileData::CountFiles(int change)
{
    return Amend([&](FILES& area) {
        // Worked out in 64 bits, so 3 files less 5 give 0, not a huge unsigned number.
        area.ActiveFiles = static_cast<uint32_t>(std::max<int64_t>(int64_t{area.ActiveFiles} + change, 0));
    });
}
