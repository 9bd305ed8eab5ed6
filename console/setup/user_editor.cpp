/*
 * Lets the operator browse, add, change, delete and list the user records through one dialog whose
 * fields edit the record on display in place. `Shown` holds what the screen edits, and `Loaded` is
 * what it is compared with, so that `Change` stores just the differences. Before a new or altered
 * name is stored, it is put into its login form and checked by `IsFreeName`. The dialogs behind
 * the upper row of buttons work on `Shown` too, and their edits reach the stored record by way of
 * `Change`.
 */
#include "bbs/session/user_names.h"
#include "console/setup/common/record_browser.h"
#include "console/setup/common/security.h"
#include "console/setup/common/shared_fields.h"
#include "console/setup/dialogs.h"
#include "records/config/config.h"
#include "records/support/clock.h"
#include "records/support/text.h"
#include "records/users/user_base.h"

namespace {

constexpr ButtonFace MoreFace{"  More  ", 'M'}, PasswordFace{"  Pwd.  ", 'w'};
// Shared by the password window and the Add User dialog, so that both have the same limit of 15
// characters.
constexpr TextFieldShape PasswordField{.Length = 15, .Shown = Echo::Masked};
constexpr InputWindow PasswordWindow{{10, 25, 12, 54}, " Password ", PasswordField};
constexpr uint16_t NewUserWidth = 80, NewUserHeight = 24;

// A name in the form in which the login looks for it.
std::string LoginName(std::string_view typed)
{
    // Blanks around the name are dropped, so a name made of nothing else comes out empty, and
    // `IsFreeName` turns it away.
    return CapitalizeWords(Trim(typed));
}

ListEntry Entry(const USER& user)
{
    const std::tm day = LocalTime(user.LastCall);
    // `tm` counts months from 0 and years from 1900: a day of 4, a month of 0 and a year of 124
    // give 04/01/2024. A `LastCall` of 0 stands for no call at all and must not be shown as a
    // date.
    const std::string lastCall =
        user.LastCall == 0 ? "Never" : Format("%02d/%02d/%04d", day.tm_mday, day.tm_mon + 1, day.tm_year + 1900);
    // Each text column has a precision as well as a width, so a long name is cut at 27 cells and
    // cannot push the others aside. The widths must stay equal to those of the header in `List`.
    return {user.Name.Str(),
            Format(" %-27.27s %5u %-10.10s %-16.16s %s ", user.Name, user.Level, user.LimitClass, user.City, lastCall),
            {user.Name.Str(), user.RealName.Str(), user.City.Str()}};
}

FieldValue Gender(uint8_t& gender)
{
    // Any value other than `Male` is shown as F, and choosing the label turns it into `Male`.
    return {[&gender](int row, int column) { DisplayTextField(row, column, gender == USER::Male ? "M" : "F", {1}); },
            [&gender](int, int) { gender = gender == USER::Male ? USER::Female : USER::Male; }};
}

// Not even its length is shown, and it is typed afresh each time.
FieldValue NewPassword(std::string& password)
{
    // Esc gives no text and so empties the password, even if one was typed before. The Add User
    // dialog then refuses Ok until there is one again.
    return {
        [](int row, int column) { DisplayTextField(row, column, "", PasswordField); },
        [&password](int row, int column) { password = ReadTextField(row, column, "", PasswordField).value_or(""); }};
}

// Edits the record it is given directly. It is run through `EditCopy`, which hands it a copy, so
// Cancel and Esc drop what was changed here.
bool CUserMoreDlg(USER& user)
{
    return RunDialog({
        .Title = " More User Options ",
        .Frame = {8, 8, 16, 70},
        .Fields = WithEMailFields(user),
        .Buttons = OkCancelHelp(5),
    });
}

// Stores those of the dialogs' fields that the operator has changed, and no others.
void ApplyEdits(const USER& loaded, const USER& edited, USER& stored)
{
    // Runs the assignment for one member after another. If `Calls` was 10 when loaded, is still 10
    // on the screen and has meanwhile become 11 in the record, the 11 stays; had the operator
    // typed 5, then 5 would be stored.
    const auto apply = [&](auto... fields) {
        ((stored.*fields = edited.*fields == loaded.*fields ? stored.*fields : edited.*fields), ...);
    };
    // A member that is not named in these calls is never stored by `Change`, so a field that is
    // added to one of the dialogs has to be added here too.
    apply(&USER::Name, &USER::RealName, &USER::Company, &USER::Address, &USER::City, &USER::Phone);
    apply(&USER::LimitClass, &USER::MailBox, &USER::Language, &USER::Gender, &USER::Calls);
    apply(&USER::ScreenWidth, &USER::ScreenHeight, &USER::Ansi, &USER::Avatar, &USER::Color, &USER::HotKeys);
    apply(&USER::EMailAddress, &USER::ImportEMail, &USER::Pop3Password, &USER::UseEMailAddress);
    apply(&USER::PasswordCrc, &USER::Level, &USER::Flags, &USER::DenyFlags);
}

// The user on the screen may call on another line meanwhile. Change undoes nothing that such a call has stored.
class UserEditor : public RecordBrowser<TUser, USER> {
public:
    explicit UserEditor(const TConfig& cfg) : RecordBrowser("User", cfg.InSystemDirectory(cfg.UsersFile)), Cfg(cfg) {}

