#include "bbs/editors/message_editor.h"

#include "bbs/messages/origin.h"
#include "bbs/messages/reading.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "msgbase/own_lines.h"
#include "records/areas/message_areas.h"
#include "records/caller/language.h"
#include "records/config/config.h"
#include "records/support/log.h"

namespace {

constexpr int QuotedWidth = 72;

} // namespace

TMsgEditor::TMsgEditor(const BbsContext& context, const MESSAGE& area, TMsgBase& base) :
    TLetterEditor(context, area.Display, "edithlp"), Area(area), Msg(base)
{
    if (const std::string own = OwnAddressIn(Cfg, Area); !own.empty())
        Address = own;
}

bool TMsgEditor::Write(uint32_t quotable)
{
    if (const std::optional<Source> source = ReadSource(Msg, quotable, ScreenTextWidth))
        OfferForQuoting(source->Text, "");

    PrintNotice();
    To = AskField("To", MaxNameLength);
    if (To.empty()) {
        PrintAborted();
        return false;
    }
    Subject = AskField("Subject", MaxSubjectLength);
    return Compose();
}

bool TMsgEditor::Reply(uint32_t number)
{
    const std::optional<Source> source = ReadSource(Msg, number, QuotedWidth);
    if (!source)
        return false;
    To = source->Header.From;
    Subject = source->Header.Subject;
    OfferForQuoting(source->Text, " " + Initials() + "> ");

    PrintNotice();
    PrintField("To", To);
    PrintField("Subject", Subject);
    return Compose();
}

void TMsgEditor::Forward(uint32_t number)
{
    std::optional<Source> source = ReadSource(Msg, number, ScreenTextWidth);
    if (!source || !InputForwardTo())
        return;

    Subject = Format("%s (Fwd)", source->Header.Subject);
    Text = {Format(" * Originally for %s", source->Header.To), Format(" * Forwarded by %s", From), ""};
    for (const std::string& line : source->Text) {
        if (!StartsWithNoCase(line, SeenByPrefix))
            Text.Add(line);
    }
    Save();
}

bool TMsgEditor::InputForwardTo()
{
    for (;;) {
        Embedded.BufferedPrintf("\n" IN_LIGHT_GREEN "Who do you wish to send this message to?\n" IN_LIGHT_CYAN
                                "Enter User-Name, ? for help, or RETURN for '" IN_LIGHT_CYAN "All" IN_LIGHT_CYAN "': ");
        To = Embedded.Input(MaxNameLength, InputCapitalize);
        if (To.size() != 1 || To.front() != ToUpper(Language.HelpKey))
            break;
        Embedded.DisplayFile("FORWDHLP");
    }
    if (To.find('@') != std::string::npos)
        To = strlwr(To);
    return !To.empty() && !Embedded.AbortSession();
}

void TMsgEditor::PrintNotice()
{
    if (Area.IsEchoMail())
        Embedded.BufferedPrintf("\n" IN_LIGHT_RED "You are entering a message into an " IN_LIGHT_MAGENTA
                                "ECHOMAIL " IN_LIGHT_RED "conference which is to be\n"
                                "transmitted and read on other BBSes\n\n");
    else
        Embedded.BufferedPrintf("\n" IN_LIGHT_RED "You are entering a message into a " IN_LIGHT_MAGENTA
                                "LOCAL " IN_LIGHT_RED "conference which is read\n"
                                "only on this BBS\n\n");
    PrintField("From", From);
}

void TMsgEditor::InputSubject()
{
    if (!Subject.empty())
        Embedded.BufferedPrintf("\n" IN_WHITE "Subject: " IN_LIGHT_RED "%s\n", Subject);
    Subject = AskField("Subject", MaxSubjectLength);
}

uint32_t TMsgEditor::NextPosition()
{
    return Msg.Number() + 1;
}

void TMsgEditor::Save()
{
    MessageHeader header = NewHeader();
    header.FromAddress = header.ToAddress = Address;
    const TextLines lines =
        Area.EchoMailKludges ? AsEchoMail(Cfg, Text, {Address, GetOrigin(Cfg, Area), Address}) : Text;

    const std::optional<EchoMailArea> echo =
        Area.IsEchoMail() ? std::optional(EchoMailArea{Cfg.SystemDirectory(), Area.EchoTag.Str()}) : std::nullopt;
    const std::optional<uint32_t> number = PostMessage(Msg, header, lines, echo);
    if (!number)
        return ReportNotStored(Format("area %s", Area.Key));
    const uint32_t position = Msg.UidToMsgn(*number);
    Log.Write(":Written message #%lu (%lu)", position, *number);
    Embedded.Printf("\n" IN_YELLOW "<<< CONFIRMED: MESSAGE #%ld WRITTEN TO DISK >>>\n" LINGER, position);
}
