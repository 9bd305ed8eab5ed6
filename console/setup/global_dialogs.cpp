/*
 * Edits the general settings of the system, each dialog covering one group of members of the
 * configuration. The fields are bound to the members themselves, so what is typed lands in the
 * caller's TConfig, and the result of RunDialog tells the caller whether to keep it. No dialog
 * here writes a file or checks what was entered.
 */
#include "console/setup/common/pickers.h"
#include "console/setup/common/prompts.h"
#include "console/setup/dialogs.h"
#include "console/widgets/dialog.h"
#include "records/config/config.h"

// The layout rule holds for each dialog here: a blank row follows the last field, and the bottom
// edge is the top edge plus the button row plus 3. Here the last field is on row 6, the buttons
// are on row 8 and the frame runs from 7 to 7 + 8 + 3 = 18. A new field must move both.
bool CGeneralOptDlg(TConfig& cfg)
{
    return RunDialog({
        .Title = " General Options ",
        .Frame = {7, 5, 18, 73},
        .Fields{
            {0, 1, "Task Number", 17, Number(cfg.TaskNumber)},
            {1, 1, "Log File", 17, Text(cfg.LogFile, 49)},
            {2, 1, "Events File", 17, Text(cfg.EventsFile, 49)},
            {3, 1, "Fax Command", 17, Text(cfg.FaxCommand, 49)},
            {4, 1, "After Caller", 17, Text(cfg.AfterCaller, 49)},
            {5, 1, "After Mail", 17, Text(cfg.AfterMail, 49)},
            {6, 1, "ZModem Telnet", 17, YesNo(cfg.ZModemTelnet)},
        },
        .Buttons = OkCancelHelp(8),
    });
}

bool CSiteInfoDlg(TConfig& cfg)
{
    return RunDialog({
        .Title = " Site Informations ",
        .Frame = {9, 5, 18, 73},
        .Fields{
            {0, 1, "System Name", 16, Text(cfg.SystemName, 50)},
            {1, 1, "Sysop", 16, Text(cfg.SysopName, 47)},
            {2, 1, "Location", 16, Text(cfg.Location, 47)},
            {3, 1, "Phone Number", 16, Text(cfg.PhoneNumber, 31)},
            {4, 1, "Flags", 16, Text(cfg.NodelistFlags, 50)},
        },
        .Buttons = OkCancelHelp(6),
    });
}

// Add and Remove change cfg.Addresses at once, before Ok, so a caller that keeps its TConfig after
// Cancel keeps those changes too.
bool CAddressDlg(TConfig& cfg)
{
    // The list has screen coordinates, while fields and buttons count from inside the frame. With
    // the frame's top at 4, screen rows 5 to 14 are rows 0 to 9 of the dialog, which leaves row 10
    // blank above the field.
    const SmallList list = AddressList(10, {5, 24, 14, 42}, cfg.Addresses.Entries());
    const auto add = [&] {
        if (const auto text = AskForText(" Add Address ", AddressWindow))
            cfg.Addresses.Add(*text);
    };
    // Delete takes no argument and works on the current entry, so the pick must come first and
    // must succeed.
    const auto remove = [&] {
        if (list.PickIn(cfg.Addresses))
            cfg.Addresses.Delete();
    };
    return RunDialog({
        .Title = " Addresses ",
        .Frame = {4, 22, 20, 56},
        .Fields{{11, 1, "Point Fake Net", 18, Number(cfg.PointFakeNet)}},
        .Buttons = OkCancelHelp(13, {{1, 22, Face::Add, add}, {3, 22, Face::Remove, remove}}),
        .Draw = [&] { list.Draw(); },
    });
}

// Changing a path here moves no files. CNodesDlg and CNodelistDlg derive their directory from
// NodelistPath, so after a change they look in the new place.
bool CDirectoriesDlg(TConfig& cfg)
{
    return RunDialog({
        .Title = " Directory / Paths ",
        .Frame = {8, 5, 19, 73},
        .Fields{
            {0, 1, "System Path", 17, Text(cfg.SystemPath, 49)},
            {1, 1, "Outbound", 17, Text(cfg.OutboundPath, 49)},
            {2, 1, "Norm. Inbound", 17, Text(cfg.NormalInbound, 49)},
            {3, 1, "Known Inbound", 17, Text(cfg.KnownInbound, 49)},
            {4, 1, "Prot. Inbound", 17, Text(cfg.ProtectedInbound, 49)},
            {5, 1, "Nodelist", 17, Text(cfg.NodelistPath, 49)},
            {6, 1, "Hudson Base", 17, Text(cfg.HudsonPath, 49)},
        },
        .Buttons = OkCancelHelp(8),
    });
}

bool CInternetDlg(TConfig& cfg)
{
    return RunDialog({
        .Title = " Internet Options ",
        .Frame = {8, 6, 19, 71},
        .Fields{
            {0, 1, "Host Name", 15, Text(cfg.HostName, 47)},
            {1, 1, "News Server", 15, Text(cfg.NewsServer, 47)},
            {2, 1, "Mail Server", 15, Text(cfg.MailServer, 47)},
            {3, 1, "Enable PPP", 15, YesNo(cfg.EnablePpp)},
            {4, 1, "Time Limit", 15, Number(cfg.PppTimeLimit)},
            {5, 1, "Command", 15, Text(cfg.PppCommand, 49, 48)},
            {6, 1, "Max Msgs.", 15, Number(cfg.NewsMaxMessages)},
        },
        .Buttons = OkCancelHelp(8),
    });
}

// The external receiver is the same member as Fax Command in CGeneralOptDlg, so a change in one
// dialog shows up in the other.
bool CFaxDlg(TConfig& cfg)
{
    return RunDialog({
        .Title = " Fax Options ",
        .Frame = {8, 2, 16, 76},
        .Fields{
            {0, 1, "Use external recv.", 22, YesNo(cfg.UseExternalFax)},
            {1, 1, "External receiver", 22, Text(cfg.FaxCommand, 50)},
            {2, 1, "Receive path", 22, Text(cfg.FaxPath, 50)},
            {3, 1, "After receive cmd.", 22, Text(cfg.AfterFaxCommand, 50)},
        },
        .Buttons = OkCancelHelp(5),
    });
}
