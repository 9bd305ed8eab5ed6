#include "bbs/commands/command_table.h"

#include "bbs/session/bbs.h"

namespace {

void ToggleKludges(TBbs& bbs, std::string_view)
{
    bbs.Caller.ShowKludges = !bbs.Caller.ShowKludges;
}

constexpr CommandRow Rows[] = {
    {MenuCommand::ChangeMessageArea, "Change message area", Activity::Unchanged},
    {MenuCommand::KillMessage, "Kill message", Activity::Unchanged},
    {MenuCommand::WriteMessage, "Edit new message", Activity::MessageEditor},
    {MenuCommand::ReplyToMessage, "Reply to message", Activity::MessageEditor},
    {MenuCommand::ShortMessageList, "Short message list", Activity::Unchanged},
    {MenuCommand::ReadNextMessage, "Read next message", Activity::MessageEditor},
    {MenuCommand::ReadPreviousMessage, "Read previous message", Activity::ReadingMessages},
    {MenuCommand::ReadNonStop, "Read message non-stop", Activity::ReadingMessages},
    {MenuCommand::InquireMessages, "Inquire messages", Activity::Unchanged},
    {MenuCommand::ReadMessageByNumber, "Read individual message", Activity::ReadingMessages},
    {MenuCommand::VerboseMessageList, "Verbose message list", Activity::Unchanged},
    {MenuCommand::NewMessageAreas, "List areas w/new messages", Activity::Unchanged},
    {MenuCommand::ReadMessages, "Read messages", Activity::ReadingMessages},
    {MenuCommand::InquirePersonal, "Inquire personal messages", Activity::Unchanged},
    {MenuCommand::ChangeMessage, "Change message", Activity::Unchanged},
    {MenuCommand::UnreceiveMessage, "Unreceive message", Activity::Unchanged},
    {MenuCommand::ReadOriginal, "Read original message", Activity::ReadingMessages},
    {MenuCommand::ReadReply, "Read reply message", Activity::ReadingMessages},
    {MenuCommand::ReadCurrentMessage, "Read current message", Activity::ReadingMessages},
    {MenuCommand::ToggleKludges, "Toggle kludges lines", Activity::Unchanged, ToggleKludges},
};

} // namespace

constinit const CommandGroup MessageCommands{"Message areas", Rows};
