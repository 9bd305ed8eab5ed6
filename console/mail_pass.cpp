/*
 * Carries out a mail pass inside the call that asks for it. TICs go first, with a processor of
 * their own; MailPass then takes the requested steps in a fixed order through one mail processor,
 * or hands a step to the configured command. After a pass with packing the outbound queue is built
 * anew. The result joins the processor's bad count with the errors logged meanwhile. Compiling the
 * nodelist is a separate entry that shares only the configuration, the log and the daemon switch.
 */
#include "console/mail_pass.h"

#include "console/globals.h"
#include "console/line/stop_request.h"
#include "console/outbound_queue.h"
#include "console/run_command.h"
#include "mailproc/mail_processor.h"
#include "mailproc/nodelist/compiler.h"
#include "mailproc/tic/tic_processor.h"
#include "panes/status_pane.h"

namespace {

constexpr std::pair<MailSteps, FixedString<64> CONFIG::*> Inbounds[] = {
    {MailSteps::ImportNormal, &CONFIG::NormalInbound},
    {MailSteps::ImportKnown, &CONFIG::KnownInbound},
    {MailSteps::ImportProtected, &CONFIG::ProtectedInbound},
};

// The inbound directories that the steps ask for, each of them once.
std::vector<std::string> InboundsOf(MailSteps steps)
{
    std::vector<std::string> directories;
    for (const auto& [step, field] : Inbounds) {
        const std::string directory = (*Cfg.*field).Str();
        // Compared as text: when the normal and known settings name one directory and the
        // protected setting another, a full import yields two entries, and the shared one is gone
        // through once.
        if (HasAny(steps, step) && std::ranges::find(directories, directory) == directories.end())
            directories.push_back(directory);
    }
    return directories;
}

std::unique_ptr<TPMList> OpenList()
{
    return Daemon ? nullptr : std::make_unique<TPMList>(Cfg->ProcessLog);
}

void ProcessTics()
{
    const auto list = OpenList();
    PassDisplay(list.get()).ClearList();
    TTicProcessor processor(*Cfg, *Log, list.get());
    Log->Write("+Processing inbound TICs");
    // Searches all three inbounds, whichever import steps the pass itself has.
    for (const std::string& directory : InboundsOf(MailSteps::Import)) {
        processor.Inbound = directory;
        processor.Import();
    }
}

// The steps of the mail processor, with its panes unless this is a daemon.
class MailPass {
public:
    explicit MailPass(MailSteps steps) :
        Steps(steps), List(OpenList()), Processor(*Cfg, *Log, List.get(), Daemon ? nullptr : &StatusLines)
    {
        Processor.Interrupted = StopRequested;
    }

    // Whether all echomail went where it belongs.
    bool Run()
    {
        if (Asks(MailSteps::Import))
            Import();
        // What a pass that could not write its state files sends may go again.
        if (Processor.Halted)
            return false;
        if (Asks(MailSteps::ImportBad))
            Processor.ImportBad();
        if (Asks(MailSteps::News))
            RunGateway(&TMailProcessor::News);
        if (Asks(MailSteps::InternetMail))
            RunGateway(&TMailProcessor::Mail);
        // With SeparateNetMail, netmail is packed before echomail is exported, so Export | Pack
        // runs as pack, export, pack.
        if (Asks(MailSteps::Export) && Asks(MailSteps::Pack) && Cfg->SeparateNetMail)
            Pack();
        if (Asks(MailSteps::Export) && !RanInstead(Cfg->ExportCommand))
            Processor.Export();
        if (Asks(MailSteps::Pack))
            Pack();
        return Processor.BadCount == 0;
    }

private:
    bool Asks(MailSteps step) const { return HasAny(Steps, step); }

    // True tells that the command was run, not how it ended; the caller then leaves out the
    // built-in step.
    bool RanInstead(std::string_view command) const
    {
        if (command.empty() || Asks(MailSteps::BuiltInOnly))
            return false;
        RunCommand(command);
        return true;
    }

    void Import()
    {
        if (RanInstead(Cfg->ImportCommand))
            return;
        for (const std::string& directory : InboundsOf(Steps)) {
            Processor.Inbound = directory;
            // The condition does the work, and the loop ends as soon as either call returns false.
            while (Processor.IsArcmail() && Processor.UnpackArcmail()) {
            }
            Processor.Import();
        }
        if (Processor.PacketCount == 0)
            return Log->Write("+No ECHOmail processed at this time");
        // MessageCount takes in the netmail, so 12 messages of which 5 are netmail are logged as 5
        // NETmail, 7 ECHOmail.
        Log->Write("+%d packet(s): %lu NETmail, %lu ECHOmail, %lu Dupes, %lu Bad", Processor.PacketCount,
                   Processor.NetMailCount, Processor.MessageCount - Processor.NetMailCount, Processor.DupeCount,
                   Processor.BadCount);
    }

    void RunGateway(void (TMailProcessor::*gateway)())
    {
        (Processor.*gateway)();
        Log->Write("+%lu message(s): %lu Sent, %lu Received", Processor.SentCount + Processor.MessageCount,
                   Processor.SentCount, Processor.MessageCount);
    }

    void Pack()
    {
        if (RanInstead(Cfg->PackCommand))
            return;
        Processor.ExportNetMail();
        Processor.Pack(Cfg->InSystemDirectory("route.cfg"));
    }

    MailSteps Steps;
    std::unique_ptr<TPMList> List;
    TPMStatus StatusLines;
    // Declared last because it is given pointers to List and StatusLines: members are built in
    // this order and destroyed in reverse, so both outlive it.
    TMailProcessor Processor;
};

} // namespace

bool MailProcessorThread(MailSteps steps)
{
    // Taken before the first step, so that an error logged by the TICs or the queue build makes
    // the result false as well.
    const uint32_t errors = Log->ErrorCount();
    if (HasAny(steps, MailSteps::Tic))
        ProcessTics();
    const bool filed = MailPass(steps).Run();
    if (HasAny(steps, MailSteps::Pack))
        BuildOutboundQueue();
    if (!HasAny(steps, MailSteps::NoRefresh)) {
        Log->WriteBlank();
        RefreshOutbound();
    }
    return filed && Log->ErrorCount() == errors;
}

void BuildNodelistIndex()
{
    TPMStatus status;
    CompileNodelist(*Cfg, *Log, Daemon ? nullptr : &status);
}
