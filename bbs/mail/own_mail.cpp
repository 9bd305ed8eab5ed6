/*
 * Decides whether a mail is the caller's, by the names in its header and by whether it was written
 * here, and applies that test to every search, load and erasure. Load and Erase read the mail into
 * the base first, then test the base itself as the header.
 */
#include "bbs/mail/own_mail.h"

#include "bbs/editors/mail_editor.h"
#include "records/users/user_base.h"

MailOwner::MailOwner(const BbsContext& context, Names names) : Cfg(context.Cfg), Reader(ReaderOf(context.User))
{
    if (names == Names::Login)
        Reader.RealName = {};
}

bool MailOwner::IsReceiverOf(const MessageHeader& mail) const
{
    // Mail written here for "ann@host", or for an address on another system, is not the caller's,
    // even if the name matches. Mail that came from elsewhere is spared this test.
    const auto leaves = [&] {
        return std::string_view(mail.To).find('@') != std::string_view::npos || !IsThisSystem(Cfg, mail.ToAddress);
    };
    return Reader.IsReceiverOf(mail) && !(mail.Local && leaves());
}

bool MailOwner::IsSenderOf(const MessageHeader& mail) const
{
    return mail.Local && Reader.IsSenderOf(mail);
}

bool MailOwner::Find(TMsgBase& base, uint32_t& number, Direction direction) const
{
    return FindMessage(base, number, direction, [&](const MessageHeader& mail) { return IsPartyTo(mail); });
}

bool MailOwner::Load(TMsgBase& base, uint32_t number) const
{
    return base.Read(number, ScreenTextWidth) && IsPartyTo(base);
}

// Under the lock, so that no other line can give the number away between the test and the deed.
MailOwner::Erased MailOwner::Erase(TMsgBase& base, uint32_t number) const
{
    if (!base.Lock())
        return Erased::Failed;
    const bool isOwn = base.ReadHeader(number) && IsPartyTo(base);
    const bool deleted = isOwn && base.Delete(number);
    // Reached on every path once the lock is held. A failed unlock turns even a successful
    // deletion into Failed.
    const bool unlocked = base.UnLock();
    if (!isOwn)
        return Erased::NotOwn;
    return deleted && unlocked ? Erased::Yes : Erased::Failed;
}
