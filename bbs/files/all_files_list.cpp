// The list of all files that a caller may see, as a download.

#include "bbs/areas/area_listing.h"
#include "bbs/files/download.h"
#include "bbs/files/file_names.h"
#include "bbs/files/library.h"
#include "bbs/files/user_directory.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/caller/language.h"
#include "records/config/config.h"
#include "records/config/packer.h"
#include "records/users/user_base.h"

#include <ranges>

namespace {

constexpr std::string_view ListName = "bbslist.txt", ArchiveName = "filelist.bbs";

std::string FileLines(const FileEntry& file)
{
    std::string text = Format("%-12.12s %4ldK %02d/%02d %.53s\n", file.Name, Kilobytes(file.Size),
                              file.UploadDate.Month, file.UploadDate.Year % 100, file.Headline());
    for (const std::string& line : file.Description | std::views::drop(1))
        text += Format("                         %.53s\n", line);
    return text;
}

// Empty for an area without files.
std::string AreaBlock(const TConfig& cfg, const AreaItem& area)
{
    TFileBase base(cfg.SystemDirectory(), area.Key);
    base.SortByName();
    if (area.Key.empty() || !base.First())
        return {};

    std::string text = Format("\nLibrary: %s\nDescription: %s\nThere are %lu files available for download\n\n",
                              area.Key, area.Display, area.Count);
    text += "File Name    Size  Date  Description\n"
            "============ ===== ===== =====================================================\n";
    do
        text += FileLines(base);
    while (base.Next());
    return text + '\n';
}

// The home directory also holds files that wait for the caller, so both files get names that are free there.
std::optional<FILETAG> PackList(TPacker& packer, const std::string& home, std::string_view text)
{
    const std::string list = home + FreeFileName(home, ListName);
    FILETAG archive;
    archive.Name = ArchiveName;
    archive.Path = home + FreeFileName(home, ArchiveName);
    archive.DeleteAfter = 1;

    const bool packed = ReplaceFile(list, text) && packer.DoPack(archive.Path, list);
    RemoveFile(list);
    if (const auto status = StatusOf(archive.Path); packed && status) {
        archive.Size = static_cast<uint32_t>(status->Size);
        return archive;
    }
    RemoveFile(archive.Path);
    return std::nullopt;
}

} // namespace

void TLibrary::DownloadList()
{
    const UserDirectory home(Cfg.HomePath, User);
    Log.Write("+Building list of files");
    if (!home)
        return Log.Write("!Path Error: %s", home.Path());

    Embedded.Printf(Language.Text(TextId::FileBuildList));
    std::string text;
    for (const AreaItem& area : ReadableFileAreas(*this))
        text += AreaBlock(Cfg, area);
    Embedded.Printf("\n\n");

    TPacker packer(Cfg.SystemDirectory());
    if (text.empty() || !ChooseCompressor(*this, packer))
        return;
    const auto archive = PackList(packer, home.Path(), text);
    if (!archive) {
        Log.Write("!Can't pack the list of files: %s", packer.Command);
        Embedded.Printf("\n" IN_LIGHT_RED "The list could not be compressed.\n");
    } else if (TDownload(*this, Catalog).OfferFile(*archive) != TDownload::Outcome::Tagged) {
        RemoveFile(archive->Path);
    }
}
