#include "console/line/scheduler.h"

#include "console/globals.h"
#include "console/outbound_queue.h"
#include "console/run_command.h"
#include "console/typed_address.h"
#include "panes/status_pane.h"

namespace {

constexpr int64_t StepInterval = 10 * OneSecond;

std::string FlagsOf(const EVENT& event)
{
    const bool sends = event.SendNormal || event.SendCrash || event.SendDirect || event.SendImmediate;
    const std::pair<bool, std::string> marks[] = {
        {!event.MailOnly, " B"},      {!sends, " R"},           {event.Forced, " F"},
        {event.SendCrash, " C"},      {event.SendDirect, " D"}, {event.SendImmediate, " I"},
        {!event.AllowRequests, " N"}, {event.Dynamic, " Y"},    {event.ForcedPoll, " P=" + event.ReservedFor.Str()},
    };
    std::string flags;
    for (const auto& [shown, mark] : marks) {
        if (shown)
            flags += mark;
    }
    return flags;
}

// The next event stays loaded while none is running, and its switches then govern what follows a call.
void ShowNextEvent()
{
    Events->TimeToNext();
    if (Events->NextNumber == 0 || !Events->Read(Events->NextNumber) || Daemon)
        return;
    TPMStatus pane;
    pane.SetLine(0, "Event %d starts in %d minute(s)", Events->NextNumber, Events->MinutesToNext);
    pane.SetLine(1, "Flags for next event:%s", FlagsOf(*Events));
}

void RunProcessingCommands(const EVENT& event)
{
    if (event.StartImport && event.StartExport && Cfg->SinglePass) {
        RunCommand(Cfg->SinglePassCommand);
        RunCommand(Cfg->PackCommand);
        return;
    }
    if (event.StartImport && (event.ImportNormal || event.ImportKnown || event.ImportProtected))
        RunCommand(Cfg->ImportCommand);
    if (event.StartExport) {
        if (Cfg->SeparateNetMail)
            RunCommand(Cfg->PackCommand);
        RunCommand(Cfg->ExportCommand);
        RunCommand(Cfg->PackCommand);
    }
}

// In memory only, so the poll lasts until the next rebuild.
void QueueForcedPoll(const EVENT& event)
{
    Outbound->New();
    static_cast<NetAddress&>(*Outbound) = CompleteAddress(event.ReservedFor);
    Outbound->Poll = true;
    Outbound->Crash = event.SendCrash;
    Outbound->Direct = event.SendDirect;
    Outbound->Normal = event.SendNormal;
    Outbound->Immediate = event.SendImmediate;
    Outbound->Add();
}

// Moves the queue's cursor on to the next node that passes `test`, or else to the last.
bool SeekNode(bool fromFirst, const auto& test)
{
    for (bool more = fromFirst ? Outbound->FirstNode() : Outbound->NextNode(); more; more = Outbound->NextNode()) {
        if (test())
            return true;
    }
    return false;
}

bool CursorIsCallable()
{
    return IsCallable(*Outbound, *Events);
}

bool IsQueued(NetAddress address)
{
    for (const OUTNODE& node : Outbound->Nodes()) {
        if (node.Numbers() == address)
            return true;
    }
    return false;
}

} // namespace

void Scheduler::EventsTimer()
{
    ShowNextEvent();
    if (Events->SetCurrent()) {
        if (Events->Started)
            StartEvent();
        if (Line.CallDelay == 0)
            Line.StartCallDelay();
        if (TimeUp(Line.CallDelay))
            PlaceCall();
    }
    AnswerRescanRequest();
    EventsT = TimerSet(StepInterval);
}

void Scheduler::StartEvent()
{
    const EVENT& event = *Events;
    Log->Write(event.Title.empty() ? ":Starting Event %d" : ":Starting Event %d - %s", Events->Number, event.Title);
    if (!event.Command.empty()) {
        Log->Write("#Executing %s", event.Command);
        RunCommand(event.Command);
    }
    RunProcessingCommands(event);
    Uncallable.clear();

    RebuildOutboundQueue([&] {
        if (event.ForcedPoll && !event.ReservedFor.empty())
            QueueForcedPoll(event);
        else
            Outbound->FirstNode();
    });
    Line.StartCallDelay();
    if (!Events->SaveStart())
        Log->Write("!Unable to save the event file");
}

void Scheduler::PlaceCall()
{
    // Another line may have delivered the mail in the meantime, or queued some.
    FollowOutbound();
    const bool reserved = !Events->ReservedFor.empty();
    const NetAddress only = CompleteAddress(Events->ReservedFor);
    if (!(reserved ? SeekNode(true, [&] { return Outbound->Numbers() == only; }) : Outbound->CurrentNode()))
        return;
    if (CursorIsCallable())
        CallCursorNode();
    if (!reserved && !SeekNode(false, CursorIsCallable))
        SeekNode(true, CursorIsCallable);
}

// A node that is not to be called (no number, down or held) is passed over as one that did not answer. Said at
// every turn, that would fill the log, so it is said once while the node stays queued, and again when an event
// starts.
void Scheduler::CallCursorNode()
{
    std::erase_if(Uncallable, [](NetAddress node) { return !IsQueued(node); });
    const std::string_view notice = NotDialledNotice(Line.Dial(Outbound->Address));
    if (!notice.empty() && Uncallable.insert(Outbound->Numbers()).second)
        Log->Write(notice, Outbound->Address);
}
