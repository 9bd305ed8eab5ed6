#include "bbs/mail/email.h"

#include "bbs/mail/mail_list.h"
#include "bbs/messages/message_view.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/caller/language.h"
#include "records/users/user_base.h"

namespace {

constexpr std::string_view PointerKey = "EMail";

// The text behind the last `option`, such as /T=", up to the closing quote.
std::string OptionValue(std::string_view options, std::string_view option, size_t maxLength)
{
    const size_t at = strupr(options).rfind(option);
    if (at == std::string::npos)
        return {};
    const std::string_view rest = options.substr(at + option.size());
    return std::string(rest.substr(0, std::min(rest.find('"'), maxLength)));
}

} // namespace

void TEMail::BriefList()
{
    if (const auto base = OpenEMailBase(*this); base && base->Number() != 0)
        TMailList(*this, *base).Query();
}

void TEMail::ReadNeighbour(Direction direction)
{
    if (const auto base = OpenEMailBase(*this))
        ShowNearest(*base, Pointer(), direction);
}

void TEMail::Read(uint32_t position)
{
    const auto base = OpenEMailBase(*this);
    if (!base)
        return;
    const uint32_t beside = position > base->Number() ? base->Highest() : std::max(base->MsgnToUid(position), 1u) - 1;
    ShowNearest(*base, beside, Direction::Forward);
}

void TEMail::ShowNearest(TMsgBase& base, uint32_t beside, Direction direction)
{
    if (uint32_t number = beside; !Owner().Find(base, number, direction))
        Embedded.Printf(Language.Text(TextId::EndOfMessages));
    else if (Show(base, number))
        StoreLastRead(User, PointerKey, number);
}

void TEMail::ReadNonStop()
{
    const auto base = OpenEMailBase(*this);
    if (!base)
        return;
    Embedded.Printf("\f");
    for (uint32_t number = Pointer(); !Embedded.AbortSession() && Owner().Find(*base, number, Direction::Forward);) {
        if (Show(*base, number, Paging::NonStop))
            StoreLastRead(User, PointerKey, number);
    }
}

uint32_t TEMail::Pointer() const
{
    return LastRead(User, PointerKey).value_or(0);
}

bool TEMail::Show(TMsgBase& base, uint32_t number, Paging paging)
{
    if (!Owner().Load(base, number))
        return false;
    TMessageView view(*this, base, "E-Mail");
    view.Origin = OriginLine::Ignored;
    view.ShowKludges = ShowKludges;
    if (paging == Paging::Paged)
        view.DisplayCurrent();
    else
        view.DisplayText();
    return true;
}

void TEMail::Write(MailKind kind, std::string_view options)
{
    TMailEditor editor(*this);
    editor.To = OptionValue(options, "/T=\"", options.size());
    editor.Subject = OptionValue(options, "/S=\"", TMailEditor::MaxSubjectLength);
    if (editor.Write(kind))
        editor.Menu();
}

void TEMail::Reply()
{
    if (const auto base = OpenEMailBase(*this))
        ReplyTo(*base, Pointer());
}

void TEMail::ReplyTo(TMsgBase& base, uint32_t number)
{
    TMailEditor editor(*this);
    if (Owner().Load(base, number) && editor.Reply(base, number, OriginLine::Ignored))
        editor.Menu();
}

void TEMail::Delete()
{
    const auto base = OpenEMailBase(*this);
    if (!base)
        return;
    const uint32_t number = AskNumberToErase(*this, *base, "\n" IN_LIGHT_MAGENTA "The message #%ld is out of range.\n");
    if (number == 0)
        return;

    const auto erased = MailOwner(*this, MailOwner::Names::Login).Erase(*base, number);
    if (erased == MailOwner::Erased::Yes) {
        Embedded.Printf("\n" IN_YELLOW "<<< CONFIRMED: MESSAGE #%ld ERASED >>>\n" LINGER, number);
    } else if (erased == MailOwner::Erased::NotOwn) {
        Embedded.Printf("\n" IN_LIGHT_MAGENTA "Sorry, message number %ld is neither FROM you nor a PRIVATE message "
                        "TO you, so you can't erase it.\n" LINGER,
                        number);
    }
}
