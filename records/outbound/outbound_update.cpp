// What the queue writes back to the tree.

#include "records/outbound/outbound.h"

#include "records/support/file.h"
#include "records/support/path.h"

#include <map>

namespace {

// The counts of calls that could not be written, by the absolute name of a node's first attempt file.
std::map<std::string, OUTATTEMPT>& UnwrittenCounts()
{
    // One map for the whole process, so a count kept by one queue object is found by the next.
    static std::map<std::string, OUTATTEMPT> counts;
    return counts;
}

AfterSending FateOf(const OUTFILE& entry)
{
    if (entry.TruncateAfter)
        return AfterSending::Truncate;
    return entry.DeleteAfter ? AfterSending::Delete : AfterSending::Keep;
}

// Deletes or truncates a file that was sent. False when it no longer is what was sent.
bool Dispose(const OUTFILE& entry)
{
    const auto status = StatusOf(entry.Path);
    // A file that is already gone counts as disposed of, so that its line still leaves the flow
    // list.
    if (!status)
        return true;
    // With 4000 bytes sent and 5200 there now, mail was added since the scan, and deleting would
    // lose it.
    if (status->Size != entry.Size)
        return false;
    if (entry.DeleteAfter)
        RemoveFile(entry.Path);
    else
        std::ignore = File(entry.Path, OpenMode::Update).Truncate(0);
    return true;
}

} // namespace

void TOutbound::Remove()
{
    if (FileList.empty())
        return;
    // A copy, because Skip destroys the entry in the list. Skipping first takes the file out of
    // memory even when it has to stay on disk.
    const Entry entry = *FileList.Value();
    Skip();

    // With both held, nobody adds mail to a file that is about to go, or relies on a line that is.
    const bool consumed = FateOf(entry) != AfterSending::Keep;
    const FileLock fileLock = consumed ? File(entry.Path, OpenMode::Read).Lock() : FileLock();
    const FileLock listLock = File(entry.FlowList, OpenMode::Read).Lock();
    // Returning here leaves the line on the flow list too, so the next scan finds the file again.
    // Both locks are held until the method returns.
    if (consumed && !Dispose(entry))
        return;
    if (!entry.FlowList.empty() && DropFromFlowList(entry.FlowList, entry.Line))
        RemoveAttempts(entry);
}

bool TOutbound::Update()
{
    const OutboundLayout layout = Layout();
    // The count is written before the old files go, which otherwise a failure would leave with none.
    bool counted = true;
    for (const OUTNODE& node : NodeList) {
        std::string kept;
        // With both counts at zero `kept` stays empty, and RemoveAttempts below then deletes all
        // the attempt files of the node.
        if (node.Attempts != 0 || node.Failures != 0) {
            kept = layout.AttemptFile(node, node.Failures);
            const OUTATTEMPT attempt{node.Attempts, node.LastStatus, node.Failures};
            if (!ReplaceFile(kept, AsBytes(attempt))) {
                KeepUnwritten(node, &attempt);
                counted = false;
                // Skips the removal, so the older attempt files remain on disk beside the count in
                // memory.
                continue;
            }
        }
        KeepUnwritten(node, nullptr);
        RemoveAttempts(node, kept);
    }

    std::map<std::string, std::vector<FlowEntry>> additions;
    for (Entry& entry : FileList) {
        if (!entry.Unlisted)
            continue;
        entry.FlowList = layout.FlowFile(entry, entry.Flavour);
        // The lookup creates the key even for a poll, which adds no line. A list with only polls
        // thus reaches AddToFlowList with no lines, just as from PollNode.
        std::vector<FlowEntry>& lines = additions[entry.FlowList];
        if (!entry.Poll)
            entry.Line = FlowLineOf(lines.emplace_back(FlowEntry{entry.Path, FateOf(entry)}));
    }

    bool listed = true;
    // The call stands on the right of &=, which does not short-circuit, so the other lists are
    // still written after one has failed.
    for (const auto& [list, lines] : additions)
        listed &= AddToFlowList(list, lines);
    // One failure keeps all the added entries unlisted, and the next Update hands every one of
    // them over again.
    for (Entry& entry : FileList)
        entry.Unlisted &= !listed;
    return listed && counted;
}

