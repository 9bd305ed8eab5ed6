#pragma once

// The line's view of the whole outbound: the queue from which the scheduler calls, and the pane that shows it.

#include <functional>

struct EVENT;
struct NodeSummary;

// Reads the outbound anew, which also answers a request that another program left as rescan.now. `amend` may
// add to the queue before it is counted for the log.
void BuildOutboundQueue(const std::function<void()>& amend = {});
// The same, and then the pane is drawn.
void RebuildOutboundQueue(const std::function<void()>& amend = {});
// At the start and after a session: the turns begin again with the first node, and rescan.now is left alone.
void RestartOutboundQueue();
void AnswerRescanRequest();
// Rebuilds the queue when the tree has changed since the last rebuild, as when another line or program has sent
// mail or queued some. The turn stays with the node that had it, while that has mail.
void FollowOutbound();
// Redraws the pane after a call has been counted. The turn stays where it was.
void ShowAttempts();

// Draws the pane, unless this is a daemon. The queue's cursor stays on the last node shown.
void RefreshOutbound();

// Whether the node has mail of a flavour that the event sends, and has not yet been tried or failed as often as
// the event allows. No event sends hold mail.
bool IsCallable(const NodeSummary& node, const EVENT& event);
