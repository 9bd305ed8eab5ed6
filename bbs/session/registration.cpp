/*
 * Turns a caller into a stored user, either by questionnaire or from details that are already
 * known. The constructor resets the shared user object to the configured defaults, and the later
 * steps write their answers into that same object. Run asks for the whereabouts and a password,
 * adds the record, and then asks the rest. AddWith and AskRemaining split this into a silent add
 * and a short round of questions. The add has to come first, because StoreUser writes the record
 * of a user who exists.
 */
#include "bbs/session/registration.h"

#include "bbs/session/questions.h"
#include "bbs/session/user_names.h"
#include "comm/com.h"
#include "records/caller/language.h"
#include "records/config/config.h"
#include "records/support/log.h"
#include "records/users/user_base.h"

void RefuseName(TEmbedded& terminal)
{
    // The \r is no carriage return here: behind \x16\x01 it is the attribute byte 0x0D, light
    // magenta.
    terminal.Printf("\n\x16\x01\rSorry, that name is already in use. Please choose another.\n");
}

TRegistration::TRegistration(const BbsContext& context, std::string_view name) : BbsContext(context)
{
    User.Clear();
    User.Name = name;
    // A caller who gives no alias keeps the login name in both fields.
    User.RealName = name;
    User.FirstCall = Now();
    User.Level = Cfg.NewUserLevel;
    User.Flags = Cfg.NewUserFlags;
    User.DenyFlags = Cfg.NewUserDenyFlags;
    User.LimitClass = Cfg.NewUserLimitClass;
    User.ScreenWidth = 80;
    User.ScreenHeight = 24;
    // These start from what the terminal currently uses, and AskVideo leaves them alone where
    // Decide has no answer.
    User.Ansi = Embedded.Ansi;
    User.Avatar = Embedded.Avatar;
    User.Color = Embedded.Color;
}

bool TRegistration::Run()
{
    User.InUserList = 1;
    Embedded.DisplayFile("applic");
    AskWhereabouts();
    Embedded.DisplayFile("newuser1");
    // Add runs only once a password is set, so no account is stored without one. A false from
    // either step ends the registration before the later questions.
    if (!ChoosePassword() || !Add())
        return false;

    AskVideo();
    AskAlias();
    AskHabits();
    if (Cfg.AskBirthDate == 1)
        SetBirthDate(*this);
    AskLoginChecks();
    if (Cfg.AskGender != Question::No)
        AskGender(*this);

    // The habits and login checks change only the user object, so they would be lost without this
    // last write.
    StoreUser(*this);
    Embedded.DisplayFile("newuser2");
    return true;
}

bool TRegistration::AddWith(std::string_view alias, std::string_view city, std::string_view password)
{
    // There is no question to repeat, so an alias in use is dropped and the login name stays as
    // the alias. A login name in use makes Add fail instead.
    if (!alias.empty() && !NameInUse(Cfg, alias))
        User.RealName = alias;
    User.City = city;
    User.SetPassword(password);
    return Add();
}

void TRegistration::AskRemaining()
{
    Embedded.DisplayFile("applic");
    AskWhereabouts();
    AskAlias();
    StoreUser(*this);
}

bool TRegistration::Add()
{
    // Someone on another line may have taken the name while this caller was typing.
    if (NameInUse(Cfg, User.Name)) {
        RefuseName(Embedded);
        return false;
    }
    // The mailbox has to be in the user object before User.Add writes the record.
    User.MailBox = NewMailBox(Cfg, User.Name);
    if (User.Add())
        return true;
    Log.Write("|Can't add user %s", User.Name);
    Embedded.Printf("\n\x16\x01\rSorry, your account could not be stored.\n");
    return false;
}

void TRegistration::AskWhereabouts()
{
    if (Cfg.AskCity != Question::No) {
        AskCity(*this, InputField);
        // AskCity stores the city in the user object only, so the status channel is told
        // separately.
        Embedded.StatusChannel().SetCity(User.City);
    }
    if (Cfg.AskCompanyName != Question::No)
        AskCompany(*this);
    if (Cfg.AskAddress != Question::No)
        AskAddress(*this);
    if (Cfg.AskPhoneNumber != Question::No)
        AskPhone(*this);
}

bool TRegistration::ChoosePassword()
{
    // An empty password or a failed confirmation starts over. ConfirmPassword also sets the
    // password, so nothing is left to do on success. When the call ends, ReadPassword returns an
    // empty string and the loop stops with false.
    while (!Embedded.AbortSession()) {
        const std::string password = ReadPassword(*this, TextId::AskPassword, InputField);
        if (!password.empty() && ConfirmPassword(*this, password))
            return true;
    }
    return false;
}

