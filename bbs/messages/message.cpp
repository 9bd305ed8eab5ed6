// The choice of the current area, and the commands that change it.

#include "bbs/messages/message.h"

#include "bbs/areas/area_prompt.h"
#include "bbs/areas/first_area.h"
#include "bbs/messages/area_writer.h"
#include "bbs/session/questions.h"
#include "records/config/config.h"
#include "records/support/log.h"
#include "records/users/user_base.h"

TMessage::TMessage(const BbsContext& context) : BbsContext(context), Data(Cfg.SystemDirectory()) {}

void TMessage::OpenArea(std::string_view key)
{
    TMsgData chosen(Cfg.SystemDirectory());
    // The area is read into a record of its own, so that Data and the open base stay untouched
    // when there is none to open.
    if (!ReadOrFirstReadable(chosen, key, User))
        return;

    Data.Struct2Class(chosen);
    // Both belong to the area that is left. They are cleared before the new base is opened,
    // because that may fail or give none.
    Data.LastReadPosition = LastShown = 0;
    Msg.reset();
    Log.Write(":Message Area: %s - %s", Data.Key, Data.Display);

    if ((Msg = OpenAreaBase(*this, Data))) {
        // The pointer is a message number, while LastReadPosition is a position in the base, hence
        // the conversion.
        Data.LastReadPosition = Msg->UidToMsgn(Pointer());
        TAreaWriter(*this, Data, *Msg).StoreCounts();
    }
    User.LastMsgArea = Data.Key;
    StoreUser(*this);
}

bool TMessage::SelectArea(std::string_view argument)
{
    TMsgAreaListing areas(*this, Data.Key);
    return OpenChosen(AskArea(*this, areas, argument));
}

bool TMessage::SelectNewArea(std::string_view argument)
{
    return OpenChosen(AskNewArea(*this, Data.Key, argument));
}

// The result tells whether a key was chosen. Without one the current area stays open.
bool TMessage::OpenChosen(const std::optional<std::string>& key)
{
    if (key)
        OpenArea(*key);
    return key.has_value();
}

// Needs an open base, for which the callers test first.
uint32_t TMessage::CurrentNumber()
{
    return LastShown != 0 ? LastShown : Msg->MsgnToUid(Data.LastReadPosition);
}

void TMessage::Write()
{
    if (Msg)
        TAreaWriter(*this, Data, *Msg).Write(LastShown);
}

void TMessage::Reply()
{
    if (Msg)
        TAreaWriter(*this, Data, *Msg).Reply(CurrentNumber());
}

void TMessage::Delete()
{
    if (Msg)
        TAreaWriter(*this, Data, *Msg).Delete();
}

void TMessage::Unreceive()
{
    if (Msg)
        MarkReceived(*this, *Msg, CurrentNumber(), false);
}
