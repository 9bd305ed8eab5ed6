/*
 * Carries out the menu items that take several steps, working from the shared Cfg. A configuration
 * dialog edits a copy, which replaces Cfg once it has been saved; the events and the outbound
 * queue are then brought into line with it. The other actions run an editor or a robot and tell
 * the operator what failed.
 */
#include "console/menu/menu_actions.h"

#include "console/globals.h"
#include "console/outbound_queue.h"
#include "console/setup/common/prompts.h"
#include "console/setup/common/pull_down.h"
#include "console/setup/dialogs.h"
#include "mailproc/robots/area_manager.h"
#include "window/controls/pick_list.h"

namespace {

// Afresh, because the operator may have named another file.
void ReloadEvents()
{
    *Events = TEvents(*Cfg);
    Events->Load();
}

} // namespace

bool EditConfiguration(ConfigDialog dialog)
{
    TConfig edited = *Cfg;
    if (!dialog(edited))
        return false;
    edited.Struct2Class(edited); // the names of files and directories take their normal form
    // When the directory cannot be built, && keeps Save from running, and Cfg is still untouched.
    if (!CheckWritten(" Configure ", BuildPath(edited.SystemDirectory()) && edited.Save()))
        return false;

    // Taken before the assignment below, which would leave nothing to compare with. The joined
    // path is compared, so a new system directory can reload the events although the file name
    // stays the same.
    const std::string oldEvents = Cfg->InSystemDirectory(Cfg->EventsFile);
    *Cfg = edited;
    if (Cfg->InSystemDirectory(Cfg->EventsFile) != oldEvents)
        ReloadEvents();
    RebuildOutboundQueue();
    return true;
}

void EditEvents()
{
    CEventDlg(*Cfg);
    ReloadEvents();
}

void EditMenuFile()
{
    const std::string pattern = JoinPath(Cfg->InSystemDirectory(Cfg->MenuPath), "*.mnu");
    const auto path = wpickfile({6, 8, 18, 71}, BoxType::Double, DialogColour::Window, DialogColour::Window,
                                DialogColour::Bar, true, pattern, AddShadow);
    if (path)
        CMenuEditorDlg(*path);
    else if (_winfo.Error == WinError::BadDirectory)
        Refuse(" Menu Files ", "Unable to read the menu directory !");
}

void WriteAreasBbs()
{
    constexpr std::string_view title = " AREAS.BBS ";
    if (Cfg->AreasBbs.empty()) {
        Log->Write("!No AREAS.BBS file is set");
        Refuse(title, "No AREAS.BBS file is set !");
    } else if (CheckWritten(title, TAreaManager(*Cfg, *Log).UpdateAreasBBS())) {
        Log->Write("+%s has been written", Cfg->AreasBbs);
        Tell(title, Format("%s has been written", Cfg->AreasBbs));
    }
}
