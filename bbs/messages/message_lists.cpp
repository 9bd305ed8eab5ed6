// The short and the verbose list of the current area.

#include "bbs/messages/message.h"

#include "bbs/messages/header_text.h"
#include "bbs/messages/message_listing.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/paged_list.h"
#include "records/users/user_base.h"

namespace {

// Prints five lines for the header that is loaded. Each asks Wanted first, so the caller can stop
// the list in the middle of a message.
void PrintTitle(const BbsContext& context, const TMsgBase& message, const MESSAGE& area, TPagedList& list)
{
    const auto printLine = [&](const CodedText& format, const auto&... arguments) {
        if (!list.Wanted())
            return;
        context.Embedded.BufferedPrintf(format, arguments...);
        list.CountLine();
    };
    const MDATE& written = message.Written;
    // The hour is padded with a blank and the minute with a zero, so five past nine is " 9:05".
    const std::string date = Format("%d %s %d %2d:%02d", written.Day, MonthOf(context.Language, written), written.Year,
                                    written.Hour, written.Minute);

    printLine(IN_LIGHT_GREEN "   Date: %-30.30s %30s\n", date, area.Display);
    // This is the message's own number in the base, not the position that the brief list shows.
    printLine("   From: %-40.40s %20s\n", message.From, Format("Msg#: %lu", message.Id));
    printLine("     To: %.70s\n", message.To);
    printLine("Subject: %.70s\n", message.Subject);
    printLine("\n");
}

} // namespace

void TMessage::BriefList()
{
    constexpr size_t MaxAnswerLength = 15;
    if (!Msg || Msg->Number() == 0)
        return;

    Embedded.BufferedPrintf("\n" IN_WHITE "Start displaying at which msg# (\"=\" for current): ");
    const std::string answer = Embedded.Input(MaxAnswerLength);
    if (answer.empty())
        return;
    // A typed number is a position and has to be converted, while the pointer is a message number
    // already.
    const uint32_t first = answer.starts_with('=') ? Pointer() : Msg->MsgnToUid(NumberIn(answer));
    // A search starts behind the number it is given, so one less makes the chosen message the
    // first: 12 gives 11. Raising 0 to 1 beforehand keeps the unsigned value from wrapping round
    // to 4294967295.
    const uint32_t beside = std::max(first, 1u) - 1;

    if (!UsesFullScreenLists(*this))
        return PrintBriefList(beside);
    TMessageList list(*this, Data, *Msg, beside);
    list.Run();
    // A caller who leaves the list without opening a message keeps the one that was current.
    if (list.LastShown != 0)
        LastShown = list.LastShown;
}

// Expects an open base, which BriefList has made sure of.
void TMessage::PrintBriefList(uint32_t beside)
{
    constexpr int HeaderLines = 2;
    // The widths 5, 22, 21 and 23 are those of the line format below.
    const CodedText rules = RULE("\x05") "  " RULE("\x16") "  " RULE("\x15") "  " RULE("\x17") "\n";
    const CodedText header = "\f" IN_WHITE "    #  From                    To                     Subject\n" + rules;

    Embedded.BufferedPrintf(header);
    TPagedList list(Embedded, NewPage);
    list.RepeatHeader(header, HeaderLines);
    // The search goes before CountLine, so a line is counted only when there is a message to fill
    // it. CountLine in turn ends the list when it returns false.
    for (uint32_t number = beside; FindReadable(*Msg, number, Direction::Forward, User) && list.CountLine();) {
        Embedded.BufferedPrintf(IN_GREY "%5lu  " IN_YELLOW "%-22.22s  " IN_LIGHT_GREEN "%-21.21s  " IN_LIGHT_CYAN
                                        "%-.23s\n",
                                Msg->UidToMsgn(number), Msg->From, Msg->To, Msg->Subject);
    }
    list.PauseIfPast(HeaderLines);
}

void TMessage::TitleList()
{
    // The forum line, the topic line and the blank one behind it. The Forum-Op line is not always
    // there, so it is counted where it is printed.
    constexpr int HeaderLines = 3;
    if (!Msg || Msg->Number() == 0)
        return;
    const StartPoint start = AskStart();

    TPagedList list(Embedded, HeaderLines);
    Embedded.BufferedPrintf(IN_LIGHT_GREEN "FORUM: %s\n", Data.Key);
    if (!Data.ForumOp.empty()) {
        Embedded.BufferedPrintf(IN_LIGHT_GREEN "Forum-Op: %s\n", Data.ForumOp);
        list.CountHeading();
    }
    Embedded.BufferedPrintf(IN_LIGHT_GREEN "Forum Topic: %s\n\n", Data.Display);

    // Wanted is asked first, so that no further search is made after a stop. The walk may go
    // backward, as the caller chose in AskStart.
    for (uint32_t number = start.Beside; list.Wanted() && FindReadable(*Msg, number, start.Way, User);)
        PrintTitle(*this, *Msg, Data, list);
    Embedded.BufferedPrintf("\n" IN_YELLOW "End of list!\n");
    list.PauseIfPast(NewPage);
}
