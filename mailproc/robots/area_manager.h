#pragma once

#include "mailproc/robots/subscriptions.h"
#include "records/config/config.h"

class TMsgBase;
struct RobotVocabulary;

// Manages the links of other systems: at their own request, as the robots Areafix (echomail) and Raid (file
// echoes), and for the operator's dialogs. No file stays open between two calls. Failures are logged.
class TAreaManager {
public:
    TAreaManager(const TConfig& config, TLog& log) : Cfg(config), Log(log) {}

    // Whether netmail to this name, at one of our addresses, is a request.
    static bool IsAreafix(std::string_view name);
    static bool IsRaid(std::string_view name);

    // The request is the current message of the netmail base. The replies are added to that base, which
    // then stands on another message.
    void ProcessAreafix(TMsgBase& netmail);
    void ProcessRaid(TMsgBase& netmail);

    // The links of echomail areas. RemoveAll gives one change for each area to which the system was linked.
    LinkResult AddArea(std::string_view address, std::string_view tag);
    LinkResult RemoveArea(std::string_view address, std::string_view tag);
    std::vector<LinkChange> RemoveAll(std::string_view address);

    // Adds every message of the area to the node's export packet, whether the node has seen it or not.
    void Rescan(std::string_view tag, std::string_view address);

    // Writes AREAS.BBS from the echomail areas and their links. Areas that stand only in that file stay.
    bool UpdateAreasBBS();

private:
    // True when the request led to a report of changes.
    bool Process(const RobotVocabulary& robot, TMsgBase& netmail);

    const TConfig& Cfg;
    TLog& Log;
};
