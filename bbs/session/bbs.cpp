#include "bbs/session/bbs.h"

#include "bbs/session/activity.h"
#include "bbs/session/questions.h"
#include "bbs/session/useron.h"
#include "comm/com.h"
#include "mailer/session/detect.h"

#include <utility>

void TBbs::Run()
{
    Embedded.StartTime = Now();
    Embedded.Line = Line;
    Embedded.LocalCom = LocalCom;
    Embedded.Console = Console;
    Embedded.TextFilesPath = Cfg.TextFilesPath;
    Menu.DefaultPath = Cfg.MenuPath;

    SetUseronRecord(Activity::Login);
    LoadDefaultLanguage();
    if (StatusLine)
        StatusLine->Clear();
    Pause(OneSecond / 2); // lets the line settle

    const CallerProfile profile = DetectCaller();
    if (CallerKind == CallResult::Human)
        ServeHuman(profile);
    DisableUseronRecord();
}

CallerProfile TBbs::DetectCaller()
{
    if (LocalMode) {
        CallerKind = CallResult::Human;
        return {.Ansi = true};
    }

    TDetect detect(Embedded.RemoteCom, Cfg, Log);
    detect.TaskNumber = Line;
    detect.Speed = Speed;
    detect.Progress = Progress;
    detect.MailStatus = MailerStatus;
    detect.Status = StatusLine;
    detect.Terminal();
    NoteLostCarrier();
    CallerKind = detect.Result;
    return detect;
}

void TBbs::ServeHuman(const CallerProfile& profile)
{
    Embedded.Ansi = profile.Ansi;
    Embedded.Avatar = profile.Avatar;
    Embedded.Rip = profile.Rip;
    Embedded.Color = Embedded.HasCursor();
    GiveFirstAllowance();

    const bool loggedIn = (profile.IemsiLogin && IEMSILogin(profile)) || Login();
    if (loggedIn) {
        BeginVisit();
        if (GiveAllowance()) {
            OpenServices();
            Welcome();
            RunMenus();
        }
    }

    NoteLostCarrier();
    // Also a caller who never logged in: he holds the line until his first minutes are up.
    if (Embedded.RemoteCom.Carrier() && Embedded.SecondsLeft() == 0)
        Log.Write("!Time used up, hanging up");
    if (LogoffFlag && !Embedded.AbortSession() && !Embedded.DisplayFile("logoff"))
        Embedded.DisplayFile("byebye");
    Embedded.UnbufferBytes();
    CloseServices();
    if (!LoginName.empty())
        WriteBookkeeping(loggedIn);
}

void TBbs::BeginVisit()
{
    Embedded.UseCallersVideo();
    Embedded.HotKeys = Caller.HotKeys == 1;
    Embedded.StatusChannel().SetName(Caller.Name);
    Embedded.StatusChannel().SetCity(Caller.City);

    ResetDailyCounters();
    SetUseronRecord(Activity::Login);
    ++Caller.Calls;
    StoreUser(Context());
}

void TBbs::WriteBookkeeping(bool loggedIn)
{
    const uint32_t minutes = Embedded.MinutesOnline();
    // Otherwise a stranger could use up the day of whomever he claims to be.
    if (loggedIn) {
        Caller.LastCall = Now();
        for (le32* total : {&Caller.TodayMinutes, &Caller.TotalMinutes1, &Caller.TotalMinutes2, &Caller.TotalMinutes3})
            *total += minutes;
        StoreUser(Context());
    }
    Log.Write("+%s off-line. Calls=%ld, Len=%ld", LoginName, Caller.Calls, minutes);
}

bool TBbs::LoadLanguage(std::string_view file)
{
    if (!Language.Load(file)) {
        Log.Write("!Failed to load language %s", file);
        return false;
    }
    Log.Write(":Loaded language %s", file);
    if (!Language.MenuPath.empty())
        Log.Write("   Language Menu Path = %s", Language.MenuPath);
    if (!Language.TextFiles.empty())
        Log.Write("   Language Text Files Path = %s", Language.TextFiles);
    UseLanguagePaths();
    ReloadMenu = true;
    return true;
}

void TBbs::LoadDefaultLanguage()
{
    if (!Language.Load("default.lng"))
        Language.Default();
    UseLanguagePaths();
}

void TBbs::LoadCallersLanguage()
{
    if (!Caller.Language.empty() && !LoadLanguage(Caller.Language))
        LoadDefaultLanguage();
}

void TBbs::UseLanguagePaths()
{
    Menu.LanguagePath = Language.MenuPath;
    Embedded.LanguageTextPath = Language.TextFiles;
}

void TBbs::NoteLostCarrier()
{
    if (!Embedded.RemoteCom.Carrier() && !std::exchange(CarrierLossNoted, true))
        Log.Write("!Carrier lost");
}

void TBbs::SetUseronRecord(std::string_view status) const
{
    TUseron useron(Cfg.SystemDirectory());
    useron.Line = Line;
    useron.Status = status;
    useron.Name = Caller.Name;
    useron.Location = Caller.City;
    useron.Speed = Speed;
    useron.NoDisturb = Caller.Name.empty();
    useron.Enable();
}

void TBbs::DisableUseronRecord() const
{
    TUseron useron(Cfg.SystemDirectory());
    useron.Line = Line;
    useron.Disable();
}

void TBbs::ShowStatus(unsigned line, std::string_view text) const
{
    if (StatusLine)
        StatusLine->SetLine(line, "%s", text);
}

void TBbs::ShowCallerStatus() const
{
    ShowStatus(0, Format("%s from %s", Caller.Name, Caller.City));
}

void TBbs::ShowLevelStatus() const
{
    ShowStatus(1, Format("Level: %u (%s)  Time: %lu", Caller.Level, Caller.LimitClass, Embedded.TimeRemain()));
}
