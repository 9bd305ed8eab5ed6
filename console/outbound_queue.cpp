#include "console/outbound_queue.h"

#include "console/globals.h"
#include "panes/layout.h"

namespace {

constexpr std::string_view RescanRequest = "rescan.now";
constexpr int TextColumn = 2, EmptyNoticeRow = 17;

void ReadOutbound(const std::function<void()>& amend)
{
    Log->Write("+Building the outbound queue");
    // Afresh, because the operator may have changed the directory or the system's zone.
    *Outbound = TOutbound(*Cfg);
    Outbound->BuildQueue();
    if (amend)
        amend();
    Log->Write("+%u queue record(s) in database", Outbound->NodeCount());
}

std::string_view StatusText(const NodeSummary& node, const EVENT& event)
{
    if (event.MaxTry != 0 && node.Attempts >= event.MaxTry)
        return "Undialable (Attempts)";
    if (event.MaxFailed != 0 && node.Failures >= event.MaxFailed)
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
    if (Exists(RescanRequest))
        BuildOutboundQueue();
}

void RefreshOutbound()
{
    if (Daemon)
        return;
    fill_(OutboundArea, ' ', Colour::LightGrey);
    if (Outbound->FirstNode()) {
        int row = OutboundArea.Top;
        prints(row, TextColumn, Colour::Yellow, "Node               Try/Con  Type       Size     Status");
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
    return (node.Crash && event.SendCrash) || (node.Direct && event.SendDirect) || (node.Normal && event.SendNormal) ||
           (node.Immediate && event.SendImmediate);
}
