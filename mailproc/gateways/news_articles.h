#pragma once

#include "records/support/file.h"

#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <vector>

// The articles of the news gateway that must be known past a kill. Those that this system posted, until they come
// back: only they get their FidoNet control lines back, for anyone could write the headers that carry them. And the
// articles that a fetch is storing into an area, until the area's marks are stored: a fetch after a kill stores no
// article twice. The file articles.dat of the system directory holds a line "> time message-id group" for each
// article posted ("=" for one whose message stayed in its area), and "? article highest message-id area" for one that
// was being stored into the base of the area whose key is `area`, when the base's highest number was `highest`. A
// Message-ID has no blank; an empty one is written "-". Hold the gateways' lock.
class NewsArticles {
public:
    explicit NewsArticles(std::string_view directory);

    struct Storing {
        uint32_t Article = 0, Highest = 0;
        std::string MessageId;
    };

    // Before the article is posted: on disk when this returns true.
    [[nodiscard]] bool Post(std::string_view group, std::string_view messageId);
    bool IsOwn(std::string_view group, std::string_view messageId) const;
    // When the message stays in its area after its article was posted: the article is then not stored.
    [[nodiscard]] bool StaysHere(std::string_view group, std::string_view messageId);
    bool HasStayedHere(std::string_view group, std::string_view messageId) const;

    // Before the article is stored into the area's base. A kill leaves what was written, and so this is not synced.
    [[nodiscard]] bool Store(std::string_view area, const Storing& article);
    // What a kill caught the area's fetch storing, if anything.
    std::optional<Storing> Interrupted(std::string_view area) const;

    // Once the area's marks are stored: forgets what its fetch stored, the articles of its group that came back,
    // and those that never did within a month.
    [[nodiscard]] bool Finish(std::string_view area, std::string_view group, const std::set<std::string>& returned);

private:
    struct Posted {
        std::time_t Time = 0;
        std::string MessageId, Group;
        bool Stayed = false;
    };

    // In Own, which is const or not.
    static auto* Find(auto& own, std::string_view group, std::string_view messageId);

    bool Append(const std::string& line);

    std::string Path;
    File Data;
    std::vector<Posted> Own;
    std::map<std::string, Storing, std::less<>> Stored; // by area, the last article of each
    uint64_t Kept = 0;                                  // the end of the last whole line
};
