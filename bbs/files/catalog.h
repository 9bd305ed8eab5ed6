#pragma once

#include "bbs/context.h"
#include "records/areas/file_areas.h"
#include "records/files/file_base.h"
#include "records/users/file_tags.h"

enum class LibraryRange { Current, All };

// Makes a selection in the file base.
using FileSelection = std::function<void(TFileBase&)>;
using FileEntries = std::vector<FileEntry>;

// The libraries of tags whose files belong to no area.
constexpr std::string_view PersonalLibrary = "PERSONAL", FtpLibrary = "USER";

// The file base as one caller may see it. Every list and every look-up of the file libraries passes through
// here, so the files of an area that the caller may not read do not exist for any of them.
class TFileCatalog : private BbsContext {
public:
    TFileCatalog(const BbsContext& context, const FILES& currentArea) : BbsContext(context), Current(currentArea) {}

    // As it is stored now. Nothing for one that is gone or closed to the caller.
    std::optional<FILES> Area(std::string_view key) const;

    FileEntries Select(LibraryRange range, const FileSelection& selection) const;
    // By the whole name, in any case.
    std::optional<FileEntry> Find(std::string_view name, LibraryRange range) const;
    std::optional<FileEntry> Find(std::string_view name, std::string_view areaKey) const;

    FILETAG TagFor(const FileEntry& file) const;
    // Where a tagged file is now.
    std::string PathOf(const FILETAG& tag) const;
    // Whether the caller has the right to fetch the file at this moment, whenever it was tagged.
    bool MayDownload(const FILETAG& tag) const;
    // Raises the file's counter. False for a file that is in no area.
    bool CountDownload(const FILETAG& tag) const;

    // False for a personal file, a packet, or a file that a menu item offers.
    static bool IsLibraryFile(const FILETAG& tag) { return !tag.Library.empty() && !tag.DeleteAfter; }

private:
    std::string Locate(const FileEntry& file) const;

    const FILES& Current;
};

// Rounded up, as the lists show sizes and the daily allowance counts them.
constexpr uint64_t Kilobytes(uint64_t bytes)
{
    return (bytes + 1023) / 1024;
}
