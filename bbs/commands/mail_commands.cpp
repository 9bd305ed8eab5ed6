#include "bbs/commands/command_table.h"

namespace {

constexpr CommandRow Rows[] = {
    {MenuCommand::WriteLocalMail, "Write local mail", Activity::Unchanged},
    {MenuCommand::WriteInternetMail, "Write Internet mail", Activity::Unchanged},
    {MenuCommand::ReadMail, "Read mail", Activity::Unchanged},
    {MenuCommand::KillMail, "Kill mail", Activity::Unchanged},
    {MenuCommand::ListMail, "List mail", Activity::Unchanged},
    {MenuCommand::WriteFidoNetMail, "Write FidoNet mail", Activity::Unchanged},
    {MenuCommand::CheckUnreadMail, "Check unread mail", Activity::Unchanged},
    {MenuCommand::ReadNextMail, "Read next mail", Activity::ReadingMail},
    {MenuCommand::ReadPreviousMail, "Read previous mail", Activity::ReadingMail},
    {MenuCommand::ReadMailByNumber, "Read individual mail", Activity::ReadingMail},
    {MenuCommand::ReadMailNonStop, "Read mail non-stop", Activity::ReadingMail},
    {MenuCommand::ReplyToMail, "Reply to mail", Activity::MessageEditor},
};

} // namespace

constinit const CommandGroup MailCommands{"Personal mail", Rows};
