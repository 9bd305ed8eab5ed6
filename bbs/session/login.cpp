// Who the caller is: by name and password, or by the login that an IEMSI terminal has sent.

#include "bbs/session/bbs.h"

#include "bbs/session/activity.h"
#include "bbs/session/questions.h"
#include "bbs/session/registration.h"
#include "bbs/session/user_names.h"
#include "comm/com.h"
#include "mailer/session/caller_profile.h"
#include "records/config/config.h"
#include "records/support/log.h"

namespace {

constexpr int MaxWrongPasswords = 3;

bool IsNewKeyword(const TConfig& cfg, std::string_view name)
{
    return cfg.RequireNewKeyword && EqualsNoCase(name, "New");
}

// Blanks at either end would give a name that only looks like another user's.
std::string CleanName(std::string_view name, size_t length = MaxNameLength)
{
    const std::string printable = WithoutControls(name);
    return std::string(Trim(TrimLeft(printable).substr(0, length)));
}

std::string ReadName(TEmbedded& terminal, TextId question)
{
    terminal.Printf(terminal.Language.Text(question));
    const std::string name = terminal.Input(MaxNameLength, InputField | InputCapitalize);
    return terminal.AbortSession() ? "" : CleanName(name);
}

void TakeIemsiOptions(const CallerProfile& profile, USER& user)
{
    user.Ansi = profile.Ansi;
    user.Avatar = profile.Avatar;
    if (profile.Ansi && profile.Avatar)
        user.Color = 1;
    user.FullScreenEditor = profile.FullScreenEditor;
    user.IbmChars = profile.Ascii8;
    user.MorePrompt = profile.MorePrompt;
    user.HotKeys = profile.HotKeys;
    user.ScreenClear = profile.ClearScreen;
    user.MailCheck = profile.MailCheck;
    user.FileCheck = profile.FileCheck;
}

} // namespace

bool TBbs::Login()
{
    Embedded.DisplayFile("logo");
    for (int wrong = 0; wrong < MaxWrongPasswords && !Embedded.AbortSession();) {
        const Attempt attempt = TryLogin();
        if (attempt == Attempt::LoggedIn) {
            ShowCallerStatus();
            return true;
        }
        wrong += attempt == Attempt::WrongPassword;
    }
    return false;
}

TBbs::Attempt TBbs::TryLogin()
{
    std::string name = Cfg.RequireNewKeyword ? ReadName(Embedded, TextId::EnterNameOrNew) : AskName();
    const bool saidNew = IsNewKeyword(Cfg, name);
    if (saidNew)
        name = AskFreeName();
    if (Embedded.AbortSession())
        return Attempt::Undecided;

    LoginName = name;
    Log.Write("+%s is calling", LoginName);
    ShowStatus(0, LoginName);
    Embedded.StatusChannel().SetName(LoginName);

    Caller.Clear();
    const bool found = !saidNew && !name.empty() && Caller.GetData(name, TUser::Names::LoginOrReal);
    return found || (Cfg.RequireNewKeyword && !saidNew) ? TryKnownUser(found) : TryNewUser();
}

std::string TBbs::AskName()
{
    std::string name;
    while (name.size() < MinNameLength && !Embedded.AbortSession())
        name = ReadName(Embedded, TextId::EnterName);
    return name;
}

std::string TBbs::AskFreeName()
{
    for (;;) {
        std::string name = AskName();
        if (Embedded.AbortSession() || (!IsNewKeyword(Cfg, name) && !NameInUse(Cfg, name)))
            return name;
        RefuseName(Embedded);
    }
}

// A name that was not found meets the same questions, so that they do not give away who is a user here.
TBbs::Attempt TBbs::TryKnownUser(bool found)
{
    Embedded.StatusChannel().SetCity(Caller.City);
    SetUseronRecord(Activity::Login);
    LoadCallersLanguage();

    if (!Cfg.RequireNewKeyword) {
        Embedded.BufferedPrintf(Language.Text(TextId::UserFromCity), LoginName, Caller.City);
        Embedded.Printf(Language.Text(TextId::DefYesNo));
        if (Embedded.InputKey(InputField) == ToUpper(Language.NoKey)) {
            Log.Write("!User temporarily brain-lapsed");
            return Attempt::Undecided;
        }
    }

    const std::string password = ReadPassword(Context(), TextId::EnterPassword, InputField);
    if (password.empty())
        return Attempt::Undecided;
    if (found && Caller.CheckPassword(password))
        return Attempt::LoggedIn;
    Embedded.Printf(Language.Text(TextId::InvalidPassword));
    Log.Write("!Invalid Password");
    return Attempt::WrongPassword;
}

TBbs::Attempt TBbs::TryNewUser()
{
    if (!Cfg.RequireNewKeyword) {
        Log.Write("+%s isn't in user list", LoginName);
        ShowStatus(0, Format("%s (New user)", LoginName));
    }
    if (!Embedded.DisplayFile("notfound"))
        Embedded.Printf(Language.Text(TextId::NameNotFound), LoginName);
    if (Embedded.Ask(Language.Text(TextId::ContinueAsNew), Answer::No) != Answer::Yes)
        return Attempt::Undecided;

    TRegistration registration(Context(), LoginName);
    SetUseronRecord(Activity::NewUser);
    return registration.Run() ? Attempt::LoggedIn : Attempt::Undecided;
}

// False when the ordinary login has to follow.
bool TBbs::IEMSILogin(const CallerProfile& profile)
{
    const std::string name = CleanName(profile.IemsiName);
    const std::string city = WithoutControls(profile.IemsiLocation);
    const std::string password = WithoutControls(profile.IemsiPassword);
    Log.Write("*Detected IEMSI login");
    Log.Write(":  %s from %s", name, city);
    if (name.size() < MinNameLength || password.empty() || IsNewKeyword(Cfg, name))
        return false;

    LoginName = name;
    Log.Write("+%s is calling", name);
    ShowStatus(0, Format("%s from %s", name, city));

    const bool loggedIn =
        Caller.GetData(name, TUser::Names::LoginOrReal)
            ? AdmitByIemsi(password)
            : RegisterByIemsi(CleanName(profile.IemsiAlias, Caller.RealName.MaxLength), city, password);
    if (loggedIn) {
        TakeIemsiOptions(profile, Caller);
    } else {
        // The logo must not show a stranger this user's data.
        Caller.Clear();
        LoadDefaultLanguage();
    }
    return loggedIn;
}

bool TBbs::AdmitByIemsi(std::string_view password)
{
    LoadCallersLanguage();
    if (!Caller.CheckPassword(password)) {
        Log.Write("!Invalid Password");
        return false;
    }
    Embedded.DisplayFile("logo");
    return true;
}

bool TBbs::RegisterByIemsi(std::string_view alias, std::string_view city, std::string_view password)
{
    Log.Write("+%s isn't in user list", LoginName);
    TRegistration registration(Context(), LoginName);
    if (!registration.AddWith(alias, city, password))
        return false;
    Embedded.DisplayFile("logo");
    registration.AskRemaining();
    return true;
}
