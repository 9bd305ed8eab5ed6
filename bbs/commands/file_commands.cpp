#include "bbs/commands/command_table.h"

namespace {

constexpr CommandRow Rows[] = {
    {MenuCommand::FileList, "File list", Activity::BrowsingFiles},
    {MenuCommand::Download, "Download file", Activity::Download},
    {MenuCommand::LocateByText, "Locate files", Activity::BrowsingFiles},
    {MenuCommand::Upload, "Upload file", Activity::Upload},
    {MenuCommand::NewFiles, "New files list", Activity::BrowsingFiles},
    {MenuCommand::DownloadAny, "Download from any area", Activity::Download},
    {MenuCommand::KillFiles, "Kill files", Activity::Unchanged},
    {MenuCommand::ChangeFileArea, "Change file area", Activity::Unchanged},
    {MenuCommand::LocateByName, "Locate files by name", Activity::Unchanged},
    {MenuCommand::LocateByKeyword, "Locate files by keyword", Activity::BrowsingFiles},
    {MenuCommand::FileListByDate, "File list by date", Activity::BrowsingFiles},
    {MenuCommand::DownloadList, "Download list of files", Activity::Unchanged},
    {MenuCommand::UploadToUser, "Upload file to user", Activity::Upload},
    {MenuCommand::TypeFile, "File Display", Activity::Unchanged},
    {MenuCommand::TagFiles, "Tag files", Activity::Unchanged},
    {MenuCommand::UntagFiles, "Delete tagged files", Activity::Unchanged},
    {MenuCommand::ListTaggedFiles, "List tagged files", Activity::Unchanged},
    {MenuCommand::UntagAllFiles, "Delete all tagged files", Activity::Unchanged},
};

} // namespace

constinit const CommandGroup FileCommands{"File areas", Rows};
