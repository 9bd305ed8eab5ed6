#include "bbs/files/catalog.h"

#include "bbs/areas/area_listing.h"
#include "records/config/config.h"
#include "records/support/log.h"
#include "records/support/text.h"
#include "records/users/user_base.h"

#include <set>

std::optional<FILES> TFileCatalog::Area(std::string_view key) const
{
    TFileData area(Cfg.SystemDirectory());
    if (key.empty() || !area.Read(key) || !area.ReadAccess().Admits(User))
        return std::nullopt;
    return area;
}

FileEntries TFileCatalog::Select(LibraryRange range, const FileSelection& selection) const
{
    const bool everywhere = range == LibraryRange::All;
    std::set<std::string> open;
    for (const AreaItem& area : ReadableFileAreas(*this)) {
        if (everywhere || Current.Key == area.Key)
            open.insert(strupr(area.Key));
    }

    TFileBase base(Cfg.SystemDirectory(), everywhere ? "" : Current.Key.View());
    selection(base);
    FileEntries files;
    for (bool more = base.First(); more; more = base.Next()) {
        if (open.contains(strupr(base.Area)))
            files.push_back(base);
    }
    return files;
}

std::optional<FileEntry> TFileCatalog::Find(std::string_view name, LibraryRange range) const
{
    if (range == LibraryRange::Current)
        return Find(name, Current.Key);

    // A file in a closed area must not hide one of the same name in an open area.
    TFileBase base(Cfg.SystemDirectory());
    for (bool more = base.First(name); more; more = base.Next(name)) {
        if (EqualsNoCase(base.Name, name) && Area(base.Area))
            return base;
    }
    return std::nullopt;
}

std::optional<FileEntry> TFileCatalog::Find(std::string_view name, std::string_view areaKey) const
{
    TFileBase base(Cfg.SystemDirectory(), areaKey);
    if (!Area(areaKey) || !base.Read(name))
        return std::nullopt;
    return base;
}

std::string TFileCatalog::Locate(const FileEntry& file) const
{
    return file.Location(Area(file.Area).value_or(FILES{}).DownloadPath);
}

FILETAG TFileCatalog::TagFor(const FileEntry& file) const
{
    FILETAG tag;
    tag.Library = file.Area;
    tag.Name = file.Name;
    tag.Size = file.Size;
    tag.Path = Locate(file);
    tag.CdRom = file.CdRom || Area(file.Area).value_or(FILES{}).CdRom;
    return tag;
}

std::string TFileCatalog::PathOf(const FILETAG& tag) const
{
    // The operator may have moved a library's file since, and a tag may be too short for its path.
    const auto file = IsLibraryFile(tag) ? Find(tag.Name, tag.Library) : std::nullopt;
    return file ? Locate(*file) : AdjustPath(tag.Path);
}

bool TFileCatalog::MayDownload(const FILETAG& tag) const
{
    if (!IsLibraryFile(tag))
        return true;
    const auto area = Area(tag.Library);
    return area && area->DownloadAccess().Admits(User);
}

bool TFileCatalog::CountDownload(const FILETAG& tag) const
{
    TFileBase base(Cfg.SystemDirectory(), tag.Library);
    if (!IsLibraryFile(tag) || !base.Read(tag.Name))
        return false;
    if (!base.CountDownload())
        Log.Write("|Can't count the download of %s", tag.Name);
    return true;
}
