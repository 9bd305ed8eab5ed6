#include "bbs/commands/command_table.h"

#include "bbs/mail/email.h"
#include "bbs/session/bbs.h"

namespace {

template <void (TEMail::*operation)()>
void Do(TBbs& bbs, std::string_view)
{
    (*bbs.EMail.*operation)();
}

template <MailKind kind>
void Write(TBbs& bbs, std::string_view options)
{
    bbs.EMail->Write(kind, options);
}

void ReadAll(TBbs& bbs, std::string_view)
{
    bbs.EMail->ReadMessages(TEMail::Selection::All);
}

void ReadByNumber(TBbs& bbs, std::string_view)
{
    bbs.EMail->Read(bbs.TypedNumber());
}

constexpr CommandRow Rows[] = {
    {MenuCommand::WriteLocalMail, "Write local mail", Activity::Unchanged, Write<MailKind::Local>},
    {MenuCommand::WriteInternetMail, "Write Internet mail", Activity::Unchanged, Write<MailKind::Internet>},
    {MenuCommand::ReadMail, "Read mail", Activity::Unchanged, ReadAll},
    {MenuCommand::KillMail, "Kill mail", Activity::Unchanged, Do<&TEMail::Delete>},
    {MenuCommand::ListMail, "List mail", Activity::Unchanged, Do<&TEMail::BriefList>},
    {MenuCommand::WriteFidoNetMail, "Write FidoNet mail", Activity::Unchanged, Write<MailKind::FidoNet>},
    {MenuCommand::CheckUnreadMail, "Check unread mail", Activity::Unchanged, Do<&TEMail::CheckUnread>},
    {MenuCommand::ReadNextMail, "Read next mail", Activity::ReadingMail, Do<&TEMail::ReadNext>},
    {MenuCommand::ReadPreviousMail, "Read previous mail", Activity::ReadingMail, Do<&TEMail::ReadPrevious>},
    {MenuCommand::ReadMailByNumber, "Read individual mail", Activity::ReadingMail, ReadByNumber},
    {MenuCommand::ReadMailNonStop, "Read mail non-stop", Activity::ReadingMail, Do<&TEMail::ReadNonStop>},
    {MenuCommand::ReplyToMail, "Reply to mail", Activity::MessageEditor, Do<&TEMail::Reply>},
};

} // namespace

constinit const CommandGroup MailCommands{"Personal mail", Rows};
