#include "bbs/mail/own_mail.h"

#include "records/users/user_record.h"

bool FindOwnMail(TMsgBase& base, uint32_t& number, Direction direction, const USER& user)
{
    const MessageReader reader = ReaderOf(user);
    return FindMessage(base, number, direction, [&](const MessageHeader& mail) { return reader.IsPartyTo(mail); });
}

bool LoadOwnMail(TMsgBase& base, uint32_t number, const USER& user)
{
    return LoadReadable(base, number, user) && ReaderOf(user).IsPartyTo(base);
}

MessageReader ByLoginName(const USER& user)
{
    return {user.Name, {}};
}

Erased EraseOwnMail(TMsgBase& base, uint32_t number, const MessageReader& reader)
{
    if (!base.Lock())
        return Erased::Failed;
    const bool isOwn = base.ReadHeader(number) && reader.IsPartyTo(base);
    const bool deleted = isOwn && base.Delete(number);
    const bool unlocked = base.UnLock();
    if (!isOwn)
        return Erased::NotOwn;
    return deleted && unlocked ? Erased::Yes : Erased::Failed;
}
