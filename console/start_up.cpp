/*
 * Brings the console up in a fixed order and takes it down again. The configuration is loaded
 * first, because each later step reads `Cfg`, and the events and the outbound are built from it
 * before the screen is drawn and the log opened.
 */
#include "console/start_up.h"

#include "console/globals.h"
#include "console/screen.h"
#include "console/widgets/look.h"
#include "msgbase/storage/base_files.h"
#include "records/support/product.h"

#include <unistd.h>

#include <cstdio>
#include <optional>

namespace {

constexpr std::string_view DefaultLogName = "vand%u.log";

void LoadConfiguration(const CommandLine& command)
{
    Cfg = std::make_unique<TConfig>();
    Cfg->TaskNumber = command.Line;
    if (!Cfg->Load(command.ConfigFile, command.ChannelFile))
        Cfg->Default();
    // Applied after loading, so that the command line wins over the file and the defaults. An
    // empty device or a speed of 0 leaves the configured one.
    if (!command.Device.empty())
        Cfg->ModemPort = command.Device;
    if (command.Speed != 0)
        Cfg->BaudRate = command.Speed;
}

void OpenLog()
{
    Log = std::make_unique<TPMLog>(Daemon);
    Log->ShowLines = !Daemon;
    Log->Open(Format(Cfg->LogFile.empty() ? DefaultLogName : Cfg->LogFile.View(), Cfg->TaskNumber));
    Log->Write("+Begin, v%s (Linux)", ProductVersion);
    Log->Write("+Message-base sharing is enabled");
    WorkFileNotice = [](std::string_view text) { Log->Write("!%s", text); };
}

// Before the console and the log, which belong to the process that holds the line.
bool ClaimLine()
{
    const std::string_view device = Cfg->ModemPort.View();
    if (LineClaim.emplace().Claim(device, Cfg->SystemDirectory()))
        return true;
    std::fputs(Format("vandrel: %s\n", LineClaim->Refusal(device)).c_str(), stderr);
    return false;
}

} // namespace

bool StartUp(const CommandLine& command)
{
    Daemon = command.Daemon;
    LoadConfiguration(command);
    // The log is not open yet, so a failure is kept here and reported once it is.
    const bool entered = chdir(Cfg->SystemDirectory().c_str()) == 0;
    if (command.OpensLine() && !ClaimLine())
        return false;

    Events = std::make_unique<TEvents>(*Cfg);
    Events->Load();
    Outbound = std::make_unique<TOutbound>(*Cfg);

    DisplayScreen();
    OpenLog();
    if (!entered)
        Log->Write("!Unable to enter %s", Cfg->SystemDirectory());
    return true;
}

// Needs a `StartUp` that returned true, as `Log` is used without a check.
void ShutDown()
{
    Log->Write(":End");
    Log->WriteBlank();
    Log.reset();
    Cfg.reset();
    Events.reset();
    Outbound.reset();
    LineClaim.reset();
    ClearScreen();
}
