/*
 * Adds the sample board's two message areas and its one file area, all set to CallerLevel; each
 * function stops at the first step that fails.
 */
#include "records/areas/file_areas.h"
#include "records/areas/message_areas.h"
#include "records/support/text.h"
#include "sample/sample.h"

namespace {

bool AddMessageArea(const TConfig& config, std::string_view key, std::string_view display, std::string_view tag)
{
    TMsgData area(config.SystemPath);
    area.Key = key;
    area.Display = display;
    area.Level = area.WriteLevel = CallerLevel;
    area.Storage = config.NewAreasStorage;
    // With the sample configuration, LOCAL gets the path msgbase/local.
    area.Path = JoinPath(config.NewAreasPath, strlwr(key));
    area.EchoTag = tag;
    // An empty tag marks a local area, which goes without kludges; ECHO passes SAMPLE.ECHO and
    // gets them.
    area.EchoMailKludges = !tag.empty();
    return area.Add();
}

} // namespace

bool WriteMessageAreas(const TConfig& config)
{
    return AddMessageArea(config, "LOCAL", "Talk among the callers of this board", "") &&
           AddMessageArea(config, "ECHO", "Echomail, shared with other systems", "SAMPLE.ECHO");
}

bool WriteFileAreas(const TConfig& config)
{
    TFileData area(config.SystemPath);
    area.Key = "GENERAL";
    area.Display = "Files of every kind";
    area.Level = area.UploadLevel = area.DownloadLevel = CallerLevel;
    area.DownloadPath = area.UploadPath = "files/general/";
    return BuildPath(area.DownloadPath) && area.Add();
}
