/*
 * Gathers what the caller may read of an area into memory, then draws, marks and opens it by its
 * index in Items. The list is a snapshot: the base can change while it is on the screen, so an
 * entry is opened by its message number and loaded anew. The number of the last one opened stays
 * in LastShown, where the owner of the list picks it up.
 */
#include "bbs/messages/message_listing.h"

#include "bbs/messages/message_view.h"
#include "bbs/messages/notices.h"
#include "bbs/messages/reading.h"
#include "bbs/terminal/embedded.h"
#include "records/areas/message_areas.h"
#include "records/support/log.h"
#include "records/users/user_base.h"

namespace {

// The counts 5, 20, 20 and 28 are the column widths in PrintLine and have to change with them.
// With three gaps of two blanks a row takes 79 columns.
constexpr char ColumnRules[] = RULE("\x05") "  " RULE("\x14") "  " RULE("\x14") "  " RULE("\x1c") "\n";

} // namespace

TMessageList::TMessageList(const BbsContext& context, const MESSAGE& area, TMsgBase& base, uint32_t beside) :
    TListings(context), Area(area), Msg(base), Beside(beside)
{
}

// When the session ends midway, the list holds what was gathered up to then.
size_t TMessageList::Begin()
{
    Items.clear();
    for (bool more = true; more && !Embedded.AbortSession();)
        more = GatherBatch();
    return Items.size();
}

// Headers come much faster under the base's lock, but others must not wait long for it. False at the end.
bool TMessageList::GatherBatch()
{
    constexpr size_t BatchSize = 1000;
    // With 2500 readable messages the batches bring 1000, 1000 and 500, and the short one ends the
    // gathering. With exactly 2000, a third batch finds nothing and ends it.
    const size_t full = Items.size() + BatchSize;
    // Without the lock the batch is read all the same, only more slowly. UnLock must then be left
    // out.
    const bool locked = Msg.Lock();
    // Each batch goes on behind the last item, so no place in the base has to be kept while the
    // lock is released.
    uint32_t number = Items.empty() ? Beside : Items.back().Number;
    // FindReadable leaves the header that it found loaded in Msg, and the names are copied from
    // there.
    while (Items.size() < full && FindReadable(Msg, number, Direction::Forward, User))
        Items.push_back({number, Msg.UidToMsgn(number), Msg.From.Str(), Msg.To.Str(), Msg.Subject.Str()});
    if (locked)
        Msg.UnLock();
    return Items.size() == full;
}

void TMessageList::PrintTitles()
{
    Embedded.BufferedPrintf("\f" IN_LIGHT_CYAN "%s " IN_LIGHT_GREEN "- " IN_LIGHT_CYAN "%s" CLEAR_TO_END "\n", Area.Key,
                            Area.Display);
    Embedded.BufferedPrintf(IN_WHITE "    #  From                  To                    Subject\n");
    Embedded.BufferedPrintf(ColumnRules);
    Embedded.BufferedPrintfAt(FooterRow(), 1, CodedText(IN_WHITE) + ColumnRules);
    Embedded.BufferedPrintf(IN_YELLOW
                            "Use your arrow keys or CTRL-X / CTRL-E to hilight an area, RETURN selects it.\n");
    Embedded.BufferedPrintf(IN_YELLOW "Hit CTRL-V for next page, CTRL-Y for previous page, or X to exit.");
}

void TMessageList::PrintLine(size_t index)
{
    const Item& item = Items[index];
    const bool fromCaller = EqualsNoCase(item.From, User.Name);
    // A message from the caller to the caller is marked in the From column only.
    const bool toCaller = !fromCaller && EqualsNoCase(item.To, User.Name);
    Embedded.BufferedPrintf(IN_GREY "%5lu  %s%-20.20s  %s%-20.20s  " IN_LIGHT_CYAN "%-.28s\n", item.Position,
                            CodedText(fromCaller ? IN_LIGHT_RED : IN_YELLOW), item.From,
                            CodedText(toCaller ? IN_LIGHT_RED : IN_LIGHT_GREEN), item.To, item.Subject);
}

void TMessageList::PrintCursor(unsigned row)
{
    Embedded.PrintfAt(row, 1, IN_BLACK_ON_GREY "%5lu" IN_GREY, Items[Current].Position);
}

void TMessageList::RemoveCursor(unsigned row)
{
    Embedded.BufferedPrintfAt(row, 1, IN_GREY "%5lu" IN_GREY, Items[Current].Position);
}

void TMessageList::Select()
{
    const Item& item = Items[Current];
    // Set before the load, since the notice overwrites the list just as the message does.
    Redraw = true;
    // The message may have been erased since the list was made, and its number given to another.
    if (!LoadReadable(Msg, item.Number, User))
        return Embedded.Printf(CodedText("\f") + CannotReadText);

    Log.Write(":Display Msg. #%lu, area %s (%lu)", item.Position, Area.Key, item.Number);
    // Set only after a successful load, so a message that was refused never becomes the current
    // one.
    LastShown = item.Number;
    TMessageView view(*this, Msg, Area.Display);
    view.FullScreen = true;
    view.ShowKludges = User.ShowKludges;
    view.AskToGoOn(view.DisplayPages());
}
