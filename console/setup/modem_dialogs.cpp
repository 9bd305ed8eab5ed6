/*
 * Edits the modem settings and the table that pairs node flags with dial commands. The modem
 * dialogs bind their fields to the caller's TConfig and leave saving to it. CNodeFlagsDlg works on
 * two stores: its two text fields belong to the configuration, while the table is loaded from the
 * system directory, changed in memory by the buttons and written on Ok.
 */
#include "console/setup/common/pickers.h"
#include "console/setup/common/prompts.h"
#include "console/setup/dialogs.h"
#include "console/widgets/dialog.h"
#include "records/config/config.h"
#include "records/nodes/node_flags.h"
#include "window/output.h"

namespace {

constexpr ButtonFace ModifyFace{" Modify ", 'M'};

std::string NodeFlagLine(std::string_view flags, std::string_view command)
{
    // The octal escape is the vertical line of code page 437. Both texts are padded and cut to
    // fixed widths, which keeps it in one column: 9 + 3 + 25 makes 37 characters.
    return Format("%-9.9s \263 %-25.25s", flags, command);
}

bool EditNodeFlag(std::string_view title, NODEFLAG& entry)
{
    return RunDialog({
        .Title = title,
        .Frame = {9, 18, 15, 58},
        .Fields{
            {0, 1, "Flags", 12, Text(entry.Flags, 9)},
            {1, 1, "Command", 12, Text(entry.Command, 25)},
        },
        .Buttons = OkCancel(3),
    });
}

// Add, Remove and Modify, which change the table in memory.
DialogButtons NodeFlagButtons(TNodeFlags& table, const SmallList& list)
{
    const auto add = [&] {
        // The table is also the record being edited, so what an earlier pick left in it is cleared
        // before the dialog shows it.
        static_cast<NODEFLAG&>(table) = {};
        if (EditNodeFlag(" Add Flag ", table))
            table.Add();
    };
    const auto remove = [&] {
        // The question comes after the pick, so it is not asked when nothing was chosen.
        if (list.PickIn(table) && AreYouSure("Delete Item"))
            table.Delete();
    };
    const auto modify = [&] {
        // PickIn brings the chosen entry into the record part of the table, and the dialog edits
        // it there. Without Update, as after Cancel, the entry in the list keeps its old text.
        if (list.PickIn(table) && EditNodeFlag(" Modify Flag ", table))
            table.Update();
    };
    return {{1, 42, Face::Add, add}, {3, 42, Face::Remove, remove}, {5, 42, ModifyFace, modify}};
}

} // namespace

bool CHardwareDlg(TConfig& cfg)
{
    return RunDialog({
        .Title = " Modem Hardware ",
        .Frame = {6, 12, 18, 66},
        .Fields{
            {0, 1, "Modem Port", 20, Text(cfg.ModemPort, 31)},
            {1, 1, "Baud Rate", 20, Number(cfg.BaudRate, 6)},
            {2, 1, "Lock Speed", 20, YesNo(cfg.LockSpeed)},
            {3, 1, "Strip Dashes", 20, YesNo(cfg.StripDashes)},
            {4, 1, "Fax Message", 20, Text(cfg.FaxMessage, 32)},
            {5, 1, "Ring Message", 20, Text(cfg.RingMessage, 31)},
            {6, 1, "Dial Timeout", 20, Number(cfg.DialTimeout, 6)},
            {7, 1, "DCD Drop Timeout", 20, Number(cfg.DcdDropTimeout, 6)},
        },
        .Buttons = OkCancelHelp(9),
    });
}

bool CCommandsDlg(TConfig& cfg)
{
    return RunDialog({
        .Title = " Command Strings ",
        .Frame = {7, 12, 17, 66},
        .Fields{
            {0, 1, "Init. 1", 12, Text(cfg.Init1, 40)},
            {1, 1, "Init. 2", 12, Text(cfg.Init2, 40)},
            {2, 1, "Init. 3", 12, Text(cfg.Init3, 40)},
            {3, 1, "Dialing", 12, Text(cfg.DialCommand, 40)},
            {4, 1, "Hangup", 12, Text(cfg.HangupCommand, 40)},
            {5, 1, "Off Hook", 12, Text(cfg.OffHookCommand, 40)},
        },
        .Buttons = OkCancelHelp(7),
    });
}

// Each time is a single member, so TimeOfDay gets one argument here, whereas the event editor
// passes hour and minute separately.
bool CAnswerDlg(TConfig& cfg)
{
    return RunDialog({
        .Title = " Answer Control ",
        .Frame = {7, 12, 16, 66},
        .Fields{
            {0, 1, "Manual Answer", 18, YesNo(cfg.ManualAnswer)},
            {1, 1, "Answer Command", 18, Text(cfg.AnswerCommand, 34)},
            {2, 1, "Limited Hours", 18, YesNo(cfg.LimitedHours)},
            {3, 1, "Starting Time", 18, TimeOfDay(cfg.StartingTime)},
            {4, 1, "Ending Time", 18, TimeOfDay(cfg.EndingTime)},
        },
        .Buttons = OkCancelHelp(6),
    });
}

bool CNodeFlagsDlg(TConfig& cfg)
{
    constexpr std::string_view Title = " Nodelist flags ";
    TNodeFlags table(cfg.SystemDirectory());
    const auto line = [](const NODEFLAG& entry) { return NodeFlagLine(entry.Flags, entry.Command); };
    // The line made from two empty texts still has the vertical line, so it runs on through rows
    // without an entry.
    const SmallList list{1, 10, {5, 15, 15, 52}, NodeFlagLine("", ""), LinesOf(table.Entries(), line)};
    const auto draw = [&] {
        wprints(0, 1, DialogColour::Label, Format(" %s ", NodeFlagLine("Flags", "Command")));
        list.Draw();
    };
    // The fields change cfg directly, but the table reaches the disk only through Accept, so after
    // Cancel the stored table is as before.
    return RunDialog({
        .Title = Title,
        .Frame = {3, 12, 21, 66},
        .Fields{
            {12, 1, "Call if", 18, Text(cfg.CallIf, 25)},
            {13, 1, "Don't call if", 18, Text(cfg.DontCallIf, 25)},
        },
        .Buttons = OkCancelHelp(15, NodeFlagButtons(table, list)),
        .Draw = draw,
        .Accept = [&] { return CheckWritten(Title, table.Save()); },
    });
}
