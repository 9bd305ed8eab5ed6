#include "utils/reply_threads.h"

#include "records/support/text.h"

#include <unordered_map>

namespace {

constexpr size_t None = SIZE_MAX;

std::string ThreadOf(std::string_view subject)
{
    for (const std::string_view prefix : {"RE: ", "RE:"}) {
        if (StartsWithNoCase(subject, prefix))
            return strupr(subject.substr(prefix.size()));
    }
    return strupr(subject);
}

// Programs differ in the case of the serial.
std::string IdKey(std::string_view id)
{
    return strupr(Trim(id));
}

// For a REPLY line: of the messages with that MSGID, the nearest earlier one, else the first later one.
size_t Answered(const std::vector<size_t>& sameId, size_t message)
{
    if (const auto notEarlier = std::ranges::lower_bound(sameId, message); notEarlier != sameId.begin())
        return *std::prev(notEarlier);
    const auto later = std::ranges::upper_bound(sameId, message);
    return later == sameId.end() ? None : *later;
}

// A REPLY line may name a later message, so two of them can answer each other: such a ring is cut in front of the
// first of its messages that a walk from the lowest one meets, which then begins a thread of its own.
void CutRings(std::vector<size_t>& parents)
{
    enum class Seen : uint8_t { No, OnPath, Done };
    std::vector<Seen> seen(parents.size(), Seen::No);
    std::vector<size_t> path;
    for (size_t start = 0; start < parents.size(); ++start) {
        size_t at = start;
        for (; at != None && seen[at] == Seen::No; at = parents[at]) {
            seen[at] = Seen::OnPath;
            path.push_back(at);
        }
        if (at != None && seen[at] == Seen::OnPath)
            parents[at] = None;
        for (const size_t done : path)
            seen[done] = Seen::Done;
        path.clear();
    }
}

} // namespace

std::vector<ThreadLinks> ThreadsOf(const std::vector<ThreadedMessage>& messages)
{
    std::unordered_map<std::string, std::vector<size_t>> byId;
    for (size_t message = 0; message < messages.size(); ++message) {
        if (!messages[message].MsgId.empty())
            byId[IdKey(messages[message].MsgId)].push_back(message);
    }

    std::vector<size_t> parents(messages.size(), None);
    std::unordered_map<std::string, size_t> latestOfSubject;
    for (size_t message = 0; message < messages.size(); ++message) {
        const auto sameId = messages[message].Reply.empty() ? byId.end() : byId.find(IdKey(messages[message].Reply));
        const size_t answered = sameId == byId.end() ? None : Answered(sameId->second, message);
        size_t& latest = latestOfSubject.try_emplace(ThreadOf(messages[message].Subject), None).first->second;
        parents[message] = answered != None ? answered : latest;
        latest = message;
    }
    CutRings(parents);

    std::vector<ThreadLinks> links(messages.size());
    std::vector<size_t> lastReply(messages.size(), None);
    for (size_t message = 0; message < messages.size(); ++message) {
        const size_t parent = parents[message];
        if (parent == None)
            continue;
        links[message].ReplyTo = messages[parent].Number;
        links[parent].Replies.push_back(messages[message].Number);
        if (lastReply[parent] != None)
            links[lastReply[parent]].NextSibling = messages[message].Number;
        lastReply[parent] = message;
    }
    return links;
}
