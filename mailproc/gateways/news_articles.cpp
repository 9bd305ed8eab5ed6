/*
 * Keeps a journal of news articles in one text file, and the same facts in memory in Own and
 * Stored. The constructor reads the file into both; from then on questions are answered from
 * memory, and a change is appended to the file before memory takes it up. Appended lines may
 * repeat an article or an area, and reading merges them. Finish drops what is settled and rewrites
 * the file from memory.
 */
#include "mailproc/gateways/news_articles.h"

#include "records/support/clock.h"
#include "records/support/format.h"
#include "records/support/path.h"
#include "records/support/text.h"

namespace {

constexpr char PostedMark = '>', StayedMark = '=', StoringMark = '?';
constexpr std::string_view NoMessageId = "-";
constexpr std::time_t Month = 31L * 24 * 60 * 60;

// Without the placeholder, the group or area behind an empty id would be read as the id.
std::string_view IdField(std::string_view messageId)
{
    return messageId.empty() ? NoMessageId : messageId;
}

std::string PostedLine(std::time_t time, std::string_view messageId, std::string_view group, bool stayed = false)
{
    return Format("%c %lld %s %s\n", stayed ? StayedMark : PostedMark, static_cast<long long>(time), IdField(messageId),
                  group);
}

std::string StoringLine(std::string_view area, const NewsArticles::Storing& article)
{
    return Format("%c %lu %lu %s %s\n", StoringMark, article.Article, article.Highest, IdField(article.MessageId),
                  area);
}

} // namespace

// An article without an id matches nothing, not even another without one. The pointer leads into
// the vector, so it must not be kept over a push_back or an erase. The return type is deduced, so
// this definition has to stand before its callers.
auto* NewsArticles::Find(auto& own, std::string_view group, std::string_view messageId)
{
    const auto found = std::ranges::find_if(
        own, [&](const Posted& posted) { return posted.MessageId == messageId && posted.Group == group; });
    return !messageId.empty() && found != own.end() ? &*found : nullptr;
}

NewsArticles::NewsArticles(std::string_view directory) : Path(JoinPath(directory, "articles.dat"))
{
    if (!Exists(Path) || !Data.Open(Path, OpenMode::OpenOrCreate))
        return;
    // Without any newline, rfind gives npos, and adding 1 wraps to 0: nothing is kept. For "> 100
    // a g\n> 20" Kept becomes 10, and the next line is written from there.
    const std::string text = Data.ReadAll().value_or("");
    // A part of a line that a kill left counts as nothing, and is written over.
    Kept = text.rfind('\n') + 1;
    for (std::string_view line : SplitLines(std::string_view(text).substr(0, Kept))) {
        const std::string_view mark = NextWord(line, " "), first = NextWord(line, " ");
        if (mark.size() != 1)
            continue;
        if (mark.front() == PostedMark || mark.front() == StayedMark) {
            const std::string_view id = NextWord(line, " ");
            const bool stayed = mark.front() == StayedMark;
            if (line.empty() || id == NoMessageId)
                continue;
            // An article that stayed can have two lines, from Post and from StaysHere. They become
            // one entry with the time of the first.
            if (Posted* known = Find(Own, line, id))
                known->Stayed |= stayed;
            else
                Own.push_back(
                    {static_cast<std::time_t>(LeadingNumber(first)), std::string(id), std::string(line), stayed});
        } else if (mark.front() == StoringMark) {
            const std::string_view highest = NextWord(line, " "), id = NextWord(line, " ");
            // The area takes all that is left of the line. A later line for the same area replaces
            // the earlier one, as in Store.
            if (!line.empty() && !id.empty())
                Stored[std::string(line)] = {static_cast<uint32_t>(LeadingNumber(first)),
                                             static_cast<uint32_t>(LeadingNumber(highest)),
                                             std::string(id == NoMessageId ? "" : id)};
        }
    }
}

bool NewsArticles::Post(std::string_view group, std::string_view messageId)
{
    const std::time_t now = Now();
    if (!Append(PostedLine(now, messageId, group)) || !Data.Sync())
        return false;
    Own.push_back({now, std::string(messageId), std::string(group)});
    return true;
}

bool NewsArticles::IsOwn(std::string_view group, std::string_view messageId) const
{
    return Find(Own, group, messageId) != nullptr;
}

bool NewsArticles::StaysHere(std::string_view group, std::string_view messageId)
{
    const std::time_t now = Now();
    // Adds a second line and leaves the one from Post as it is; lines already written change only
    // in Finish.
    if (!Append(PostedLine(now, messageId, group, true)) || !Data.Sync())
        return false;
    if (Posted* known = Find(Own, group, messageId))
        known->Stayed = true;
    else
        Own.push_back({now, std::string(messageId), std::string(group), true});
    return true;
}

bool NewsArticles::HasStayedHere(std::string_view group, std::string_view messageId) const
{
    const Posted* known = Find(Own, group, messageId);
    return known && known->Stayed;
}

bool NewsArticles::Store(std::string_view area, const Storing& article)
{
    if (!Append(StoringLine(area, article)))
        return false;
    Stored[std::string(area)] = article;
    return true;
}

std::optional<NewsArticles::Storing> NewsArticles::Interrupted(std::string_view area) const
{
    const auto stored = Stored.find(area);
    return stored != Stored.end() ? std::optional(stored->second) : std::nullopt;
}

bool NewsArticles::Finish(std::string_view area, std::string_view group, const std::set<std::string>& returned)
{
    const std::time_t oldest = Now() - Month;
    const size_t before = Own.size() + Stored.size();
    // Only this group's entries are judged: posts to other groups stay, however old they are.
    std::erase_if(Own, [&](const Posted& posted) {
        return posted.Group == group && (returned.contains(posted.MessageId) || posted.Time < oldest);
    });
    Stored.erase(std::string(area));
    // The steps above can only remove, so an equal total means that the file needs no rewriting.
    if (Own.size() + Stored.size() == before)
        return true;

    std::string rest;
    for (const Posted& posted : Own)
        rest += PostedLine(posted.Time, posted.MessageId, posted.Group, posted.Stayed);
    for (const auto& [key, article] : Stored)
        rest += StoringLine(key, article);
    // The handle belongs to the file that is about to be replaced or removed. Once it is closed,
    // Append opens the path anew.
    Data.Close();
    Kept = rest.size();
    if (rest.empty())
        return !Exists(Path) || RemoveFile(Path);
    return ReplaceFile(Path, rest);
}

bool NewsArticles::Append(const std::string& line)
{
    // Asked before Open, which creates the file. A new file's directory entry needs a sync of its
    // own, or a power loss could take the name away.
    const bool created = !Exists(Path);
    if ((!Data && !Data.Open(Path, OpenMode::OpenOrCreate)) || !Data.AppendAt(Kept, line) ||
        (created && !SyncDirectory(DirectoryOf(Path))))
        return false;
    // Moves only after success, so the next line is written over whatever a failed write left.
    Kept += line.size();
    return true;
}
