#pragma once

#include "bbs/messages/reading.h"

// Whose a private mail is. Ask about the header as it is stored: a gateway's kludges name other people.
//
// The base also holds the names of people on other systems, which anybody may take as a name or an alias here.
// So a caller is the sender only of mail that was written here, and never the receiver of mail that leaves.
class MailOwner {
public:
    // The alias does not count for listing and for erasing by number.
    enum class Names { LoginOrAlias, Login };
    enum class Erased { Yes, Failed, NotOwn };

    explicit MailOwner(const BbsContext& context, Names names = Names::LoginOrAlias);

    bool IsReceiverOf(const MessageHeader& mail) const;
    bool IsSenderOf(const MessageHeader& mail) const;
    bool IsPartyTo(const MessageHeader& mail) const { return IsReceiverOf(mail) || IsSenderOf(mail); }

    // These three work only on mail to or from the caller.
    bool Find(TMsgBase& base, uint32_t& number, Direction direction) const;
    bool Load(TMsgBase& base, uint32_t number) const;
    Erased Erase(TMsgBase& base, uint32_t number) const;

private:
    const TConfig& Cfg;
    MessageReader Reader;
};
