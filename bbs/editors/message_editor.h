#pragma once

#include "bbs/editors/letter_editor.h"

struct MESSAGE;

// Writes one message into an area; whether the caller may write there has been decided before. It takes the
// sender, the screen, the address and the origin from the context and the area.
//
//     TMsgEditor editor(context, area, base);
//     if (editor.Reply(number))
//         editor.Menu();
class TMsgEditor : public TLetterEditor {
public:
    TMsgEditor(const BbsContext& context, const MESSAGE& area, TMsgBase& base);

    // These two are true when the menu is to follow. The menu offers the lines of message `quotable`, if any.
    bool Write(uint32_t quotable = 0);
    // Does nothing for a message that is missing or not for this caller.
    bool Reply(uint32_t number);
    // Asks for a receiver, and saves a copy at once.
    void Forward(uint32_t number);

private:
    bool InputForwardTo();
    void PrintNotice();
    void InputSubject() override;
    uint32_t NextPosition() override;
    void Save() override;

    const MESSAGE& Area;
    TMsgBase& Msg;
};
