/*
 * Lets the caller write, answer and erase messages in one area, with the checks made before an
 * editor opens or a message goes. The area's data and the base passed in must belong together,
 * since the counts of the one are taken from the other. Writing and replying store these counts at
 * once, while erasing updates them only in memory.
 */
#include "bbs/messages/area_writer.h"

#include "bbs/editors/mail_editor.h"
#include "bbs/editors/message_editor.h"
#include "bbs/messages/notices.h"
#include "bbs/messages/reading.h"
#include "bbs/terminal/embedded.h"
#include "records/areas/message_areas.h"
#include "records/support/log.h"
#include "records/users/user_base.h"

bool HasWriteAccess(const BbsContext& context, const MESSAGE& area)
{
    const AccessRule rule = area.WriteAccess();
    if (rule.Admits(context.User))
        return true;
    // The rule has already refused the caller, so if it admits the level, the flags must be the
    // cause.
    context.Log.Write("!User can't write messages (%s)", rule.AdmitsLevel(context.User.Level) ? "flags" : "level");
    return false;
}

void TAreaWriter::Write(uint32_t quotable)
{
    if (!MayWrite())
        return;
    Log.Write(":Writing Msg. in area %s", Data.Key);
    // The editor lives only as long as this statement, so it is gone before the counts are stored.
    // They are stored even when Write returns false and the menu is skipped.
    if (TMsgEditor editor(*this, Data, Msg); editor.Write(quotable))
        editor.Menu();
    StoreCounts();
}

void TAreaWriter::Reply(uint32_t number)
{
    // The right to write is tested first, so a caller without it gets that one refusal and the
    // message is not loaded.
    if (!MayWrite() || !MayAnswer(number))
        return;
    Log.Write(":Reply to Msg. #%lu, area %s", Msg.UidToMsgn(number), Data.Key);
    if (TMsgEditor editor(*this, Data, Msg); editor.Reply(number))
        editor.Menu();
    // The pointer holds a position in the base, not a message number, hence the conversion.
    Data.LastReadPosition = Msg.UidToMsgn(number);
    StoreCounts();
}

void TAreaWriter::ReplyPrivately(uint32_t number)
{
    if (!MayAnswer(number))
        return;
    if (TMailEditor editor(*this); editor.Reply(Msg, number, OriginLine::GivesAddress))
        editor.Menu();
}

bool TAreaWriter::MayWrite()
{
    if (HasWriteAccess(*this, Data))
        return true;
    Embedded.Printf(IN_LIGHT_MAGENTA "Sorry, you can't write messages in this Conference.\n" LINGER);
    return false;
}

bool TAreaWriter::MayAnswer(uint32_t number)
{
    const bool readable = LoadReadable(Msg, number, User);
    if (!readable)
        Embedded.Printf(NotAvailableText);
    return readable;
}

void TAreaWriter::Delete()
{
    // The placeholder is left for AskNumberToErase to fill in. A result of 0 means that there is
    // nothing to erase.
    const CodedText outOfRange = "\n" IN_LIGHT_MAGENTA "The message #%ld is out of range.\n" LINGER;
    if (const uint32_t number = AskNumberToErase(*this, Msg, outOfRange))
        Erase(number, Erasable::PrivateToCaller);
}

void TAreaWriter::Erase(uint32_t number, Erasable erasable)
{
    const MessageReader caller{.Name = User.Name};
    // ReadHeader must come first, as the tests look at the header it puts into Msg. A public
    // message to the caller passes with AnyToCaller but not with PrivateToCaller; a private one
    // passes with both.
    const bool allowed =
        Msg.ReadHeader(number) &&
        (caller.IsSenderOf(Msg) || (caller.IsReceiverOf(Msg) && (Msg.Private || erasable == Erasable::AnyToCaller)));
    if (!allowed) {
        Embedded.Printf("\n" IN_LIGHT_MAGENTA "Sorry, message number %ld is neither FROM you,\n"
                        "nor a PRIVATE message TO you, so you can't erase it.\n" LINGER,
                        number);
    } else if (Msg.Delete(number)) {
        Embedded.Printf("\n" IN_YELLOW "<<< CONFIRMED: MESSAGE #%ld ERASED >>>\n", number);
    }

    // For the display codes. The stored record follows when the area is next opened or written to.
    Data.ActiveMsgs = Msg.Number();
    Data.FirstMessage = Msg.Lowest();
    Data.LastMessage = Msg.Highest();
}

// A failure goes to the log alone, and the caller's session carries on.
void TAreaWriter::StoreCounts()
{
    if (!Data.StoreCounters(Msg.Number(), Msg.Lowest(), Msg.Highest()))
        Log.Write("|Can't update message area %s", Data.Key);
}
