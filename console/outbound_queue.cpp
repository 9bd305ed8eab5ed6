/*
 * Keeps the outbound queue in step with the files it is built from, and draws it. ReadOutbound is
 * the common core: it replaces Outbound, records a fingerprint of the tree and fills the queue.
 * FollowOutbound later compares that fingerprint and rebuilds when it differs. Outbound's cursor
 * is shared state that marks whose turn it is, and drawing moves it, so functions that must keep
 * the turn save it first and restore it with ReturnTo.
 */
#include "console/outbound_queue.h"

#include "console/globals.h"
#include "panes/layout.h"

namespace {

constexpr std::string_view RescanRequest = "rescan.now";
constexpr int TextColumn = 2, EmptyNoticeRow = 17;

// What the tree held at the last rebuild. The line's own attempt files leave it be.
std::string BuiltFrom;

// One line of path, size and time for each file, so a file that is added, removed, resized or
// touched changes the text. A file whose status cannot be had, perhaps because it has just gone,
// is left out.
std::string OutboundFingerprint()
{
    std::string fingerprint;
    for (const OutboundFile& file : Outbound->Layout().AllFiles()) {
        const auto status = StatusOf(file.Path);
        if (file.Type != OutboundFile::Kind::Attempt && status)
            fingerprint += Format("%s %llu %lld\n", file.Path, status->Size, static_cast<int64_t>(status->Modified));
    }
    return fingerprint;
}

// Puts the cursor back on a node after a redraw, or on the first when it is gone.
void ReturnTo(NetAddress turn)
{
    for (bool more = Outbound->FirstNode(); more; more = Outbound->NextNode()) {
        if (Outbound->Numbers() == turn)
            return;
    }
    Outbound->FirstNode();
}

void ReadOutbound(const std::function<void()>& amend)
{
    Log->Write("+Building the outbound queue");
    // Afresh, because the operator may have changed the directory or the system's zone.
    *Outbound = TOutbound(*Cfg);
    // Before the rebuild, so that a change made during it shows at the next look.
    BuiltFrom = OutboundFingerprint();
    Outbound->BuildQueue();
    // The default argument is an empty std::function, which throws when it is called.
    if (amend)
        amend();
    Log->Write("+%u queue record(s) in database", Outbound->NodeCount());
}

// A limit of 0 means no limit. With a MaxTry of 3, two attempts still allow a call and the third
// rules it out.
bool TriedOften(const NodeSummary& node, const EVENT& event)
{
    return event.MaxTry != 0 && node.Attempts >= event.MaxTry;
}

bool FailedOften(const NodeSummary& node, const EVENT& event)
{
    return event.MaxFailed != 0 && node.Failures >= event.MaxFailed;
}

// The limits are tested first, because IsCallable is false for them too and the reason would be
// lost. Of the rest, a node with mail that this event does not send is on temporary hold.
std::string_view StatusText(const NodeSummary& node, const EVENT& event)
{
    if (TriedOften(node, event))
        return "Undialable (Attempts)";
    if (FailedOften(node, event))
        return "Undialable (Failures)";
    if (IsCallable(node, event))
        return node.LastStatus;
    return node.Normal || node.Crash || node.Direct || node.Immediate ? "Temporary Hold" : "Hold";
}

std::string NodeLine(const TOutbound& node)
{
    const std::string flavours{node.Normal ? 'N' : ' ', node.Crash ? 'C' : ' ', node.Direct ? 'D' : ' ',
                               node.Hold ? 'H' : ' ', node.Immediate ? 'I' : ' '};
    const std::string line = Format("%-16.16s  %3d %3d   %s  %8lub    %s", node.Address, node.Attempts, node.Failures,
                                    flavours, node.Size, StatusText(node, *Events));
    // Cuts the line at the pane's right edge: the text starts at column 2, so Right - 2 + 1
    // characters fit.
    return line.substr(0, OutboundArea.Right - TextColumn + 1);
}

} // namespace

void BuildOutboundQueue(const std::function<void()>& amend)
{
    // First, so that a request made during the rebuild is not lost.
    RemoveFile(RescanRequest);
    ReadOutbound(amend);
}

void RebuildOutboundQueue(const std::function<void()>& amend)
{
    BuildOutboundQueue(amend);
    RefreshOutbound();
}

void RestartOutboundQueue()
{
    ReadOutbound([] { Outbound->FirstNode(); });
    RefreshOutbound();
}

void AnswerRescanRequest()
{
    // The rebuild removes the file, so the same request is not answered again. The pane is not
    // redrawn here.
    if (Exists(RescanRequest))
        BuildOutboundQueue();
}

void FollowOutbound()
{
    if (OutboundFingerprint() == BuiltFrom)
        return;
    // A copy, because the rebuild replaces Outbound and the redraw moves its cursor.
    const NetAddress turn = Outbound->Numbers();
    RebuildOutboundQueue();
    ReturnTo(turn);
}

void ShowAttempts()
{
    const NetAddress turn = Outbound->Numbers();
    RefreshOutbound();
    ReturnTo(turn);
}

void RefreshOutbound()
{
    if (Daemon)
        return;
    fill_(OutboundArea, ' ', Colour::LightGrey);
    if (Outbound->FirstNode()) {
        int row = OutboundArea.Top;
        prints(row, TextColumn, Colour::Yellow, "Node               Try/Con  Type       Size     Status");
        // The row is tested before NextNode is called, so a full pane leaves the cursor on the
        // last node shown and not on the one after it.
        do
            prints(++row, TextColumn, Colour::LightCyan, NodeLine(*Outbound));
        while (row < OutboundArea.Bottom && Outbound->NextNode());
    } else {
        prints(EmptyNoticeRow, TextColumn, Colour::Yellow, "                      Nothing in outbound area");
    }
    videoupdate();
}

bool IsCallable(const NodeSummary& node, const EVENT& event)
{
    if (TriedOften(node, event) || FailedOften(node, event))
        return false;
    return (node.Crash && event.SendCrash) || (node.Direct && event.SendDirect) || (node.Normal && event.SendNormal) ||
           (node.Immediate && event.SendImmediate);
}
