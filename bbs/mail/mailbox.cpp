// The mail that waits for the caller: the check for it, and the loop that goes through it.

#include "bbs/mail/email.h"

#include "bbs/mail/mail_prompt.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"

// The check and the reading each open the base and search it. If the mail has gone in between,
// ReadMessages finds nothing and says so itself.
void TEMail::CheckUnread()
{
    const auto base = OpenEMailBase(*this);
    if (!base)
        return;
    Embedded.Printf("\n" IN_LIGHT_GREEN "Checking your mailbox ...  ");
    const bool waiting = HasUnread(*base);
    // The blank overwrites the last spinner character.
    Embedded.Printf(" \b\n");

    if (waiting)
        ReadMessages(Selection::Unread);
    else
        Embedded.Printf("\n" IN_GREY "Sorry, but you have no mail waiting.\n" LINGER);
}

// Without the base's lock, which a caller who holds up the spinner would keep from all other lines.
bool TEMail::HasUnread(TMsgBase& base)
{
    constexpr std::string_view Spinner = "-\\|/";
    constexpr uint32_t MailsPerTurn = 10;

    size_t turns = 0;
    uint32_t number = 0;
    return FindMessage(base, number, Direction::Forward, [&](const MessageHeader& mail) {
        // Turns at numbers divisible by ten, whether or not the mail is the caller's, so the
        // spinner also moves through long stretches of other people's mail. The fifth turn starts
        // again at the first character.
        if (base.Id % MailsPerTurn == 0)
            Embedded.Printf("\b%c", Spinner[turns++ % Spinner.size()]);
        return IsIncoming(mail, Selection::Unread);
    });
}

bool TEMail::IsIncoming(const MessageHeader& mail, Selection selection) const
{
    return Owner().IsReceiverOf(mail) && (selection == Selection::All || !mail.Received);
}

void TEMail::ReadMessages(Selection selection)
{
    const auto base = OpenEMailBase(*this);
    if (!base)
        return;
    uint32_t number = 0;
    // Shares the number by reference, so each call goes on from the mail found last instead of
    // from the start.
    const auto findNext = [&](Selection wanted) {
        return FindMessage(*base, number, Direction::Forward,
                           [&](const MessageHeader& mail) { return IsIncoming(mail, wanted); });
    };
    if (!findNext(selection))
        return Embedded.Printf("\n" IN_LIGHT_RED "Sorry, you have no mail waiting.\n" LINGER);

    // Starting with ShowAgain displays the mail just found without moving on. After AskAgain the
    // prompt alone is repeated, so the outcome of a reply stays in view.
    for (NextStep step = NextStep::ShowAgain; step != NextStep::Leave && !Embedded.AbortSession();) {
        if (step != NextStep::AskAgain)
            Show(*base, number);
        step = AskWhatNext(*base, number);
        // A failed search ends the loop here, before the number could be shown again. After a kill
        // the next mail is sought among the unread, even when all mail is being read.
        if ((step == NextStep::GoOn && !findNext(selection)) ||
            (step == NextStep::GoOnToUnread && !findNext(Selection::Unread)))
            return Embedded.Printf("\n" IN_LIGHT_RED "No more mail waiting.\n");
    }
}

TEMail::NextStep TEMail::AskWhatNext(TMsgBase& base, uint32_t number)
{
    const std::optional<char> key =
        AskKey(Embedded, "\n" IN_WHITE "Next Msg [Y)es, N)o, A)gain, R)eply, K)ill, U)nreceive, !)Kludges]: ");
    // The end of the call counts as N and leaves the loop, while Enter counts as Y. A key without
    // a case falls through to asking again.
    switch (key.value_or('N')) {
    case '\0':
    case 'Y': return NextStep::GoOn;
    case 'N': return NextStep::Leave;
    case '!': ShowKludges = !ShowKludges; return NextStep::ShowAgain;
    case 'A': return NextStep::ShowAgain;
    case 'K': Kill(base, number); return NextStep::GoOnToUnread;
    case 'R': ReplyTo(base, number); break;
    case 'U': Unreceive(base, number); break;
    }
    return NextStep::AskAgain;
}

void TEMail::Kill(TMsgBase& base, uint32_t number)
{
    // Looked up before the erasure, while the number still belongs to a mail in the base.
    const uint32_t position = base.UidToMsgn(number);
    if (Owner().Erase(base, number) == MailOwner::Erased::Yes)
        Embedded.Printf("\n" IN_LIGHT_RED "Message #%lu deleted.\n", position);
}

void TEMail::Unreceive(TMsgBase& base, uint32_t number)
{
    if (base.ReadHeader(number) && base.Received && MarkReceived(*this, base, number, false))
        Embedded.Printf("\n" IN_WHITE "Done!\n");
}
