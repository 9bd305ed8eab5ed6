#pragma once

#include "bbs/context.h"
#include "bbs/terminal/embedded.h"
#include "mailer/session/call_result.h"
#include "records/areas/file_areas.h"
#include "records/caller/language.h"
#include "records/caller/menu.h"
#include "records/support/hooks.h"
#include "records/users/user_base.h"

#include <memory>

class TEMail;
class TLibrary;
class TMessage;
struct CallerProfile;

// One answered or local call, from connect to log-off. It owns the caller's terminal, user record, language and
// menu, and lends them to all that serves a menu command. The working directory must be the system directory.
//
//     TBbs bbs(cfg, log, channel);
//     bbs.Speed = speed;
//     bbs.Run();
//     if (bbs.CallerKind == CallResult::MailReceived) ...
class TBbs {
public:
    TBbs(const TConfig& cfg, TLog& log, TCom& remoteCom);
    ~TBbs();

    // The whole call. That of a mail system or a PPP client runs inside it too.
    void Run();

    // To be set before Run.
    uint16_t Line; // the configuration's own, unless set
    uint32_t Speed = 57600;
    bool LocalMode = false;   // the operator is at the console: nothing needs to be detected
    TCom* LocalCom = nullptr; // gets an echo of all that the caller sees
    TProgress* Progress = nullptr;
    TMailerStatus* MailerStatus = nullptr;
    TStatus* StatusLine = nullptr;
    TConsoleTerminal* Console = nullptr;

    CallResult CallerKind = CallResult::None;

    // What the menu commands work with.

    BbsContext Context() { return {Embedded, Language, Caller, Cfg, Log, Progress, Speed}; }
    void ExecuteCommand(const MENUITEM& item);
    // The number at the start of the caller's answer to the menu prompt.
    uint32_t TypedNumber() const;
    // An empty name changes nothing. The menu is loaded before the next prompt.
    void GotoMenu(std::string_view name);
    bool LoadLanguage(std::string_view file);
    // Tells the who-is-online list what the caller is doing.
    void SetUseronRecord(std::string_view status) const;

    const TConfig& Cfg;
    TLog& Log;
    TUser Caller;
    TLanguage Language;
    TEmbedded Embedded;
    std::unique_ptr<TEMail> EMail; // these three while the caller is logged in
    std::unique_ptr<TMessage> Message;
    std::unique_ptr<TLibrary> Library;
    TFileData FileArea; // the current one; without a key when the caller may use none

    TMenu Menu;
    std::string CurrentMenu;
    std::vector<std::string> MenuStack;
    std::string CommandInput;
    bool LogoffFlag = false;

private:
    enum class Attempt { Undecided, WrongPassword, LoggedIn };

    // bbs.cpp: the road of the call
    CallerProfile DetectCaller();
    void ServeHuman(const CallerProfile& profile);
    void BeginVisit();
    void WriteBookkeeping(bool loggedIn);
    void LoadDefaultLanguage();
    void LoadCallersLanguage();
    void UseLanguagePaths();
    void NoteLostCarrier();
    void DisableUseronRecord() const;
    void ShowStatus(unsigned line, std::string_view text) const;
    void ShowCallerStatus() const;
    void ShowLevelStatus() const;

    // allowance.cpp
    void GiveFirstAllowance();
    bool GiveAllowance();
    bool CutAtNextEvent();
    void ResetDailyCounters();

    // login.cpp
    bool Login();
    std::string AskName();
    std::string AskFreeName();
    Attempt TryLogin();
    Attempt TryKnownUser(bool found);
    Attempt TryNewUser();
    bool IEMSILogin(const CallerProfile& profile);
    bool AdmitByIemsi(std::string_view password);
    bool RegisterByIemsi(std::string_view alias, std::string_view city, std::string_view password);

    // services.cpp: what a caller has while logged in
    void OpenServices();
    void CloseServices();
    void OpenFileArea();
    void Welcome();

    // menu_loop.cpp
    void RunMenus();
    void LoadCurrentMenu();
    unsigned ShowItems(bool firstShowing);
    void ReadCommand(unsigned inputFlags);
    bool RunChosenItems();

    std::string LoginName;
    bool ReloadMenu = false;
    bool TimeWarning = false; // an event has cut the allowance
    bool CarrierLossNoted = false;
};
