#pragma once

#include "bbs/terminal/listings.h"
#include "msgbase/msg_base.h"

#include <vector>

struct MESSAGE;

// The messages of an area that the caller may read, as a full-screen list. Enter shows one.
class TMessageList : public TListings {
public:
    // The list begins with the first message behind the number `beside`.
    TMessageList(const BbsContext& context, const MESSAGE& area, TMsgBase& base, uint32_t beside);

    uint32_t LastShown = 0; // the number of the message that the caller opened last

private:
    struct Item {
        uint32_t Number, Position;
        std::string From, To, Subject;
    };

    size_t Begin() override;
    void PrintTitles() override;
    void PrintLine(size_t index) override;
    void PrintCursor(unsigned row) override;
    void RemoveCursor(unsigned row) override;
    void Select() override;
    bool GatherBatch();

    const MESSAGE& Area;
    TMsgBase& Msg;
    uint32_t Beside;
    std::vector<Item> Items;
};
