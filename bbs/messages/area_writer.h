#pragma once

#include "bbs/context.h"

class TMsgBase;
class TMsgData;
struct MESSAGE;

// A refusal is logged.
bool HasWriteAccess(const BbsContext& context, const MESSAGE& area);

// What a caller writes into a message area or erases there, be it the current area or one that a search has
// opened. Messages are named by number, and only one that the caller may read is ever quoted or answered.
class TAreaWriter : protected BbsContext {
public:
    // Besides the caller's own messages. Only the login name counts.
    enum class Erasable { PrivateToCaller, AnyToCaller };

    TAreaWriter(const BbsContext& context, TMsgData& area, TMsgBase& base) : BbsContext(context), Data(area), Msg(base)
    {
    }

    // The editor offers the lines of the message `quotable`, or none for 0.
    void Write(uint32_t quotable);
    void Reply(uint32_t number);
    // By private mail, so it needs no right to write in the area.
    void ReplyPrivately(uint32_t number);

    // Asks which message to erase.
    void Delete();
    void Erase(uint32_t number, Erasable erasable);

    // Brings the counts in the area's stored record up to date with the base.
    void StoreCounts();

private:
    // These two tell the caller when the answer is no.
    bool MayWrite();
    bool MayAnswer(uint32_t number);

    TMsgData& Data;
    TMsgBase& Msg;
};
