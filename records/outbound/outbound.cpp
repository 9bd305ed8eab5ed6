// The queue in memory, and reading the tree into it.

#include "records/outbound/outbound.h"

#include "records/config/config.h"
#include "records/support/file.h"
#include "records/support/path.h"
#include "records/support/text.h"

namespace {

using Kind = OutboundFile::Kind;

// Only a rebuild and Add() store capitals, so the summaries of a session's queue never ask for a call.
void MarkFlavour(NodeSummary& node, char flavour)
{
    node.Crash |= flavour == Flavours::Crash;
    node.Direct |= flavour == Flavours::Direct;
    node.Hold |= flavour == Flavours::Hold;
    node.Immediate |= flavour == Flavours::Immediate;
    // Letters in lower case, which the scan of one node stores, fail the comparison with their
    // capital and so leave Normal unset.
    node.Normal |= flavour == ToUpper(flavour) && IsNormalFlavour(flavour);
}

// Hold is not looked at, so a summary with only Hold set gives no flavour and Add() falls back to
// the entry's own. With Crash and Normal both set the answer is Crash.
std::optional<char> PollFlavour(const NodeSummary& wanted)
{
    for (const auto& [set, flavour] : {std::pair(wanted.Crash, Flavours::Crash),
                                       {wanted.Direct, Flavours::Direct},
                                       {wanted.Normal, Flavours::Normal},
                                       {wanted.Immediate, Flavours::Immediate}}) {
        if (set)
            return flavour;
    }
    return std::nullopt;
}

} // namespace

TOutbound::TOutbound(const TConfig& config) : OutboundPath(config.InSystemDirectory(config.OutboundPath))
{
    if (!config.Addresses.Entries().empty())
        DefaultZone = config.Addresses.Main().Zone;
}

uint64_t TOutbound::TotalBytes() const
{
    uint64_t bytes = 0;
    // Sums the summaries, not the files; AddQueue and Skip keep Bytes in step with the list.
    for (const OUTNODE& node : NodeList)
        bytes += node.Bytes;
    return bytes;
}

void TOutbound::BuildQueue(std::string_view outbound)
{
    if (!outbound.empty())
        OutboundPath = outbound;
    FileList.Clear();
    NodeList.Clear();
    Files = 0;
    for (const OutboundFile& file : Layout().AllFiles()) {
        OUTFILE node{file.Address};
        // The capital lets MarkFlavour set the flags by which the summaries ask for a call.
        node.Flavour = ToUpper(file.Letter);
        if (file.Type != Kind::Attempt)
            Queue(file, node);
        else if (node.Point == 0)
            QueueAttempts(file);
    }
    // Has to follow the loop, since it corrects summaries that are already in NodeList and adds
    // none.
    RecallUnwritten();
}

bool TOutbound::Add(NetAddress address, std::string_view domain)
{
    const size_t before = FileCount();
    OUTFILE node{address, FixedString<32>(domain)};
    for (const OutboundFile& file : Layout().FilesOf(address)) {
        node.Flavour = file.Type == Kind::Request ? '\0' : file.Letter;
        if (file.Type != Kind::Attempt)
            Queue(file, node);
    }
    // Counts entries, not files found: a path that is no regular file adds nothing, while an empty
    // flow list adds a poll and so gives true.
    return FileCount() > before;
}

// `node` holds the address and the flavour for all that the file adds.
void TOutbound::Queue(const OutboundFile& file, const OUTFILE& node)
{
    if (file.Type == Kind::FlowList)
        return QueueFlowList(file.Path, node);
    const auto status = StatusOf(file.Path);
    if (!status || !status->IsRegular)
        return;
    Entry entry{node};
    entry.Name = FileNameOf(file.Path);
    entry.Path = file.Path;
    entry.Size = status->Size;
    entry.Packet = file.Type == Kind::Packet;
    entry.Request = file.Type == Kind::Request;
    // Files found by their names have no flow line to say what becomes of them, so they go once
    // sent. Unlisted stays false, which keeps Update from listing them.
    entry.DeleteAfter = true;
    Append(std::move(entry));
}

void TOutbound::QueueFlowList(const std::string& list, const OUTFILE& node)
{
    const auto lines = ReadFlowList(list);
    if (!lines)
        return;
    // A list without lines is a request to call, as PollNode leaves it; one that could not be read
    // has already returned above and queues nothing.
    if (lines->empty()) {
        Entry poll{node, list};
        poll.Poll = true;
        Append(std::move(poll));
    }
    for (const FlowLine& line : *lines) {
        // The text of the line is kept because Remove needs it to take that line off the list
        // again.
        Entry entry{node, list, line.Text};
        entry.Name = line.Name;
        entry.Path = line.Path;
        entry.Size = line.Size;
        entry.Packet = EndsWithNoCase(line.Name, ".pkt");
        entry.ArcMail = !entry.Packet && HasArcFlag(line.Name);
        entry.DeleteAfter = line.After == AfterSending::Delete;
        entry.TruncateAfter = line.After == AfterSending::Truncate;
        Append(std::move(entry));
    }
}

