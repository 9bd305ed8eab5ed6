#pragma once

#include "records/outbound/flow_list.h"
#include "records/outbound/layout.h"

class TConfig;

// One file that waits to be sent, or a poll.
struct OUTFILE : NetAddress {
    FixedString<32> Domain;
    std::string Name; // under which it is sent
    std::string Path; // empty for a poll
    uint64_t Size = 0;
    bool ArcMail = false, Packet = false, Request = false;
    bool Poll = false; // call the node, and send nothing
    bool DeleteAfter = false, TruncateAfter = false;
    char Flavour = 0; // one of Flavours, or any other letter; in lower case from the scan of one node

    NetAddress Numbers() const { return *this; }
};

// What waits for one node, and how the calls to it went.
struct NodeSummary {
    uint32_t Files = 0;
    bool Crash = false, Direct = false, Hold = false, Immediate = false, Normal = false;
    uint16_t Attempts = 0, Failures = 0;
    FixedString<32> LastStatus;
};

struct OUTNODE : NetAddress, NodeSummary {
    FixedString<32> Domain;
    uint64_t Bytes = 0;

    NetAddress Numbers() const { return *this; }
};

// The outbound tree as lists in memory: its files, and a summary for each node in address order. The object
// is also the current file or the current node. BuildQueue reads the whole tree, for the scheduler; Add with
// an address reads one node's files, for a session.
class TOutbound : public OUTFILE, public NodeSummary {
public:
    std::string Address;      // of the current file or node, as text
    uint16_t DefaultZone = 2; // the zone whose mail lies in the outbound directory itself

    explicit TOutbound(std::string_view outbound) : OutboundPath(outbound) {}
    TOutbound(std::string_view outbound, NetAddress address, std::string_view domain = {}) : TOutbound(outbound)
    {
        Add(address, domain);
    }
    // The configured directory, with the zone of the system's first address as its own.
    explicit TOutbound(const TConfig& config);

    OutboundLayout Layout() const { return {OutboundPath, DefaultZone}; }

    size_t FileCount() const { return FileList.Elements(); }
    size_t NodeCount() const { return NodeList.Elements(); }
    uint64_t TotalBytes() const;
    // For a look at all files or nodes that leaves the cursors alone.
    const auto& Entries() const { return FileList; }
    const TCollection<OUTNODE>& Nodes() const { return NodeList; }

    // Reads the tree anew; with an argument, the tree that lies there from now on.
    void BuildQueue(std::string_view outbound = {});
    // Adds the files of one node. False when it has none.
    bool Add(NetAddress address, std::string_view domain = {});
    // Adds the current fields, in memory until Update. A poll takes its flavour from Crash, Direct, Normal
    // and Immediate, in that order. False for a path that no flow list could hold.
    bool Add();
    void AddQueue(const OUTFILE& entry);

    bool First();
    bool Next();
    // For a node, Size is the sum of its files' sizes.
    bool FirstNode();
    bool NextNode();
    // Loads the node at the cursor again, wherever a rebuild has left that.
    bool CurrentNode();

    void New();
    void Clear();

    // The current file was sent: deletes or truncates it as it asks, and takes it off its flow list. One that
    // has changed its size since the scan holds new mail, and stays for the next session.
    void Remove();
    // Drops the current file from memory only.
    void Skip();
    // Lists what Add() has added in the flow lists, and writes the attempt files. False when something is
    // not listed.
    [[nodiscard]] bool Update();

    // Asks for a call by a flow list of that flavour.
    [[nodiscard]] bool PollNode(std::string_view address, char flavour) const;
    // Counts a call. A count that cannot be written is kept in memory for as long as the process runs, and every
    // queue of the process goes by it, so that an event's limits still stop the calls; the result is then false.
    [[nodiscard]] bool AddAttempt(std::string_view address, bool failed, std::string_view status);
    void ClearAttempt(std::string_view address);

private:
    struct Entry : OUTFILE {
        std::string FlowList; // the list that names it, if any
        std::string Line;     // its line there
        bool Unlisted = false;
    };

    void Queue(const OutboundFile& file, const OUTFILE& node);
    void QueueFlowList(const std::string& list, const OUTFILE& node);
    void QueueAttempts(const OutboundFile& file);
    void Append(Entry entry);
    OUTNODE* SummaryOf(const OUTFILE& entry);
    bool LoadFile(const OUTFILE* entry);
    bool LoadNode(const OUTNODE* node);
    // All its attempt files but `kept`.
    void RemoveAttempts(NetAddress address, std::string_view kept = {}) const;
    void NoteAttempts(NetAddress address, const OUTATTEMPT& attempt, uint16_t failures);
    // Keeps the count that could not be written, or forgets it with none.
    void KeepUnwritten(NetAddress address, const OUTATTEMPT* attempt) const;
    // The count kept in memory, when it holds more calls than `attempts`.
    const OUTATTEMPT* AheadOf(NetAddress address, uint16_t attempts) const;
    void RecallUnwritten();

    std::string OutboundPath;
    TCollection<Entry> FileList;
    TCollection<OUTNODE> NodeList;
};
