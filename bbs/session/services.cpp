// What a session owns, and what serves the caller between login and log-off.

#include "bbs/session/bbs.h"

#include "bbs/mail/email.h"
#include "bbs/session/questions.h"
#include "records/caller/statistics.h"
#include "records/config/config.h"
#include "records/support/log.h"

TBbs::TBbs(const TConfig& cfg, TLog& log, TCom& remoteCom) :
    Line(cfg.TaskNumber), Cfg(cfg), Log(log), Caller(cfg.InSystemDirectory(cfg.UsersFile)),
    Embedded(remoteCom, cfg, log, Caller, Language), FileArea(cfg.SystemDirectory())
{
}

TBbs::~TBbs() = default;

void TBbs::OpenServices()
{
    EMail = std::make_unique<TEMail>(Context());
    OpenFileArea();
}

void TBbs::CloseServices()
{
    EMail.reset();
    Embedded.FileArea = nullptr;
    Embedded.MsgArea = nullptr;
}

// The area of the last call, else the first that the caller may use, else none.
void TBbs::OpenFileArea()
{
    Embedded.FileArea = &FileArea;

    bool found = FileArea.Read(Caller.LastFileArea) && FileArea.ReadAccess().Admits(Caller);
    for (bool more = !found && FileArea.First(); more; more = !found && FileArea.Next())
        found = FileArea.ReadAccess().Admits(Caller);

    if (found)
        Log.Write(":File Area: %s - %s", FileArea.Key, FileArea.Display);
    else
        FileArea.New();
}

void TBbs::Welcome()
{
    if (!TStatistics(Cfg.SystemDirectory()).CountCall(Line))
        Log.Write("|Can't update the call statistics");

    Embedded.DisplayFile("welcome");
    if (Caller.MailCheck == 1)
        EMail->CheckUnread();
    CheckBirthday(Context());
    Embedded.DisplayFile("news");
    if (TimeWarning)
        Embedded.DisplayFile("timewarn");
}