    void Run()
    {
        // Refers to the members of `Shown` when the button is pressed, and so works on whichever
        // record is there at that moment.
        const auto security = [this] { CSecurityDlg(" User Security ", Shown.Level, Shown.Flags, Shown.DenyFlags); };
        // `USER` is spelled out so that `EditCopy` copies and replaces just the plain record in
        // `Shown`, and not the whole `TUser`.
        const DialogButtons upperRow{
            {10, 12, MoreFace, [this] { EditCopy<USER>(Shown, CUserMoreDlg); }},
            {10, 22, PasswordFace, [this] { SetPassword(); }},
            {10, 32, Face::Search, OnSearch(" Search User ")},
            {10, 47, Face::Security, security},
        };
        // The fields are bound to the members of `Shown` and not to copies of their values, so
        // this one table serves for every record that is put there.
        Browse({
            .Title = " User Editor ",
            .Frame = {5, 5, 20, 74},
            .Fields{
                {0, 1, "Name", 15, Text(Shown.Name, 35)},
                {1, 1, "Real Name", 15, Text(Shown.RealName, 35)},
                {2, 1, "Company", 15, Text(Shown.Company, 35)},
                {3, 1, "Address", 15, Text(Shown.Address, 35)},
                {4, 1, "City", 15, Text(Shown.City, 35)},
                {5, 1, "Phone", 15, Text(Shown.Phone, 25)},
                {6, 1, "Limit Class", 15, Text(Shown.LimitClass, 15)},
                {7, 1, "MailBox", 15, Text(Shown.MailBox, 31)},
                {8, 1, "Language", 15, Text(Shown.Language, 15)},
                {0, 51, "Gender", 62, Gender(Shown.Gender)},
                {1, 51, "Width", 62, Number(Shown.ScreenWidth, 3)},
                {2, 51, "Height", 62, Number(Shown.ScreenHeight, 3)},
                {3, 51, "Calls", 62, Number(Shown.Calls)},
                {5, 51, "ANSI", 62, YesNo(Shown.Ansi)},
                {6, 51, "Avatar", 62, YesNo(Shown.Avatar)},
                {7, 51, "Colors", 62, YesNo(Shown.Color)},
                {8, 51, "Hot-keys", 62, YesNo(Shown.HotKeys)},
            },
            .Buttons = ButtonRow(12, Face::Change, upperRow),
        });
    }

private:
    bool Change() override
    {
        // An untouched name is neither reformatted nor checked, so a record with a name in some
        // other form can still have its other fields changed. A refused name stays in `Shown`,
        // where the operator can correct it.
        if (Shown.Name != Loaded.Name) {
            Shown.Name = LoginName(Shown.Name);
            if (!IsFreeName(Title("Change"), Shown.Name, Loaded.Name))
                return false;
        }
        // The lambda reads this copy because `Amend` is called on `Shown` itself; what was typed
        // then does not depend on what happens to that object.
        const USER edited = Shown;
        return CheckWritten(Title("Change"), Shown.Amend([&](USER& stored) { ApplyEdits(Loaded, edited, stored); }));
    }

