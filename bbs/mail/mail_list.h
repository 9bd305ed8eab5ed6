#pragma once

#include "bbs/mail/own_mail.h"
#include "bbs/terminal/listings.h"

#include <vector>

// The list of the mail to or from the caller: on the whole screen if the terminal can do that, else line by line.
// Enter shows a mail without marking it as received.
class TMailList : private TListings {
public:
    TMailList(const BbsContext& context, TMsgBase& base) : TListings(context), Msg(base) {}

    // Asks which mail to list and where to start, and lists it.
    void Query();

private:
    struct Item {
        uint32_t Number;
        std::string Party, Subject;
    };

    bool AskWhose();
    bool IsOnChosenSide(const MailOwner& caller, const MessageHeader& mail) const;
    void PrintLineByLine();

    size_t Begin() override;
    void PrintTitles() override;
    void PrintLine(size_t index) override;
    void PrintCursor(unsigned row) override;
    void RemoveCursor(unsigned row) override;
    void Select() override;
    void PrintHeader(const MessageHeader& header);
    void PrintParty(std::string_view label, std::string_view name, std::string_view address, const MDATE& date);

    TMsgBase& Msg;
    bool ToYou = true;
    StartPoint Start;
    std::vector<Item> Items;
};
