#include "bbs/commands/command_table.h"

#include "bbs/files/library.h"
#include "bbs/session/bbs.h"
#include "records/support/text.h"

namespace {

template <void (TLibrary::*Operation)()>
void Run(TBbs& bbs, std::string_view)
{
    if (bbs.Library)
        (*bbs.Library.*Operation)();
}

void ChangeArea(TBbs& bbs, std::string_view area)
{
    if (bbs.Library)
        bbs.Library->SelectArea(area);
}

void UploadToUser(TBbs& bbs, std::string_view name)
{
    if (bbs.Library)
        bbs.Library->UploadUser(name);
}

// With "/f=" and a path, the menu item offers just that file.
template <LibraryRange Where>
void Download(TBbs& bbs, std::string_view argument)
{
    constexpr std::string_view FileOption = "/f=";
    if (!bbs.Library)
        return;
    if (const size_t option = strlwr(argument).find(FileOption); option != std::string::npos)
        bbs.Library->DownloadFile(argument.substr(option + FileOption.size()));
    else
        bbs.Library->Download(Where);
}

constexpr CommandRow Rows[] = {
    {MenuCommand::FileList, "File list", Activity::BrowsingFiles, Run<&TLibrary::ListCurrentArea>},
    {MenuCommand::Download, "Download file", Activity::Download, Download<LibraryRange::Current>},
    {MenuCommand::LocateByText, "Locate files", Activity::BrowsingFiles, Run<&TLibrary::SearchText>},
    {MenuCommand::Upload, "Upload file", Activity::Upload, Run<&TLibrary::Upload>},
    {MenuCommand::NewFiles, "New files list", Activity::BrowsingFiles, Run<&TLibrary::SearchNewFiles>},
    {MenuCommand::DownloadAny, "Download from any area", Activity::Download, Download<LibraryRange::All>},
    {MenuCommand::KillFiles, "Kill files", Activity::Unchanged, Run<&TLibrary::RemoveFiles>},
    {MenuCommand::ChangeFileArea, "Change file area", Activity::Unchanged, ChangeArea},
    {MenuCommand::LocateByName, "Locate files by name", Activity::Unchanged, Run<&TLibrary::SearchFileName>},
    {MenuCommand::LocateByKeyword, "Locate files by keyword", Activity::BrowsingFiles, Run<&TLibrary::SearchKeyword>},
    {MenuCommand::FileListByDate, "File list by date", Activity::BrowsingFiles, Run<&TLibrary::ListRecentFiles>},
    {MenuCommand::DownloadList, "Download list of files", Activity::Unchanged, Run<&TLibrary::DownloadList>},
    {MenuCommand::UploadToUser, "Upload file to user", Activity::Upload, UploadToUser},
    {MenuCommand::TypeFile, "File Display", Activity::Unchanged, Run<&TLibrary::TypeFile>},
    {MenuCommand::TagFiles, "Tag files", Activity::Unchanged, Run<&TLibrary::AddTagged>},
    {MenuCommand::UntagFiles, "Delete tagged files", Activity::Unchanged, Run<&TLibrary::DeleteTagged>},
    {MenuCommand::ListTaggedFiles, "List tagged files", Activity::Unchanged, Run<&TLibrary::ListTagged>},
    {MenuCommand::UntagAllFiles, "Delete all tagged files", Activity::Unchanged, Run<&TLibrary::DeleteAllTagged>},
};

} // namespace

constinit const CommandGroup FileCommands{"File areas", Rows};
