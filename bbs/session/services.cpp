// What a session owns, and what serves the caller between login and log-off.

#include "bbs/session/bbs.h"

#include "bbs/areas/first_area.h"
#include "bbs/files/library.h"
#include "bbs/mail/email.h"
#include "bbs/messages/message.h"
#include "bbs/session/questions.h"
#include "records/caller/statistics.h"
#include "records/config/config.h"
#include "records/support/log.h"

TBbs::TBbs(const TConfig& cfg, TLog& log, TCom& remoteCom) :
    Line(cfg.TaskNumber), Cfg(cfg), Log(log), Caller(cfg.InSystemDirectory(cfg.UsersFile)),
    Embedded(remoteCom, cfg, log, Caller, Language), FileArea(cfg.SystemDirectory())
{
}

// Defined where the service classes are complete, which unique_ptr needs in order to delete them.
TBbs::~TBbs() = default;

// Order matters: the terminal's MsgArea points into Message, so that is created first, and the
// file area is opened before the library is built on it.
void TBbs::OpenServices()
{
    EMail = std::make_unique<TEMail>(Context());
    Message = std::make_unique<TMessage>(Context());
    Message->OpenArea(Caller.LastMsgArea);
    Embedded.MsgArea = &Message->Data;
    OpenFileArea();
    Library = std::make_unique<TLibrary>(Context(), FileArea);
}

void TBbs::CloseServices()
{
    EMail.reset();
    Library.reset();
    // The terminal's pointers are cleared before Message goes, since MsgArea would otherwise
    // dangle.
    Embedded.FileArea = nullptr;
    Embedded.MsgArea = nullptr;
    Message.reset();
}

// The area of the last call, else the first that the caller may use, else none.
void TBbs::OpenFileArea()
{
    // Set even when no area is readable; only the log line depends on finding one.
    Embedded.FileArea = &FileArea;
    if (ReadOrFirstReadable(FileArea, Caller.LastFileArea, Caller))
        Log.Write(":File Area: %s - %s", FileArea.Key, FileArea.Display);
}

// Needs OpenServices first, as EMail is used here. A failed call count is logged and does not stop
// the welcome.
void TBbs::Welcome()
{
    if (!TStatistics(Cfg.SystemDirectory()).CountCall(Line))
        Log.Write("|Can't update the call statistics");

    Embedded.DisplayFile("welcome");
    // The field may hold another nonzero setting number, so it is compared with 1.
    if (Caller.MailCheck == 1)
        EMail->CheckUnread();
    CheckBirthday(Context());
    Embedded.DisplayFile("news");
    if (TimeWarning)
        Embedded.DisplayFile("timewarn");
}