bool TOutbound::PollNode(std::string_view address, char flavour) const
{
    return AddToFlowList(Layout().FlowFile(ParseAddress(address), flavour), {});
}

bool TOutbound::AddAttempt(std::string_view address, bool failed, std::string_view status)
{
    const NetAddress node = ParseAddress(address);
    const OutboundLayout layout = Layout();
    OUTATTEMPT attempt{};
    int before = 0;
    // The digit is part of the file name, so each is tried from 0 upwards and the first file that
    // can be read counts.
    for (int digit = 0; digit <= MaxFailures; ++digit) {
        if (const auto bytes = ReadFile(layout.AttemptFile(node, digit))) {
            attempt = FromBytes<OUTATTEMPT>(*bytes);
            before = FailuresOf(digit, attempt);
            break;
        }
    }
    // With 3 calls on file and 5 in memory, this one becomes the 6th. The record is copied before
    // KeepUnwritten below may erase it.
    if (const OUTATTEMPT* unwritten = AheadOf(node, attempt.Attempts)) {
        attempt = *unwritten;
        before = attempt.Failures;
    }

    // A call that did not fail adds 0 and leaves the earlier failures standing. At 65535 the count
    // stays put instead of wrapping to 0.
    const auto failures = static_cast<uint16_t>(std::min(before + failed, int{UINT16_MAX}));
    attempt.Attempts = static_cast<uint16_t>(std::min(attempt.Attempts + 1, int{UINT16_MAX}));
    attempt.Status = status;
    attempt.Failures = failures;
    const std::string path = layout.AttemptFile(node, failures);
    const bool written = ReplaceFile(path, AsBytes(attempt));
    // The old files go only after the new one is written, and the one just written is spared.
    if (written)
        RemoveAttempts(node, path);
    KeepUnwritten(node, written ? nullptr : &attempt);
    NoteAttempts(node, attempt, failures);
    return written;
}

void TOutbound::ClearAttempt(std::string_view address)
{
    // Were the count in memory left, AheadOf would find it larger than the missing file's 0 and
    // bring it back at the next BuildQueue.
    KeepUnwritten(ParseAddress(address), nullptr);
    RemoveAttempts(ParseAddress(address));
    NoteAttempts(ParseAddress(address), {}, 0);
}

void TOutbound::KeepUnwritten(NetAddress address, const OUTATTEMPT* attempt) const
{
    // Always the name with digit 0, whatever the failures, so a node has one key. Being absolute,
    // it is the same for queues opened by different relative paths.
    const std::string key = AbsolutePath(Layout().AttemptFile(address, 0));
    if (attempt)
        UnwrittenCounts()[key] = *attempt;
    else
        UnwrittenCounts().erase(key);
}

// The count grows until a session clears it, so one that the files have caught up with is old.
const OUTATTEMPT* TOutbound::AheadOf(NetAddress address, uint16_t attempts) const
{
    const auto found = UnwrittenCounts().find(AbsolutePath(Layout().AttemptFile(address, 0)));
    // The pointer leads into the map and holds until KeepUnwritten erases that key.
    return found != UnwrittenCounts().end() && found->second.Attempts > attempts ? &found->second : nullptr;
}

void TOutbound::RecallUnwritten()
{
    if (UnwrittenCounts().empty())
        return;
    for (const OUTNODE& node : NodeList) {
        if (const OUTATTEMPT* attempt = AheadOf(node.Numbers(), node.Attempts))
            NoteAttempts(node.Numbers(), *attempt, attempt->Failures);
    }
}

void TOutbound::RemoveAttempts(NetAddress address, std::string_view kept) const
{
    for (int digit = 0; digit <= MaxFailures; ++digit) {
        // An empty `kept` equals no path, so by default every file goes.
        if (const std::string path = Layout().AttemptFile(address, digit); path != kept)
            RemoveFile(path);
    }
}

void TOutbound::NoteAttempts(NetAddress address, const OUTATTEMPT& attempt, uint16_t failures)
{
    for (OUTNODE& node : NodeList) {
        // The domain is not compared: attempt files are named by address, so all summaries with
        // these numbers get the count.
        if (node.Numbers() == address) {
            node.Attempts = attempt.Attempts;
            node.Failures = failures;
            node.LastStatus = attempt.Status;
        }
    }
}
