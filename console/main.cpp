// vandrel: serves one line, or runs one mail pass, one local session or one poll and ends.

#include "console/line/main_loop.h"
#include "console/line/sessions.h"
#include "console/line/stop_request.h"
#include "console/mail_pass.h"
#include "console/screen.h"
#include "console/start_up.h"
#include "console/typed_address.h"
#include "mailer/modem/modem.h"
#include "records/support/signals.h"

#include <cstdlib>
#include <vector>

namespace {

// False when something was set aside or could not be written, which cron and systemd are to learn of.
bool RunBatch(const CommandLine& command)
{
    const uint32_t errors = Log->ErrorCount();
    if (command.Nodelist)
        BuildNodelistIndex();
    const bool passed = command.Steps == MailSteps::None ||
                        MailProcessorThread(command.Steps | MailSteps::BuiltInOnly | MailSteps::NoRefresh);
    return passed && Log->ErrorCount() == errors;
}

// False for a batch pass that left something undone, and for a poll that did not become a mail session.
bool Run(const CommandLine& command)
{
    if (command.IsBatch())
        return RunBatch(command);
    if (command.Local) {
        if (StartTerminal())
            LocalThread();
    } else if (command.Poll) {
        return PollOnce(IsNodeAddress(*command.Poll) ? CompleteAddress(*command.Poll).String : *command.Poll);
    } else {
        ServeLine();
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    IgnoreWriteSignals();
    CatchStopSignals();
    const CommandLine command = ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
    if (!StartUp(command))
        return EXIT_FAILURE;
    const bool done = Run(command);
    ShutDown();
    return done ? EXIT_SUCCESS : EXIT_FAILURE;
}
