/*
 * Carries out the menu commands that choose an area, show or remove a file, and start downloads.
 * The current area's record is shared with the catalog, so SelectArea changes what later commands
 * find. Each download gets a TDownload of its own, which keeps nothing between commands.
 */
#include "bbs/files/library.h"

#include "bbs/areas/area_prompt.h"
#include "bbs/files/download.h"
#include "bbs/files/file_texts.h"
#include "bbs/session/questions.h"
#include "bbs/terminal/embedded.h"
#include "records/caller/language.h"
#include "records/config/config.h"
#include "records/users/user_base.h"

bool TLibrary::SelectArea(std::string_view argument)
{
    TFileAreaListing areas(*this, Current.Key);
    const auto key = AskArea(*this, areas, argument);
    if (!key || !Current.Read(*key))
        return false;
    // Stored at once, so that the choice outlasts this session.
    User.LastFileArea = Current.Key;
    StoreUser(*this);
    Log.Write(":File Area: %s - %s", Current.Key, Current.Display);
    return true;
}

void TLibrary::TypeFile()
{
    const std::string answer = AskText(*this, Language.Text(TextId::DisplayWhichFile), MaxFileNameLength);
    Embedded.Printf("\n");
    const auto words = SplitWords(answer);
    if (words.empty())
        return;

    auto file = Catalog.Find(words.front(), LibraryRange::Current);
    if (!file)
        return Embedded.Printf(Language.Text(TextId::NoFileHere), words.front());
    // Permits has already told the caller why not.
    if (!TDownload(*this, Catalog).Permits(Catalog.TagFor(*file)))
        return;

    const std::string path = file->Location(Current.DownloadPath);
    if (Embedded.TypeFile(path))
        return;
    Log.Write("!File %s not found", path);
    // The path in the file's own record led nowhere. Without it, the second try goes by the area's
    // download path alone.
    file->Path.clear();
    Embedded.TypeFile(file->Location(Current.DownloadPath));
}

void TLibrary::RemoveFiles()
{
    const std::string name = AskText(*this, Language.Text(TextId::FileNameToDelete), MaxFileNameLength);
    if (name.empty())
        return;

    TFileBase base(Cfg.SystemDirectory(), Current.Key);
    // Read also puts the base on the record that Delete then removes. A missing area and an
    // unknown name get the same answer.
    if (!Catalog.Area(Current.Key) || !base.Read(name))
        return Embedded.Printf(Language.Text(TextId::FileNotFound), name);
    if (!base.Delete())
        return Log.Write("|Can't delete file %s from library %s", strupr(name), Current.Key);

    Embedded.Printf(Language.Text(TextId::FileDeleted), strupr(name));
    Log.Write("+Deleted file %s from library %s", strupr(name), Current.Key);
    // Only after a successful Delete, to keep the area's count in step with its records.
    if (!Current.CountFiles(-1))
        Log.Write("|Can't update file area %s", Current.Key);
}

void TLibrary::Download(LibraryRange range)
{
    TDownload(*this, Catalog).AskAndSend(range);
}

void TLibrary::DownloadFile(std::string_view path)
{
    FILETAG file;
    file.Path = AdjustPath(path);
    file.Name = FileNameOf(path);
    TDownload(*this, Catalog).OfferFile(file);
}
