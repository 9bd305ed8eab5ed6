#include "bbs/session/questions.h"

#include "bbs/terminal/embedded.h"
#include "records/caller/language.h"
#include "records/config/config.h"
#include "records/support/log.h"
#include "records/users/user_base.h"

namespace {

// Asks until the answer passes `test`. Nothing when the call ends first.
std::optional<std::string> AskUntil(const BbsContext& context, TextId question, size_t length, unsigned inputFlags,
                                    const auto& test)
{
    for (;;) {
        context.Embedded.Printf(context.Language.Text(question));
        std::string answer = context.Embedded.Input(length, inputFlags);
        if (context.Embedded.AbortSession())
            return std::nullopt;
        if (test(answer))
            return answer;
    }
}

template <size_t N>
void AskField(const BbsContext& context, TextId question, FixedString<N>& field, Question setting,
              unsigned inputFlags = InputField)
{
    const auto enough = [&](std::string_view answer) { return !answer.empty() || setting != Question::Required; };
    if (const auto answer = AskUntil(context, question, field.MaxLength, inputFlags, enough))
        field = *answer;
}

} // namespace

void AskCity(const BbsContext& context, unsigned inputFlags)
{
    AskField(context, TextId::AskCity, context.User.City, context.Cfg.AskCity, inputFlags);
}

void AskCompany(const BbsContext& context)
{
    AskField(context, TextId::AskCompanyName, context.User.Company, context.Cfg.AskCompanyName);
}

void AskAddress(const BbsContext& context)
{
    AskField(context, TextId::AskAddress, context.User.Address, context.Cfg.AskAddress);
}

void AskPhone(const BbsContext& context)
{
    AskField(context, TextId::AskDayPhone, context.User.Phone, context.Cfg.AskPhoneNumber);
}

void AskGender(const BbsContext& context)
{
    const auto isKey = [](std::string_view answer, char key) { return EqualsNoCase(answer, {&key, 1}); };
    const auto enough = [&](std::string_view answer) {
        return isKey(answer, context.Language.FemaleKey) || isKey(answer, context.Language.MaleKey) ||
               context.Cfg.AskGender != Question::Required;
    };
    if (const auto answer = AskUntil(context, TextId::AskSex, 1, InputField | InputHotKey, enough))
        context.User.Gender = isKey(*answer, context.Language.FemaleKey) ? USER::Female : USER::Male;
}

void AskScreenLength(const BbsContext& context)
{
    constexpr int Shortest = 10, Longest = 66;
    const auto fits = [](std::string_view answer) {
        return LeadingNumber(answer) >= Shortest && LeadingNumber(answer) <= Longest;
    };
    if (const auto answer = AskUntil(context, TextId::AskLines, 2, InputField, fits))
        context.User.ScreenHeight = LeadingNumber(*answer);
}

void SetBirthDate(const BbsContext& context)
{
    constexpr size_t Length = std::string_view("MM-DD-YYYY").size();
    const auto whole = [](std::string_view answer) { return answer.size() == Length; };
    const auto answer = AskUntil(context, TextId::AskBirthDate, Length, InputField, whole);
    if (!answer)
        return;

    std::string_view rest = *answer;
    context.User.BirthMonth = LeadingNumber(NextWord(rest, "-"));
    context.User.BirthDay = LeadingNumber(NextWord(rest, "-"));
    context.User.BirthYear = LeadingNumber(NextWord(rest, "-"));
    CheckBirthday(context);
}

void CheckBirthday(const BbsContext& context)
{
    const std::tm today = LocalTime();
    if (context.User.BirthDay == today.tm_mday && context.User.BirthMonth == today.tm_mon + 1)
        context.Embedded.DisplayFile("birthday");
}

std::string ReadPassword(const BbsContext& context, TextId question, unsigned inputFlags)
{
    const auto any = [](std::string_view) { return true; };
    return AskUntil(context, question, MaxPasswordLength, inputFlags | InputSecret, any).value_or("");
}

bool ConfirmPassword(const BbsContext& context, std::string_view password)
{
    const auto given = [](std::string_view answer) { return !answer.empty(); };
    const auto again = AskUntil(context, TextId::ReenterPassword, MaxPasswordLength, InputField | InputSecret, given);
    if (!again || !EqualsNoCase(*again, password)) {
        context.Embedded.Printf(context.Language.Text(TextId::PasswordsDiffer));
        return false;
    }
    context.User.SetPassword(password);
    return true;
}

bool StoreUser(const BbsContext& context)
{
    const bool stored = context.User.Update();
    if (!stored)
        context.Log.Write("|Can't update user's record");
    return stored;
}
