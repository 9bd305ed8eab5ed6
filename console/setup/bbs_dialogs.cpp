/*
 * Runs three setup dialogs over one TConfig: general paths and mail storage, the offline reader,
 * and the defaults for new users. Each is a table handed to RunDialog, where a field gives its
 * row, label column, label, value column and a value bound to a member of cfg. The result of
 * RunDialog goes straight back to the caller, and no code here writes a file. The helpers at the
 * top supply the fixed answers and a picker for the limit class.
 */
#include "console/setup/common/security.h"
#include "console/setup/common/shared_fields.h"
#include "console/setup/dialogs.h"
#include "records/caller/limit_classes.h"
#include "records/config/config.h"
#include "records/support/format.h"
#include "window/controls/pick_list.h"

namespace {

constexpr TextAttribute LimitClassFrame = Colour::White | Colour::OnCyan;

// The answers are padded to equal width, so that a short one drawn over a longer one leaves no
// letters behind.
FieldValue NoYesAsk(NumberVariable value)
{
    return Counted(value, {"No ", "Yes", "Ask"});
}

FieldValue NoYesAskDetect(Choice& value)
{
    return Counted(value, {"No    ", "Yes   ", "Ask   ", "Detect"});
}

FieldValue NoYesRequired(Question& value)
{
    return Counted(value, {"No      ", "Yes     ", "Required"});
}

// A switch that still shows what another program may have stored.
FieldValue NoYes(uint8_t& value)
{
    // Draw knows three answers and can show a stored Ask, while Choose comes from YesNo. Both work
    // on the same byte.
    return {NoYesAsk(value).Draw, YesNo(value).Choose};
}

void LimitClassShadow()
{
    wtitle(" Limit Classes ", TitlePosition::Centre, LimitClassFrame);
    wshadow(DialogColour::Shadow);
}

// Reads the classes anew each time it is called. keys and lines grow together, so the number of a
// picked line is also the place of its key.
void PickLimitClass(TConfig& cfg)
{
    std::vector<std::string> keys, lines;
    TLimits limits(cfg.SystemDirectory());
    for (bool more = limits.First(); more; more = limits.Next()) {
        keys.push_back(limits.Key.Str());
        lines.push_back(Format(" %-16.16s ", limits.Key));
    }
    // Without classes no window is opened, and the configured key stays.
    if (keys.empty())
        return;
    const auto current = static_cast<int>(std::ranges::find(keys, cfg.NewUserLimitClass.View()) - keys.begin());
    const int chosen = wpickstr({7, 40, 19, FitToList}, BoxType::Double, LimitClassFrame, DialogColour::List,
                                DialogColour::Bar, lines, current, LimitClassShadow);
    // The key is taken from keys, because the line is padded and cut to 16 characters.
    if (chosen != NothingPicked)
        cfg.NewUserLimitClass = keys[chosen];
}

FieldValue LimitClass(TConfig& cfg)
{
    // Looks like a text field, but choosing opens the list in place of typing. The lambda keeps a
    // reference, so cfg must outlive the field.
    return {Text(cfg.NewUserLimitClass, 15, 16).Draw, [&cfg](int, int) { PickLimitClass(cfg); }};
}

} // namespace

bool CBBSGeneralDlg(TConfig& cfg)
{
    using enum AnsiDetection;
    // The storage texts are 16 wide and fill columns 21 to 36, so the Board label can start at 38.
    // No further choices are passed, so newsgroup and passthrough storage are not offered.
    return RunDialog({
        .Title = " General BBS Options ",
        .Frame = {5, 3, 20, 75},
        .Fields{
            {0, 1, "Users File", 21, Text(cfg.UsersFile, 49)},
            {1, 1, "Menu Directory", 21, Text(cfg.MenuPath, 49)},
            {2, 1, "General Text Dir.", 21, Text(cfg.TextFilesPath, 49)},
            {3, 1, "Home Directory", 21, Text(cfg.HomePath, 49)},
            {4, 1, "E-Mail Storage", 21, StorageChoice(cfg.EMailStorage)},
            {4, 38, "Board", 46, Number(cfg.EMailBoard)},
            {5, 1, "E-Mail Path", 21, Text(cfg.EMailPath, 49)},
            {6, 1, "Main Menu", 21, Text(cfg.MainMenu, 31)},
            {7, 1, "External editor", 21, YesNo(cfg.ExternalEditor)},
            {8, 1, "Editor command", 21, Text(cfg.EditorCommand, 49)},
            {9, 1, "ANSI at Logon", 21, Cycle(cfg.AnsiAtLogon, {{No, "No  "}, {Yes, "Yes "}, {Auto, "Auto"}})},
            {10, 1, "IEMSI Logins", 21, YesNo(cfg.IemsiLogins)},
        },
        .Buttons = OkCancelHelp(12),
    });
}

