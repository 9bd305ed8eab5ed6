#include "bbs/commands/command_table.h"

#include "bbs/internet/internet.h"
#include "bbs/session/bbs.h"
#include "bbs/session/useron.h"
#include "records/config/config.h"
#include "records/support/log.h"
#include "records/support/product.h"

namespace {

void Logoff(TBbs& bbs, std::string_view)
{
    if (const size_t tagged = bbs.Caller.FileTag.Count())
        bbs.Embedded.Printf(bbs.Language.Text(TextId::HaveTagged), tagged);
    bbs.LogoffFlag = bbs.Embedded.Ask(bbs.Language.Text(TextId::Disconnect), Answer::No, "why_hu") == Answer::Yes;
}

void ListOnlineUsers(TBbs& bbs, std::string_view)
{
    bbs.Embedded.BufferedPrintf(bbs.Language.Text(TextId::OnlineTitle), bbs.Cfg.SystemName);
    bbs.Embedded.BufferedPrintf(bbs.Language.Text(TextId::OnlineHeader));
    TUseron slot(bbs.Cfg.SystemDirectory());
    for (bool more = slot.First(); more; more = slot.Next()) {
        bbs.Embedded.BufferedPrintf(bbs.Language.Text(TextId::OnlineEntry), slot.Name, slot.Line, slot.Speed,
                                    slot.Status, slot.Location);
    }
    bbs.Embedded.Printf("\n");
}

void DisplayFile(TBbs& bbs, std::string_view name)
{
    bbs.Embedded.DisplayFile(name);
}

void RunDoor(TBbs& bbs, std::string_view command)
{
    bbs.Embedded.RunExternal(command);
}

void PressEnter(TBbs& bbs, std::string_view)
{
    bbs.Embedded.PressEnter();
}

void ShowVersion(TBbs& bbs, std::string_view)
{
    TEmbedded& terminal = bbs.Embedded;
    terminal.BufferedPrintf("\n\x16\x01\x0f%s %s\n", ProductName, ProductVersion);
    terminal.BufferedPrintf("\x16\x01\aA bulletin board and FidoNet mail system.\n\n");
    terminal.BufferedPrintf("Compiled on %s at %s with compiler version %s\n", __DATE__, __TIME__, __VERSION__);
    terminal.Printf("Computer: AT-class\n      OS: Linux (ELF)\n\n");
    terminal.DisplayFile("version");
}

void AppendMenu(TBbs& bbs, std::string_view name)
{
    // Far more than any screen holds. A menu that appends itself ends here.
    constexpr size_t MaxItems = 1000;
    if (bbs.Menu.Entries().Elements() > MaxItems || !bbs.Menu.Load(name, MenuLoad::Insert))
        bbs.Log.Write("!Can't append menu %s", name);
}

template <void (TInternet::*Service)(std::string_view, uint16_t), uint16_t Port>
void CallHost(TBbs& bbs, std::string_view host)
{
    (TInternet(bbs.Context()).*Service)(host, Port);
}

void Chat(TBbs& bbs, std::string_view host)
{
    TInternet(bbs.Context()).IRC(host, {}, IrcPort);
}

constexpr CommandRow Rows[] = {
    {MenuCommand::DisplayOnly, "Display only", Activity::Unchanged},
    {MenuCommand::Logoff, "Logoff", Activity::Logoff, Logoff},
    {MenuCommand::OnlineUsers, "Online users", Activity::Unchanged, ListOnlineUsers},
    {MenuCommand::DisplayFile, "Display file (anywhere)", Activity::Unchanged, DisplayFile},
    {MenuCommand::RunExternal, "Run external program", Activity::Door, RunDoor},
    {MenuCommand::PressEnter, "Press Enter to Continue", Activity::Unchanged, PressEnter},
    {MenuCommand::Version, "Version information", Activity::Unchanged, ShowVersion},
    {MenuCommand::Telnet, "Telnet client", Activity::Telnet, CallHost<&TInternet::Telnet, TelnetPort>},
    {MenuCommand::Finger, "Finger", Activity::Finger, CallHost<&TInternet::Finger, FingerPort>},
    {MenuCommand::Ftp, "FTP client", Activity::Ftp, CallHost<&TInternet::FTP, FtpPort>},
    {MenuCommand::Irc, "IRC client", Activity::Irc, Chat},
    {MenuCommand::AppendMenu, "Append menu", Activity::Unchanged, AppendMenu},
};

} // namespace

constinit const CommandGroup MiscCommands{"Miscellaneous", Rows};
