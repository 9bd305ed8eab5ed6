/*
 * Asks whether to list mail from or to the caller and where to start, then shows the matches on a
 * cursor-driven screen or line by line. Query sets ToYou and Start first, because the searches and
 * listings depend on them. All searches go through the one shared base, whose current header
 * changes with each find. The full-screen list therefore keeps its own Items and loads a mail
 * again by number when it is selected.
 */
#include "bbs/mail/mail_list.h"

#include "bbs/mail/mail_prompt.h"
#include "bbs/messages/message_view.h"
#include "bbs/messages/notices.h"
#include "bbs/terminal/paged_list.h"
#include "records/caller/language.h"

namespace {

constexpr std::string_view Title = "Electronic Mail";
// The rules are 5, 26 and 42 wide, the widths that PrintLine gives its columns; change them
// together.
constexpr char ColumnRules[] = "=====  ==========================  ==========================================\n";

constexpr char LineTitles[] = "    #  From                    To                     Subject\n"
                              "-----  ----------------------  ---------------------  -----------------------\n";
// Must equal the line breaks in LineTitles, since the pager is given both and counts rows by this
// number.
constexpr int LineTitleRows = 2;

// Joins adjacent string literals, so the name must be a literal too. Whatever follows is printed
// in light green.
#define KEY(name) IN_LIGHT_CYAN name IN_LIGHT_GREEN

} // namespace

void TMailList::Query()
{
    if (!AskWhose())
        return;
    const auto isCallers = [&](const MessageHeader& mail) { return IsOnChosenSide(MailOwner(*this), mail); };
    if (uint32_t number = 0; !FindMessage(Msg, number, Direction::Forward, isCallers)) {
        return Embedded.Printf("\n" IN_LIGHT_MAGENTA "Sorry, there are no messages %s.\n" LINGER,
                               ToYou ? "in your mailbox" : "from you in the database");
    }

    // Asked only once a match is known to exist, so nobody picks a starting point in an empty
    // list.
    Start = StartMessageQuestion(*this, Msg, 0, true);
    if (Embedded.HasCursor())
        Run();
    else
        PrintLineByLine();
}

bool TMailList::AskWhose()
{
    // As a std::string its index 0 is valid even for an empty text, where it yields '\0' and so
    // ends the question below.
    const std::string byDefault(Language.Text(TextId::NextMessage).Bytes());
    for (;;) {
        std::optional<char> key =
            AskKey(Embedded, "\n" IN_LIGHT_CYAN "Read messages (F)rom you or (T)o you (? for help)? " IN_GREY);
        // An empty optional does not compare equal to '\0', so the end of the call is not mistaken
        // for Enter and given the default.
        if (key == '\0')
            key = ToUpper(byDefault[0]);
        if (key.value_or('\0') == '\0')
            return false;
        // Any key but T sets this to false, also one that leads to another round, so the value
        // counts only once the function has returned true.
        ToYou = key == 'T';
        if (ToYou || key == 'F')
            return true;
    }
}

bool TMailList::IsOnChosenSide(const MailOwner& caller, const MessageHeader& mail) const
{
    return ToYou ? caller.IsReceiverOf(mail) : caller.IsSenderOf(mail);
}

void TMailList::PrintLineByLine()
{
    TPagedList list(Embedded, LineTitleRows);
    list.RepeatHeader(CodedText("\f") + LineTitles, LineTitleRows);
    Embedded.BufferedPrintf(CodedText("\f" IN_LIGHT_GREEN) + LineTitles);

    const MailOwner caller(*this, MailOwner::Names::Login);
    const auto isListed = [&](const MessageHeader& mail) { return IsOnChosenSide(caller, mail); };
    // The search comes before the count, so a line is counted only when there is a mail to print
    // on it. Each find moves the number on and leaves the header in Msg, from which the line is
    // printed.
    for (uint32_t number = Start.Beside; FindMessage(Msg, number, Start.Way, isListed) && list.CountLine();) {
        Embedded.BufferedPrintf(IN_YELLOW "%5d  " IN_LIGHT_GREEN "%-22.22s  %-21.21s  %-.23s\n", number, Msg.From,
                                Msg.To, Msg.Subject);
    }
    Embedded.Printf("\n" IN_YELLOW "End of list! \x01\x01");
}

size_t TMailList::Begin()
{
    const MailOwner caller(*this, MailOwner::Names::Login);
    // With the default start the chosen side is not consulted: the list then holds the mail to the
    // caller that is not yet marked as received.
    const bool newOnly = Start.ByDefault;
    const auto isListed = [&](const MessageHeader& mail) {
        return newOnly ? !mail.Received && caller.IsReceiverOf(mail) : IsOnChosenSide(caller, mail);
    };

    Items.clear();
    // The names and the subject go into strings of the item's own, because the next find replaces
    // what Msg holds. For new mail and mail to the caller the other party is the sender, else the
    // receiver.
    for (uint32_t number = Start.Beside; !Embedded.AbortSession() && FindMessage(Msg, number, Start.Way, isListed);)
        Items.push_back({number, (newOnly || ToYou ? Msg.From : Msg.To).Str(), Msg.Subject.Str()});
    return Items.size();
}

