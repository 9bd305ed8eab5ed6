/*
 * Deletes the users who have not called for a number of days, then packs the user base. It loads
 * no configuration and stays in the current directory, so a configuration file named among the
 * words has no effect. The level limit only narrows a purge: -M without -D deletes nobody.
 */
#include "records/support/clock.h"
#include "records/support/text.h"
#include "records/users/user_base.h"
#include "utils/programs.h"

namespace {

const UtilityTexts Texts{"VUSER",
                         "User",
                         "\n",
                         {
                             "-P        Pack (compress) user file",
                             "-D[n]     Delete users who haven't called in [n] days",
                             "-M[s]     Only purge users with security level less than [s]",
                         }};

struct Request {
    int64_t Days = 0;       // 0: no purge
    int64_t LevelLimit = 0; // 0: all levels
    bool Pack = false;
};

Request ReadRequest(const OptionLine& line)
{
    Request request;
    for (const auto& option : line.Options) {
        switch (option.Letter) {
        case 'D': request.Days = LeadingNumber(option.Value); break;
        case 'M': request.LevelLimit = LeadingNumber(option.Value); break;
        case 'P': request.Pack = true; break;
        }
    }
    return request;
}

std::string DateText(time_t time)
{
    const std::tm local = LocalTime(time);
    char text[32];
    // The string is built from the buffer and the length that strftime returns, which is 0 when
    // the text does not fit.
    return {text, std::strftime(text, sizeof(text), "%a %b %e %H:%M:%S %Y", &local)};
}

void Purge(const Request& request, Report& report)
{
    report.Step(" * Purging Users\n");
    TUser user;
    if (!user.Open())
        report.Fail("Cannot open the user base");
    for (bool more = user.First(); more; more = user.Next()) {
        // Counts full periods of 24 hours, not midnights as IsOlderThan does: with -D30, a call 29
        // days and 23 hours ago keeps the user. The signed type lets a last call in the future
        // give a negative count or 0, below the limit.
        const int64_t days = (Now() - int64_t{user.LastCall}) / SecondsPerDay;
        // The level limit itself is spared: -M20 lets level 19 go and keeps level 20.
        if (days < request.Days || (request.LevelLimit != 0 && user.Level >= request.LevelLimit))
            continue;
        report.Print(" +-- %-30.30s Last: %s (%u days)\n", ReplaceControls(user.Name, '?'), DateText(user.LastCall),
                     days);
        if (!user.Delete())
            report.Fail("Cannot delete the user %s", user.Name);
    }
}

void Pack(Report& report)
{
    report.Step(" * Pack (Compressing) Users\n");
    if (!TUser().Pack())
        report.Fail("Cannot pack the user base");
}

} // namespace

int RunVuser(const Words& words)
{
    Report report(Texts);
    if (words.empty())
        return report.Help();

    const Request request = ReadRequest(OptionLine(words));
    // A limit of 0 must not get through, as it would match everyone whose last call is not in the
    // future.
    if (request.Days > 0)
        Purge(request, report);
    if (request.Pack)
        Pack(report);
    return report.Finish();
}
