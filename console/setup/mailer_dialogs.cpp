/*
 * Edits the settings for handling mail: sessions, storage and tossing options, area management and
 * external commands. Each dialog binds its fields to members of the caller's TConfig and returns
 * the result of RunDialog, so keeping or dropping the changes rests with the caller.
 */
#include "console/setup/common/shared_fields.h"
#include "console/setup/dialogs.h"
#include "records/config/config.h"

// Mail-only and Enter-BBS are texts here. The Mail Only field of an event is a separate yes or no,
// kept in the schedule and not in the configuration.
bool CMailerMiscDlg(TConfig& cfg)
{
    return RunDialog({
        .Title = " Miscellaneous ",
        .Frame = {8, 5, 17, 73},
        .Fields{
            {0, 1, "Mail-only", 13, Text(cfg.MailOnly, 53)},
            {1, 1, "Enter-BBS", 13, Text(cfg.EnterBbs, 53)},
            {2, 1, "WaZOO", 13, YesNo(cfg.UseWaZOO)},
            {2, 17, "Secure Mail", 33, YesNo(cfg.SecureMail)},
            {3, 1, "EMSI", 13, YesNo(cfg.UseEMSI)},
            {3, 17, "Keep Netmail", 33, YesNo(cfg.KeepNetmail)},
            {4, 1, "Janus", 13, YesNo(cfg.UseJanus)},
            {4, 17, "Track Netmail", 33, YesNo(cfg.TrackNetmail)},
        },
        .Buttons = OkCancelHelp(6),
    });
}

// Netmail, dupes and bad mail each have a storage, a board and a path. Board and path can both be
// edited whichever storage is chosen. StorageChoice gets no extra choices here, unlike in
// CAreafixDlg.
bool CMailProcessingDlg(TConfig& cfg)
{
    // Has the text and letter of the Help button but the disabled role, so the button keeps its
    // place in the row without offering help.
    constexpr ButtonFace NoHelp{Face::Help.Text, Face::Help.Letter, ButtonRole::Disabled};
    return RunDialog({
        .Title = " Mail Processing ",
        .Frame = {6, 4, 20, 75},
        .Fields{
            {0, 1, "NetMail Storage", 20, StorageChoice(cfg.NetMailStorage)},
            {0, 37, "Board", 45, Number(cfg.NetMailBoard)},
            {1, 1, "NetMail Path", 20, Text(cfg.NetMailPath, 49)},
            {2, 1, "Dupes Storage", 20, StorageChoice(cfg.DupesStorage)},
            {2, 37, "Board", 45, Number(cfg.DupesBoard)},
            {3, 1, "Dupes Path", 20, Text(cfg.DupesPath, 49)},
            {4, 1, "Bad Storage", 20, StorageChoice(cfg.BadStorage)},
            {4, 37, "Board", 45, Number(cfg.BadBoard)},
            {5, 1, "Bad Path", 20, Text(cfg.BadPath, 49)},
            {6, 1, "Import Empty", 20, YesNo(cfg.ImportEmpty)},
            {6, 24, "Separate NetMail", 43, YesNo(cfg.SeparateNetMail)},
            {7, 1, "Force INTL", 20, YesNo(cfg.ForceIntl)},
            {7, 24, "Single Pass", 43, YesNo(cfg.SinglePass)},
            {8, 1, "Replace Tearline", 20, YesNo(cfg.ReplaceTearline)},
            {9, 1, "Tearline", 20, Text(cfg.Tearline, 31)},
        },
        .Buttons = OkCancel(11, {{11, 22, NoHelp}}),
    });
}

// New areas may also be pass-through, so that choice is added to the usual storages.
bool CAreafixDlg(TConfig& cfg)
{
    return RunDialog({
        .Title = " Areafix ",
        .Frame = {8, 5, 17, 73},
        .Fields{
            {0, 1, "AREAS.BBS", 20, Text(cfg.AreasBbs, 63)},
            {1, 1, "Use AREAS.BBS", 20, YesNo(cfg.UseAreasBbs)},
            {2, 1, "Update AREAS.BBS", 20, YesNo(cfg.UpdateAreasBbs)},
            {3, 1, "New Areas Base", 20, StorageChoice(cfg.NewAreasStorage, {PassThroughStorage})},
            {4, 1, "New Areas Path", 20, Text(cfg.NewAreasPath, 63)},
        },
        .Buttons = OkCancelHelp(6),
    });
}

// Single Pass is a command here. The switch of the same name in CMailProcessingDlg is another
// member, SinglePass, and setting one leaves the other as it is.
bool CExternalProcDlg(TConfig& cfg)
{
    return RunDialog({
        .Title = " External Processing ",
        .Frame = {8, 5, 17, 73},
        .Fields{
            {0, 1, "Import", 15, Text(cfg.ImportCommand, 63)},
            {1, 1, "Export", 15, Text(cfg.ExportCommand, 63)},
            {2, 1, "Pack", 15, Text(cfg.PackCommand, 63)},
            {3, 1, "Single Pass", 15, Text(cfg.SinglePassCommand, 63)},
            {4, 1, "Newsgroups", 15, Text(cfg.NewsgroupsCommand, 63)},
        },
        .Buttons = OkCancelHelp(6),
    });
}
