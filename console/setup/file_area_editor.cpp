/*
 * Edits the file areas on a form whose fields are bound to the shown record, with AreaEditor
 * supplying the browsing, the list and the buttons. The overrides here tell it how an area looks
 * in the list, which counter an edit must not overwrite and which levels and flags the security
 * dialog covers.
 */
#include "console/setup/area_editor.h"
#include "console/setup/common/security.h"
#include "console/setup/dialogs.h"
#include "records/areas/file_areas.h"

namespace {

// Titles and areas go through the same format, so the columns line up. A line is 74 characters
// wide, which just fits between the window's edges at columns 2 and 77.
constexpr std::string_view ListLine = " %-15.15s %5s %5s %5s %-38.38s ";

class FileAreaEditor : public AreaEditor<TFileData, FILES> {
public:
    explicit FileAreaEditor(const TConfig& cfg) :
        AreaEditor(
            cfg, " Add File Area ",
            {" File Areas List ", {7, 2, 23, 77}, Format(ListLine, "Key", "Level", "Dnl.L", "Upl.L", "Description")})
    {
    }

    void Run()
    {
        Browse({
            .Title = " File Areas ",
            .Frame = {5, 5, 19, 74},
            .Fields{
                {0, 1, "Key", 17, Text(Shown.Key, 15)},
                {1, 1, "Display", 17, Text(Shown.Display, 50)},
                {2, 1, "Download Path", 17, Text(Shown.DownloadPath, 50)},
                {3, 1, "Upload Path", 17, Text(Shown.UploadPath, 50)},
                {4, 1, "Show Global", 17, YesNo(Shown.ShowGlobal)},
                {5, 1, "CD-ROM", 17, YesNo(Shown.CdRom)},
                {6, 1, "Free Download", 17, YesNo(Shown.FreeDownload)},
                {7, 1, "FileEcho Tag", 17, Text(Shown.EchoTag, 50)},
            },
            .Buttons = AreaButtons(9),
        });
    }

private:
    // The last part holds the texts uncut: the line shortens the description to 38 characters and
    // has no column for the echo tag.
    ListEntry Entry(const FILES& area) const override
    {
        return {area.Key.Str(),
                Format(ListLine, area.Key, area.Level, area.DownloadLevel, area.UploadLevel, area.Display),
                {area.Key.Str(), area.Display.Str(), area.EchoTag.Str()}};
    }

    // The count is not on the form, so the stored one is newer or equal. Without this, saving
    // would put back the count from when the area was loaded.
    void KeepCounters(const FILES& stored, FILES& edited) const override { edited.ActiveFiles = stored.ActiveFiles; }

    void Security() override
    {
        const std::vector<SecurityGroup> groups{
            {"Access Security", Shown.Level, Shown.Flags, Shown.DenyFlags},
            {"Download Security", Shown.DownloadLevel, Shown.DownloadFlags, Shown.DownloadDenyFlags},
            {"Upload Security", Shown.UploadLevel, Shown.UploadFlags, Shown.UploadDenyFlags},
        };
        CSecurityDlg(" File Security ", {6, 14, 21, 65}, 35, groups);
    }
};

} // namespace

void CFileDlg(const TConfig& cfg)
{
    FileAreaEditor(cfg).Run();
}