bool COfflineDlg(TConfig& cfg)
{
    // The frame and the button row must grow with the fields: rows 9 to 16 leave six inside the
    // border, 0 to 5, with fields on 0 to 2 and buttons on 4.
    return RunDialog({
        .Title = " Offline Reader ",
        .Frame = {9, 5, 16, 74},
        .Fields{
            {0, 1, "Work Directory", 18, Text(cfg.OfflineWorkPath, 49)},
            {1, 1, "Packet Name", 18, Text(cfg.OfflinePacketName, 15)},
            {2, 1, "Max Messages", 18, Number(cfg.OfflineMaxMessages)},
        },
        .Buttons = OkCancelHelp(4),
    });
}

bool CNewUsersDlg(TConfig& cfg)
{
    // CSecurityDlg stores level and flags in cfg on its own Ok, while this dialog is still open.
    const auto security = [&] {
        CSecurityDlg(" New Users Security ", cfg.NewUserLevel, cfg.NewUserFlags, cfg.NewUserDenyFlags);
    };
    return RunDialog({
        .Title = " New Users ",
        .Frame = {4, 9, 21, 70},
        .Fields{
            {0, 1, "Use ANSI", 23, NoYesAskDetect(cfg.UseAnsi)},
            {1, 1, "Use AVATAR", 23, NoYesAskDetect(cfg.UseAvatar)},
            {2, 1, "Use colors", 23, NoYesAsk(cfg.UseColors)},
            {3, 1, "Use fullscr. editor", 23, NoYesAsk(cfg.UseFullScreenEditor)},
            {4, 1, "Use fullscr. reader", 23, NoYesAsk(cfg.UseFullScreenReader)},
            {5, 1, "Use fullscr. lists", 23, NoYesAsk(cfg.UseFullScreenLists)},
            {6, 1, "Ask hotkey", 23, NoYesAsk(cfg.AskHotKey)},
            {7, 1, "Ask IBM chars.", 23, NoYesAsk(cfg.AskIbmChars)},
            {8, 1, "Ask lines", 23, NoYes(cfg.AskLines)},
            {9, 1, "Page pause", 23, NoYesAsk(cfg.PagePause)},
            {10, 1, "Ask scrn. clear", 23, NoYesAsk(cfg.AskScreenClear)},
            {2, 27, "Ask birthdate", 49, NoYes(cfg.AskBirthDate)},
            {3, 27, "New mail check", 49, NoYesAsk(cfg.NewMailCheck)},
            {4, 27, "New files check", 49, NoYesAsk(cfg.NewFilesCheck)},
            {5, 27, "Ask real name", 49, NoYesRequired(cfg.AskRealName)},
            {6, 27, "Company name", 49, NoYesRequired(cfg.AskCompanyName)},
            {7, 27, "Address", 49, NoYesRequired(cfg.AskAddress)},
            {8, 27, "City", 49, NoYesRequired(cfg.AskCity)},
            {9, 27, "Phone number", 49, NoYesRequired(cfg.AskPhoneNumber)},
            {10, 27, "Gender", 49, NoYesRequired(cfg.AskGender)},
            {12, 1, "Limit Class", 23, LimitClass(cfg)},
        },
        .Buttons = OkCancelHelp(14, {{14, 40, Face::Security, security}}),
        .Start = BarStart::OnFirstField,
    });
}