// An attempt file shows in the node's summary as a file without size or flavour.
void TOutbound::QueueAttempts(const OutboundFile& file)
{
    // Creates the summary if the node has none yet; NoteAttempts only fills in summaries that
    // exist.
    AddQueue({file.Address});
    const auto attempt = FromBytes<OUTATTEMPT>(ReadFile(file.Path).value_or(""));
    // The last character of the name is the digit of the failures, so a path ending in '3' passes
    // 3, and FailuresOf weighs it against the record.
    NoteAttempts(file.Address, attempt, FailuresOf(file.Path.back() - '0', attempt));
}

bool TOutbound::Add()
{
    // A poll has no path to check. Its empty Path also differs from the names compared below, so
    // it is marked Unlisted and Update writes a list for it.
    if (!Poll && !FitsFlowList(Path))
        return false;
    Entry entry{*this};
    if (entry.Name.empty())
        entry.Name = SendNameOf(Path);
    if (Poll)
        entry.Flavour = PollFlavour(*this).value_or(Flavour);
    // The node's own packets and requests are found by their names.
    entry.Unlisted = Path != Layout().PacketFile(*this, Flavour) && Path != Layout().RequestFile(*this);
    Append(std::move(entry));
    return true;
}

void TOutbound::Append(Entry entry)
{
    AddQueue(FileList.Add(std::move(entry)));
}

void TOutbound::AddQueue(const OUTFILE& entry)
{
    OUTNODE* node = SummaryOf(entry);
    if (!node) {
        // Inserting before the first higher address keeps the nodes in order: 2:5/1 goes between
        // 2:4/9 and 2:6/0. Without a higher one the node goes to the end.
        const auto later = [&](const OUTNODE& other) { return other.Numbers() > entry.Numbers(); };
        node = &NodeList.InsertBefore(later, {entry.Numbers(), {}, entry.Domain});
    }
    ++node->Files;
    node->Bytes += entry.Size;
    // Flags are only ever switched on here. Skip takes back the count and the bytes, but leaves
    // the flags as they are.
    MarkFlavour(*node, entry.Flavour);
}

// Makes the summary current.
OUTNODE* TOutbound::SummaryOf(const OUTFILE& entry)
{
    const auto matches = [&](const OUTNODE& node) {
        return node.Numbers() == entry.Numbers() && EqualsNoCase(node.Domain, entry.Domain);
    };
    // A node's files come one after another.
    OUTNODE* current = NodeList.Value();
    // Trying the current node first spares a search through the list for each file. Find moves the
    // node cursor, so adding or skipping files can change what CurrentNode loads.
    return current && matches(*current) ? current : NodeList.Find(matches);
}

void TOutbound::Skip()
{
    const Entry* entry = FileList.Value();
    if (!entry)
        return;
    // SummaryOf has put the node cursor on this summary, and NodeList.Remove below relies on that.
    if (OUTNODE* node = SummaryOf(*entry)) {
        node->Bytes -= entry->Size;
        if (--node->Files == 0)
            NodeList.Remove();
    }
    // Comes last because `entry` points into the list until here. The fields already loaded into
    // the object stay.
    FileList.Remove();
}

bool TOutbound::First()
{
    return LoadFile(FileList.First());
}

bool TOutbound::Next()
{
    // After Skip the cursor is already on the successor, so of A, B and C, skipping A and then
    // calling Next loads C.
    return LoadFile(FileList.Next());
}

bool TOutbound::FirstNode()
{
    return LoadNode(NodeList.First());
}

bool TOutbound::NextNode()
{
    return LoadNode(NodeList.Next());
}

bool TOutbound::CurrentNode()
{
    return LoadNode(NodeList.Value());
}

bool TOutbound::LoadFile(const OUTFILE* entry)
{
    if (!entry)
        return false;
    // Copies the OUTFILE part alone; the flow list and its line stay with the entry in the list.
    // On null the object keeps its former fields.
    static_cast<OUTFILE&>(*this) = *entry;
    Address = Text(Domain);
    return true;
}

bool TOutbound::LoadNode(const OUTNODE* node)
{
    if (!node)
        return false;
    static_cast<NetAddress&>(*this) = *node;
    static_cast<NodeSummary&>(*this) = *node;
    Domain = node->Domain;
    // Name, Path and the flags of the file are not touched, and still hold what was loaded or set
    // before.
    Size = node->Bytes;
    Address = Text(Domain);
    return true;
}

void TOutbound::New()
{
    static_cast<OUTFILE&>(*this) = {};
    static_cast<NodeSummary&>(*this) = {};
    Address.clear();
}

void TOutbound::Clear()
{
    FileList.Clear();
    NodeList.Clear();
    New();
}
