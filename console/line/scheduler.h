#pragma once

#include "console/line/line.h"

#include <set>

// Turns the line's events into actions: it runs what an event asks for at its start, and calls the nodes of the
// outbound queue in turn while one allows it. Whose turn it is, is the queue's own node cursor.
class Scheduler {
public:
    explicit Scheduler(TLine& line) : Line(line) {}

    // One step, for when EventsT has passed and the line is idle.
    void EventsTimer();

    Deadline EventsT = TimerSet(OneSecond / 2);

private:
    void StartEvent();
    void PlaceCall();
    void CallCursorNode();

    TLine& Line;
    // The queued nodes that were found not to be called, and said so.
    std::set<NetAddress> Uncallable;
};
