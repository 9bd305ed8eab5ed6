#include "console/start_up.h"

#include "console/globals.h"
#include "console/screen.h"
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

// An address as the operator typed it, with the zone and the net of our own where it has none.
std::string CompleteAddress(std::string_view text)
{
    TAddress address;
    address.Parse(text);
    if (address.Zone == 0)
        address.Zone = Cfg->Addresses.Main().Zone;
    if (address.Net == 0)
        address.Net = Cfg->Addresses.Main().Net;
    return address.Text(address.Domain);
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
    // What is no address is a number to dial.
    if (command.Poll)
        PollNode =
            command.Poll->find_first_of(":/") == std::string::npos ? *command.Poll : CompleteAddress(*command.Poll);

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