    void Add() override
    {
        std::string name, password;
        if (!CAddUserDlg(name, password))
            return;
        // Done only after the dialog has ended with Ok, so cancelling leaves the record on display
        // as it was.
        Shown.Clear();
        Shown.Name = Shown.RealName = LoginName(name);
        Shown.SetPassword(password);
        // Derived from `Shown.Name`, which must therefore be set by now.
        Shown.MailBox = NewMailBox(Cfg, Shown.Name);
        Shown.ScreenWidth = NewUserWidth;
        Shown.ScreenHeight = NewUserHeight;
        Shown.Level = Cfg.NewUserLevel;
        Shown.Flags = Cfg.NewUserFlags;
        Shown.DenyFlags = Cfg.NewUserDenyFlags;
        Shown.LimitClass = Cfg.NewUserLimitClass;
        NoteAdded(Shown.Add());
    }

    bool Delete() override
    {
        // The operator may have typed over the name without pressing Change. Putting the loaded
        // one back keeps that unsaved text out of the deletion.
        Shown.Name = Loaded.Name;
        return Shown.Delete();
    }

    void List(std::string_view pattern) override
    {
        const std::string header =
            Format(" %-27.27s %-5s %-10.10s %-16.16s %s ", "Name", "Level", "Limit", "City", "Last Call");
        // Gets a `TUser` of its own, so that the list does not use `Shown`, which holds the record
        // being edited.
        LoadPicked({" User List ", {7, 2, 23, 77}, header}, TUser(Cfg.InSystemDirectory(Cfg.UsersFile)), Entry,
                   pattern);
    }

    void SetPassword()
    {
        // Without an answer the password stays as it is. A new one is set in `Shown` and is stored
        // with the other edits.
        if (const auto password = AskForText(" Set Password ", PasswordWindow))
            Shown.SetPassword(*password);
    }

    bool CAddUserDlg(std::string& name, std::string& password) const
    {
        // Runs on each press of Ok. The password is looked at only once the name has passed, so
        // the operator gets one message at a time, and the dialog stays open with both entries
        // kept.
        const auto complete = [&] {
            return IsFreeName(Title("Add"), LoginName(name)) &&
                   (!password.empty() || Refuse(Title("Add"), "The user needs a password !"));
        };
        return RunDialog({
            .Title = " Add User ",
            .Frame = {9, 15, 15, 64},
            .Fields{
                {0, 1, "Name", 12, Text(name, 35)},
                {1, 1, "Password", 12, NewPassword(password)},
            },
            .Buttons = OkCancelHelp(3),
            .Accept = complete,
        });
    }

    bool IsFreeName(std::string_view title, std::string_view name, std::string_view owner = {}) const
    {
        if (name.empty())
            return Refuse(title, "The user needs a name !");
        // `Refuse` both tells the operator and supplies the result, so it must run only when the
        // name is taken; the short circuit of `||` sees to that.
        return !NameInUse(Cfg, name, owner) || Refuse(title, "This name is in use !");
    }

    // Kept by reference, so the configuration must outlive the editor.
    const TConfig& Cfg;
};

} // namespace

void CUserDlg(const TConfig& cfg)
{
    UserEditor(cfg).Run();
}