void TRegistration::AskAlias()
{
    // The setting does not change inside the loop, so this is one test around a loop that ends by
    // its returns.
    while (Cfg.AskRealName != Question::No) {
        Embedded.Printf(Language.Text(TextId::AskAlias));
        const std::string alias(Trim(Embedded.Input(User.RealName.MaxLength, InputField)));
        // Tested before the answer is used, so that a line cut short by the end of the call is not
        // stored as an alias.
        if (Embedded.AbortSession())
            return;
        // With a minimum of 3, "Al" or an empty line is asked again when an alias is required. An
        // optional question accepts both.
        if (alias.size() < MinNameLength && Cfg.AskRealName == Question::Required)
            continue;
        // The caller's own record is already stored, so it is excepted. Otherwise an alias equal
        // to the login name would count as taken.
        if (alias.empty() || !NameInUse(Cfg, alias, User.Name)) {
            User.RealName = alias.empty() ? User.Name.Str() : alias;
            StoreUser(*this); // at once, so that no other line can take it
            return;
        }
        RefuseName(Embedded);
    }
}

void TRegistration::AskVideo()
{
    // One answer sets both fields, so declining ANSI also turns colour off. The Avatar question
    // below can turn it on again.
    if (const auto ansi = Decide(Cfg.UseAnsi, Language.Text(TextId::AskAnsi), Answer::No, "why_ansi"))
        User.Ansi = User.Color = *ansi;
    Embedded.UseCallersVideo();

    if (!User.Ansi) {
        if (const auto avatar = Decide(Cfg.UseAvatar, Language.Text(TextId::AskAvatar), Answer::No, "why_avt"))
            User.Avatar = User.Color = *avatar;
        Embedded.UseCallersVideo();
    }

    // Without cursor control these questions are skipped and the fields keep their values.
    if (Embedded.HasCursor()) {
        SetSwitch(User.Color, Cfg.UseColors, Language.Text(TextId::AskColor), "why_col");
        Embedded.UseCallersVideo();
        AskFullScreen();
    }
}

void TRegistration::AskFullScreen()
{
    // The \n after \x16\x01 is the attribute 0x0A, light green, and not a line feed.
    const CodedText question = "\n\x16\x01\nDo you want to use the full-screen ";
    SetSwitch(User.FullScreenEditor, Cfg.UseFullScreenEditor, question + "editor", "why_fsed");
    SetSwitch(User.FullScreenReader, Cfg.UseFullScreenReader, question + "reader", "why_fsrd");
    SetSwitch(User.FullScreenLists, Cfg.UseFullScreenLists, question + "lists", "why_fsls");
}

void TRegistration::AskHabits()
{
    SetSwitch(User.HotKeys, Cfg.AskHotKey, Language.Text(TextId::AskHotkey), "why_hot");
    SetSwitch(User.IbmChars, Cfg.AskIbmChars, Language.Text(TextId::AskIBMChars), "why_ibm");
    if (Cfg.AskLines == 1)
        AskScreenLength(*this);
    SetSwitch(User.MorePrompt, Cfg.PagePause, Language.Text(TextId::AskPause));
    SetSwitch(User.ScreenClear, Cfg.AskScreenClear, Language.Text(TextId::AskScreenClear));
}

void TRegistration::AskLoginChecks()
{
    // Short of a Yes, the record holds the setting's own number. Only 1 counts as on.
    const auto decide = [&](Choice setting, TextId question) {
        // A call that ends during the question, or a setting that asks nothing, counts as not
        // wanted.
        const bool wanted = Decide(setting, Language.Text(question), Answer::Yes, {}).value_or(false);
        return static_cast<uint8_t>(wanted ? Choice::Yes : setting);
    };
    User.MailCheck = decide(Cfg.NewMailCheck, TextId::AskMailCheck);
    User.FileCheck = decide(Cfg.NewFilesCheck, TextId::AskFileCheck);
}

std::optional<bool> TRegistration::Decide(Choice setting, const CodedText& question, Answer byDefault,
                                          std::string_view help)
{
    if (setting == Choice::No || setting == Choice::Yes)
        return setting == Choice::Yes;
    // A setting other than No, Yes or Ask becomes Aborted without a question, and so takes the
    // same path as a call that is over.
    const Answer answer = setting == Choice::Ask ? Embedded.Ask(question, byDefault, help) : Answer::Aborted;
    return answer == Answer::Aborted ? std::nullopt : std::optional(answer == Answer::Yes);
}

void TRegistration::SetSwitch(uint8_t& field, Choice setting, const CodedText& question, std::string_view help)
{
    // Without a decision the field keeps the value it had. The default is Yes here, unlike the No
    // of the ANSI and Avatar questions.
    if (const auto on = Decide(setting, question, Answer::Yes, help))
        field = *on;
}
