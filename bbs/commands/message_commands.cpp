#include "bbs/commands/command_table.h"

#include "bbs/messages/inquire.h"
#include "bbs/messages/message.h"
#include "bbs/session/bbs.h"

namespace {

template <void (TMessage::*Operation)()>
void InArea(TBbs& bbs, std::string_view)
{
    (*bbs.Message.*Operation)();
}

void ChangeArea(TBbs& bbs, std::string_view argument)
{
    bbs.Message->SelectArea(argument);
}

void ChangeToNewArea(TBbs& bbs, std::string_view argument)
{
    bbs.Message->SelectNewArea(argument);
}

void ReadTypedPosition(TBbs& bbs, std::string_view)
{
    bbs.Message->ReadAtPosition(bbs.TypedNumber());
}

void InquireText(TBbs& bbs, std::string_view)
{
    TInquire(bbs.Context(), bbs.Message->Data, TInquire::Kind::Text).Query();
}

void InquirePersonal(TBbs& bbs, std::string_view argument)
{
    const auto kind = EqualsNoCase(argument, "/all") ? TInquire::Kind::ToCaller : TInquire::Kind::NewToCaller;
    TInquire(bbs.Context(), bbs.Message->Data, kind).Query();
}

void ToggleKludges(TBbs& bbs, std::string_view)
{
    bbs.Caller.ShowKludges = !bbs.Caller.ShowKludges;
}

constexpr CommandRow Rows[] = {
    {MenuCommand::ChangeMessageArea, "Change message area", Activity::Unchanged, ChangeArea},
    {MenuCommand::KillMessage, "Kill message", Activity::Unchanged, InArea<&TMessage::Delete>},
    {MenuCommand::WriteMessage, "Edit new message", Activity::MessageEditor, InArea<&TMessage::Write>},
    {MenuCommand::ReplyToMessage, "Reply to message", Activity::MessageEditor, InArea<&TMessage::Reply>},
    {MenuCommand::ShortMessageList, "Short message list", Activity::Unchanged, InArea<&TMessage::BriefList>},
    {MenuCommand::ReadNextMessage, "Read next message", Activity::MessageEditor, InArea<&TMessage::ReadNext>},
    {MenuCommand::ReadPreviousMessage, "Read previous message", Activity::ReadingMessages,
     InArea<&TMessage::ReadPrevious>},
    {MenuCommand::ReadNonStop, "Read message non-stop", Activity::ReadingMessages, InArea<&TMessage::ReadNonStop>},
    {MenuCommand::InquireMessages, "Inquire messages", Activity::Unchanged, InquireText},
    {MenuCommand::ReadMessageByNumber, "Read individual message", Activity::ReadingMessages, ReadTypedPosition},
    {MenuCommand::VerboseMessageList, "Verbose message list", Activity::Unchanged, InArea<&TMessage::TitleList>},
    {MenuCommand::NewMessageAreas, "List areas w/new messages", Activity::Unchanged, ChangeToNewArea},
    {MenuCommand::ReadMessages, "Read messages", Activity::ReadingMessages, InArea<&TMessage::ReadMessages>},
    {MenuCommand::InquirePersonal, "Inquire personal messages", Activity::Unchanged, InquirePersonal},
    {MenuCommand::ChangeMessage, "Change message", Activity::Unchanged},
    {MenuCommand::UnreceiveMessage, "Unreceive message", Activity::Unchanged, InArea<&TMessage::Unreceive>},
    {MenuCommand::ReadOriginal, "Read original message", Activity::ReadingMessages, InArea<&TMessage::ReadOriginal>},
    {MenuCommand::ReadReply, "Read reply message", Activity::ReadingMessages, InArea<&TMessage::ReadReply>},
    {MenuCommand::ReadCurrentMessage, "Read current message", Activity::ReadingMessages,
     InArea<&TMessage::DisplayCurrent>},
    {MenuCommand::ToggleKludges, "Toggle kludges lines", Activity::Unchanged, ToggleKludges},
};

} // namespace

constinit const CommandGroup MessageCommands{"Message areas", Rows};
