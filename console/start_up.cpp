#include "console/start_up.h"

#include "console/globals.h"
#include "console/screen.h"
#include "console/widgets/look.h"
#include "records/support/product.h"

#include <unistd.h>

namespace {

constexpr std::string_view DefaultLogName = "vand%u.log";

void LoadConfiguration(const CommandLine& command)
{
    Cfg = std::make_unique<TConfig>();
    Cfg->TaskNumber = command.Line;
    if (!Cfg->Load(command.ConfigFile, command.ChannelFile))
        Cfg->Default();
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
}

} // namespace

void StartUp(const CommandLine& command)
{
    Daemon = command.Daemon;
    LoadConfiguration(command);
    const bool entered = chdir(Cfg->SystemDirectory().c_str()) == 0;

    Events = std::make_unique<TEvents>(*Cfg);
    Events->Load();
    Outbound = std::make_unique<TOutbound>(*Cfg);

    DisplayScreen();
    OpenLog();
    if (!entered)
        Log->Write("!Unable to enter %s", Cfg->SystemDirectory());
}

void ShutDown()
{
    Log->Write(":End");
    Log->WriteBlank();
    Log.reset();
    Cfg.reset();
    Events.reset();
    Outbound.reset();
    ClearScreen();
}
