#pragma once

#include "records/areas/echo_links.h"
#include "records/support/log.h"

class TConfig;

enum class EchoKind { Mail, Files };

enum class LinkResult { Failed, Added, AlreadyLinked, NotFound, Removed, NeverLinked, Switched, AlreadySo };

struct EchoName {
    std::string Tag, Description;
};

struct LinkChange {
    std::string Tag;
    LinkResult Result;
};

// The links of one system, to the echomail areas or to the file echoes. Each change is stored at once, and a
// failure is logged.
class Subscriptions {
public:
    Subscriptions(const TConfig& config, TLog& log, EchoKind kind, std::string_view address);

    // All the echoes of this kind, in the order of their table.
    std::vector<EchoName> Echoes() const;
    bool IsLinked(std::string_view tag);

    // A tag that has links needs no area.
    LinkResult AddArea(std::string_view tag);
    LinkResult RemoveArea(std::string_view tag);

    // These give one change for each echo to which the system was linked.
    std::vector<LinkChange> RemoveAll();
    std::vector<LinkChange> Passive(bool passive);

private:
    bool HasArea(std::string_view tag) const;
    std::vector<LinkChange> ChangeAll(const auto& change);
    LinkResult Store(std::string_view tag, LinkResult result);

    std::string Directory;
    TLog& Log;
    EchoKind Kind;
    TAddress System;
    AreaLinks Links;
};
