// Reading in the current area.

#include "bbs/messages/message.h"

#include "bbs/messages/area_writer.h"
#include "bbs/messages/message_view.h"
#include "bbs/messages/notices.h"
#include "bbs/messages/reading_loop.h"
#include "bbs/terminal/embedded.h"
#include "records/caller/language.h"
#include "records/users/user_base.h"

// A walk through the area in the direction that the caller chose at the start.
class TMessage::Reading : public TReadingLoop {
public:
    // Number starts beside the first message, not on it, so Next has to succeed before anything
    // else uses it.
    Reading(TMessage& area, StartPoint start) : TReadingLoop(area), Area(area), Number(start.Beside), Way(start.Way) {}

    bool Next() override { return FindReadable(*Area.Msg, Number, Way, User); }

private:
    void DisplayCurrent() override
    {
        // The pointer moves only for a message that was really shown, not for one erased or
        // withdrawn in the meantime.
        if (Area.Show(Number))
            Area.MovePointer(Number);
    }

    bool Previous() override
    {
        // Back is meant against the walk: for a caller who reads from the last message down, it
        // leads to higher numbers.
        const Direction back = Way == Direction::Forward ? Direction::Backward : Direction::Forward;
        return FindReadable(*Area.Msg, Number, back, User);
    }

    // The walk changes its place only when the message exists and is for this caller. The header
    // is enough for that, as Show loads the message itself. A missing message gives false without
    // a word.
    bool GoTo(uint32_t number) override
    {
        if (!Area.Msg->ReadHeader(number))
            return false;
        if (!ReaderOf(User).MayRead(*Area.Msg)) {
            Embedded.Printf(CannotReadText);
            return false;
        }
        Number = number;
        return true;
    }

    void Reply() override { TAreaWriter(*this, Area.Data, *Area.Msg).Reply(Number); }
    void ReplyPrivately() override { TAreaWriter(*this, Area.Data, *Area.Msg).ReplyPrivately(Number); }

    TMessage& Area;
    uint32_t Number;
    Direction Way;
};

uint32_t TMessage::Pointer() const
{
    // Without an entry for the area the pointer is 0, which lies before the first message, so
    // everything counts as new.
    return LastRead(User, Data.Key).value_or(0);
}

void TMessage::MovePointer(uint32_t number)
{
    StoreLastRead(User, Data.Key, number);
}

StartPoint TMessage::AskStart()
{
    // The hint about new messages is given only when the base reaches beyond the pointer.
    return StartMessageQuestion(*this, *Msg, Pointer(), Pointer() < Msg->Highest());
}

// Needs an open base. LastShown and the position change only after the load has succeeded, so a
// refused message leaves both as they were.
bool TMessage::Show(uint32_t number, Paging paging)
{
    if (!LoadReadable(*Msg, number, User))
        return false;
    LastShown = number;
    Data.LastReadPosition = Msg->UidToMsgn(number);

    TMessageView view(*this, *Msg, Data.Display);
    view.ShowKludges = User.ShowKludges;
    if (paging == Paging::Paged)
        view.DisplayCurrent();
    else
        view.DisplayText();
    return true;
}

void TMessage::ReadMessages()
{
    if (!Msg)
        return;
    // From now on the area is one in which messages can be new to the caller.
    MovePointer(Pointer());
    // Tested only after the pointer is stored, so that an empty area gets its entry too.
    if (Msg->Number() == 0)
        return;

    if (Reading reading(*this, AskStart()); reading.Next())
        reading.Run();
    else
        Embedded.Printf(Language.Text(TextId::EndOfMessages));
}

void TMessage::Read(uint32_t number)
{
    if (!Msg)
        return;
    if (!Show(number))
        Embedded.Printf(CannotReadText);
    // After a refusal LastShown still names the message shown before, so the pointer never goes to
    // the one refused. While it is 0, the pointer stays where it is.
    if (LastShown != 0)
        MovePointer(LastShown);
}

void TMessage::ReadAtPosition(uint32_t position)
{
    if (Msg)
        Read(Msg->MsgnToUid(position));
}

void TMessage::ReadNeighbour(Direction direction)
{
    if (!Msg)
        return;
    // Starts from the stored pointer, not from LastShown, which DisplayCurrent and the brief list
    // can set on their own.
    if (uint32_t number = Pointer(); FindReadable(*Msg, number, direction, User))
        Read(number);
    else
        Embedded.Printf(Language.Text(TextId::EndOfMessages));
}

void TMessage::ReadLinked(uint32_t MessageHeader::*link)
{
    if (!Msg)
        return;
    // The message is loaded again, because a list may have left another header in the base. With
    // nothing shown yet the number is 0, which LoadReadable refuses.
    if (LoadReadable(*Msg, LastShown, User) && Msg->Header().*link != 0)
        Read(Msg->Header().*link);
    else
        Embedded.Printf(NotAvailableText);
}

void TMessage::ReadNonStop()
{
    if (!Msg)
        return;
    Embedded.Printf("\f");
    // Next takes in messages that are not for the caller too, and Show skips them. The pointer
    // follows each one shown, so after a break the reading goes on behind the last of them.
    for (uint32_t number = Pointer(); !Embedded.AbortSession() && Msg->Next(number);) {
        if (Show(number, Paging::NonStop))
            MovePointer(number);
    }
}

void TMessage::DisplayCurrent()
{
    if (Msg && !Show(CurrentNumber()))
        Embedded.Printf(NotAvailableText);
}
