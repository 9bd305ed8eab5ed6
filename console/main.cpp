// vandrel: serves one line, or runs one mail pass and ends.

#include "console/mail_pass.h"
#include "console/start_up.h"
#include "records/support/signals.h"

#include <vector>

namespace {

void RunBatch(const CommandLine& command)
{
    if (command.Steps != MailSteps::None)
        MailProcessorThread(command.Steps | MailSteps::BuiltInOnly | MailSteps::NoRefresh);
}

} // namespace

int main(int argc, char** argv)
{
    IgnoreWriteSignals();
    const CommandLine command = ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
    StartUp(command);
    if (command.IsBatch())
        RunBatch(command);
    ShutDown();
    return 0;
}
