#pragma once

#include "mailproc/robots/subscriptions.h"
#include "records/nodes/nodes.h"

#include <functional>
#include <set>

// The line of a report that tells of the change: "Area ECHO has been added.", and so on. A switch names the
// state, "passive" or "active".
std::string DescribeChange(const LinkChange& change, std::string_view state = {});

// The replies that a request can ask for, in the order in which they are sent.
enum class Listing { Available, Linked, Unlinked, Help };

// Carries out the commands of one request to a robot, and collects what is to be answered.
class RobotRequest {
public:
    RobotRequest(const TConfig& config, TLog& log, EchoKind kind, NetAddress requester);

    // Whether the subject begins with the requester's password. A node without one may ask for nothing.
    [[nodiscard]] bool TakeSubject(std::string_view subject);
    void TakeLine(std::string_view line);
    // Whether the changes report is due: every request gets a reply that says what was done, and what was not.
    bool WantsReport() const;

    Subscriptions Links;
    bool Changed = false; // the links or the node record changed
    std::vector<std::string> Report;
    std::set<Listing> Listings;

private:
    void TakeCommand(std::string_view word, std::string_view argument);
    void Note(const LinkChange& change, std::string_view state = {});
    void Note(const std::vector<LinkChange>& changes, std::string_view state = {});
    void Refuse(std::string_view line, std::string_view word);
    void SetPacker(std::string_view key);
    bool ChangeNode(const std::function<void(NODES&)>& change);

    const TConfig& Cfg;
    TLog& Log;
    EchoKind Kind;
    NetAddress Requester;
};
