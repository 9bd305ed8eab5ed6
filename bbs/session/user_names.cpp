/*
 * Tells whether a name is taken and derives a free mailbox name. Both read the users file through
 * a TUser of their own, which leaves the session's current user untouched.
 */
#include "bbs/session/user_names.h"

#include "records/config/config.h"
#include "records/support/text.h"
#include "records/users/user_base.h"

#include <set>

namespace {

// "Mary Featherstone" gives "mfeather", and the single word "Sysop" gives "sysop". Words after the
// second are ignored.
std::string MailBoxOf(std::string_view name)
{
    constexpr size_t SurnameLength = 7;
    const auto words = SplitWords(name, " ");
    std::string mailBox;
    if (!words.empty()) {
        const std::string_view surname = words.size() > 1 ? words[1] : words[0].substr(1);
        mailBox = strlwr(words[0].substr(0, 1)) + strlwr(surname.substr(0, SurnameLength));
    }
    // This follows the cut at seven, so punctuation uses up places: "John O'Connell" gives
    // "joconne".
    std::erase_if(mailBox, [](char c) { return !IsLetter(c) && !IsDigit(c); });
    return mailBox.empty() ? "user" : mailBox;
}

} // namespace

bool NameInUse(const TConfig& cfg, std::string_view name, std::string_view except)
{
    TUser other(cfg.InSystemDirectory(cfg.UsersFile));
    return other.GetData(name, TUser::Names::LoginOrReal) && !EqualsNoCase(other.Name, except);
}

std::string NewMailBox(const TConfig& cfg, std::string_view name)
{
    std::set<std::string> taken;
    TUser other(cfg.InSystemDirectory(cfg.UsersFile));
    for (bool more = other.First(); more; more = other.Next())
        taken.insert(strlwr(other.MailBox));

    const std::string stem = MailBoxOf(name);
    std::string mailBox = stem;
    // With "jsmith" and "jsmith2" taken, the result is "jsmith3". The stem and the set are both in
    // lower case, so case cannot hide a clash.
    for (int number = 2; taken.contains(mailBox); ++number)
        mailBox = stem + std::to_string(number);
    return mailBox;
}