void TMailList::PrintTitles()
{
    Embedded.BufferedPrintf("\f" KEY("E-Mail ") "- " IN_LIGHT_CYAN "%s" CLEAR_TO_END "\n", Title);
    Embedded.BufferedPrintf(IN_LIGHT_GREEN "    #  %-28sSubject\n", ToYou ? "From" : "To");
    Embedded.BufferedPrintf(ColumnRules);
    // The rule ends in a line break, so the key help printed next starts on the row below it.
    Embedded.BufferedPrintfAt(FooterRow(), 1, ColumnRules);
    // clang-format off
    Embedded.BufferedPrintf(
        IN_LIGHT_GREEN "Hit " KEY("CTRL-V ") "for next page, " KEY("CTRL-Y ") "for previous page, "
        KEY("? ") "for help, or " KEY("X ") "to exit.\n"
        "To highlight a message, use your " KEY("arrow keys") ", " KEY("RETURN ") "reads it.");
    // clang-format on
}

void TMailList::PrintLine(size_t index)
{
    const Item& item = Items[index];
    Embedded.BufferedPrintf(IN_LIGHT_CYAN "%-5.5s  " IN_YELLOW "%-26.26s  %-42.42s\n", std::to_string(item.Number),
                            item.Party, item.Subject);
}

// Repaints just the five columns of the number, in other colours. Current must already be the item
// on this row.
void TMailList::PrintCursor(unsigned row)
{
    Embedded.PrintfAt(row, 1, IN_BLACK_ON_GREY "%-5.5s" IN_YELLOW, std::to_string(Items[Current].Number));
}

// The reverse of PrintCursor, and it reads Current too, so it has to run before Current moves to
// another item.
void TMailList::RemoveCursor(unsigned row)
{
    Embedded.BufferedPrintfAt(row, 1, IN_LIGHT_CYAN "%-5.5s" IN_YELLOW, std::to_string(Items[Current].Number));
}

void TMailList::Select()
{
    // Set before the load, because the failure text clears the screen just as the mail does.
    Redraw = true;
    if (!MailOwner(*this).Load(Msg, Items[Current].Number))
        return Embedded.Printf(CodedText("\f") + CannotReadText);

    // The kludges alter only the header that is shown. Whether the mail is the caller's was
    // settled by Load on the stored header, which also brought in the text used here.
    PrintHeader(WithAddressKludges(Msg.Header(), Msg.Text, OriginLine::Ignored));
    TMessageView view(*this, Msg, Title);
    view.QuotesFirst = true;
    const int lines = view.PageText(TMessageView::FullScreenHeaderRows);
    // A count no higher than the header rows needs no closing prompt. PagingOff is a marker rather
    // than a count, so it goes on to the prompt whatever its value.
    if (lines <= TMessageView::FullScreenHeaderRows && lines != PagingOff)
        return;
    Embedded.BufferedPrintf("\n" IN_LIGHT_CYAN);
    // Unless the answer was NewPage, Enter is awaited, so that the redrawn list does not wipe out
    // the end of the mail at once.
    if (Embedded.MoreQuestion(lines) != NewPage)
        Embedded.PressEnter();
}

void TMailList::PrintHeader(const MessageHeader& header)
{
    const std::string rule(ScreenTextWidth, '=');
    // The rest of the rule fills the line after the title: "= Electronic Mail " takes 18
    // characters, so the rule is printed from its 19th on. A title too long for ScreenTextWidth
    // would make substr throw.
    Embedded.BufferedPrintf("\f" IN_LIGHT_BLUE "= " IN_YELLOW "%s " IN_LIGHT_BLUE "%s\n", Title,
                            rule.substr(Format("= %s ", Title).size()));
    Embedded.BufferedPrintf(IN_LIGHT_GREEN "    Msg: " IN_YELLOW "%lu\n", Msg.Id);
    PrintParty("From", header.From, header.FromAddress, header.Written);
    PrintParty("To", header.To, header.ToAddress, header.Arrived);
    Embedded.BufferedPrintf(IN_LIGHT_GREEN "Subject: " IN_YELLOW "%s\n" IN_LIGHT_BLUE "%s\n", header.Subject, rule);
}

// The label is padded to the seven letters of "Subject" so that the colons line up. A date comes
// out like "05 Mar 2024  9:07", with the month name cut to three letters.
void TMailList::PrintParty(std::string_view label, std::string_view name, std::string_view address, const MDATE& date)
{
    Embedded.BufferedPrintf(IN_LIGHT_GREEN "%7s: " IN_YELLOW "%-35.35s " IN_WHITE "%-16.16s " IN_GREY
                                           "%02d %3.3s %d %2d:%02d\n",
                            label, name, address, date.Day, MonthOf(Language, date), date.Year, date.Hour, date.Minute);
}
