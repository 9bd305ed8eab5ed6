#pragma once

#include "bbs/context.h"
#include "records/caller/text_id.h"

#include <string_view>

// The prompt between messages, for reading an area and for reading what a search finds. A derived class knows
// which message is current and how to get to its neighbours.
class TReadingLoop : protected BbsContext {
public:
    explicit TReadingLoop(const BbsContext& context) : BbsContext(context) {}
    virtual ~TReadingLoop() = default;

    // Shows the current message, and goes on until the caller leaves.
    void Run();

protected:
    virtual void DisplayCurrent() = 0;
    // These three return false, and keep the current message, when there is no such other.
    virtual bool Next() = 0;
    virtual bool Previous() = 0;
    virtual bool GoTo(uint32_t /*number*/) { return false; }
    virtual void Reply() = 0;
    virtual void ReplyPrivately() = 0;

private:
    void Obey(std::string_view answer);
    void Arrive(bool found);
    bool IsKey(std::string_view answer, TextId key) const;

    bool AtEnd = false; // the last step found nothing
};
