/*
 * Edits the list of nodelists, each with its zone and the names of its nodelist and nodediff.
 * CNodelistDlg loads the list into a TNodes, the buttons change it there, and Accept writes it on
 * Ok.
 */
#include "console/setup/common/pickers.h"
#include "console/setup/common/prompts.h"
#include "console/setup/dialogs.h"
#include "console/widgets/dialog.h"
#include "records/config/config.h"
#include "records/nodes/nodes.h"
#include "records/support/text.h"
#include "window/output.h"

namespace {

constexpr ButtonFace EditFace{"  Edit  ", 'E'};
constexpr std::string_view ListLine = "%5s \263 %-12.12s \263 %-12.12s";

// The zone is typed as text, so that it can start empty.
bool EditEntry(std::string_view title, NODELIST& entry, std::string zone)
{
    const bool confirmed = RunDialog({
        .Title = title,
        .Frame = {8, 20, 15, 59},
        .Fields{
            {0, 1, "Zone", 12, Text(zone, 5)},
            {1, 1, "Nodelist", 12, Text(entry.Nodelist, 25)},
            {2, 1, "Nodediff", 12, Text(entry.Nodediff, 25)},
        },
        .Buttons = OkCancel(4),
    });
    // Set after Cancel too, which does no harm because both callers pass an entry of their own and
    // drop it unless this returns true.
    NumberVariable(entry.Zone).Set(LeadingNumber(zone));
    return confirmed;
}

// Add, Edit and Remove, which change the list in memory.
DialogButtons EntryButtons(TNodes& nodes, const SmallList& list)
{
    const auto add = [&] {
        if (NODELIST entry; EditEntry(" Add Entry ", entry, ""))
            nodes.AddNodelist(entry.Nodelist, entry.Nodediff, entry.Zone);
    };
    const auto edit = [&] {
        // Value is dereferenced below, so there must be a picked entry. The dialog then gets a
        // copy, and the list changes only through UpdateNodelist.
        if (!list.PickIn(nodes.Nodelists))
            return;
        if (NODELIST entry = *nodes.Nodelists.Value(); EditEntry(" Edit Entry ", entry, std::to_string(entry.Zone)))
            nodes.UpdateNodelist(entry.Nodelist, entry.Nodediff, entry.Zone);
    };
    const auto remove = [&] {
        if (list.PickIn(nodes.Nodelists))
            nodes.DeleteNodelist();
    };
    return {{1, 40, Face::Add, add}, {3, 40, EditFace, edit}, {5, 40, Face::Remove, remove}};
}

} // namespace

void CNodelistDlg(const TConfig& cfg)
{
    constexpr std::string_view Title = " Nodelist ";
    const std::string directory = cfg.InSystemDirectory(cfg.NodelistPath);
    TNodes nodes(directory);
    nodes.LoadNodelist();

    const auto line = [](const NODELIST& entry) {
        return Format(ListLine, entry.Zone, entry.Nodelist, entry.Nodediff);
    };
    const SmallList list{1, 10, {6, 15, 15, 51}, Format(ListLine, "", "", ""), LinesOf(nodes.Nodelists, line)};
    const auto draw = [&] {
        // Three spaces stand where the lines have a space, the vertical line and a space, so the
        // titles fall over their columns: 5 + 3 + 12 + 3 + 12 is 35 characters in both.
        wprints(0, 2, DialogColour::Window, Format("%5s   %-12.12s   %-12.12s", "Zone", "Nodelist", "Nodediff"));
        list.Draw();
    };
    // BuildPath comes before the save, which is skipped if it fails; CheckWritten gets the outcome
    // of both.
    RunDialog({
        .Title = Title,
        .Frame = {4, 13, 19, 65},
        .Buttons = OkCancelHelp(12, EntryButtons(nodes, list)),
        .Draw = draw,
        .Accept = [&] { return CheckWritten(Title, BuildPath(directory) && nodes.SaveNodelist()); },
    });
}
