#pragma once

// Raw nodelists, and the index through which a node's line is found.

#include "records/config/address.h"

#include <optional>

// One record of nodelist.dat: a list to be compiled.
struct NODELIST {
    le16 Size;
    le16 Zone; // holds until the list's first Zone line; 0: the system's own
    FixedString<64> Nodelist, Nodediff;
};
static_assert(sizeof(NODELIST) == 132);

constexpr std::string_view NodelistIndexName = "nodes.idx";

// The index has a section for each list: this header, then Count entries.
struct NODESIDX {
    FixedString<14> Name; // of the raw list, which lies beside the index
    le32 Count;
};
static_assert(sizeof(NODESIDX) == 18);

struct NODESIDXREC {
    le16 Zone, Net;
    le16 Node;   // 0 for a whole net
    le32 Offset; // of the line with which that part of the list begins
};
static_assert(sizeof(NODESIDXREC) == 10);

// What a nodelist says of a node. Underscores have become blanks.
struct ListedNode {
    std::string Keyword; // empty for a plain node; Down, Hold, Pvt, Host and the like
    std::string SystemName, Location, SysopName;
    std::string Phone; // free of what would end a modem command
    uint32_t Speed = 0;
    std::string Flags;         // all of them, with their commas
    bool SuspectPhone = false; // something had to be taken out of the number
};

ListedNode ParseNodelistLine(std::string_view line);

// Looks through the compiled lists in `directory`. A point is given its boss.
std::optional<ListedNode> FindInNodelists(std::string_view directory, NetAddress address);
