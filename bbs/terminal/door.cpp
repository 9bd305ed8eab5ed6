/*
 * Runs an external program in the middle of a call and tells it about the caller. RunExternal
 * first has ExpandDoorCommand replace the macros of the command line, which also prepares the
 * contents of a drop file if a macro asks for one. That file is written before anything is shown,
 * and the program is not started if the writing fails. The console and the line are then lent out
 * while the program runs, with the log suspended, and taken back before the caller sees anything
 * more.
 */
#include "bbs/terminal/door.h"

#include "bbs/terminal/embedded.h"
#include "comm/lent_line.h"
#include "records/config/config.h"
#include "records/support/hooks.h"
#include "records/support/log.h"
#include "records/users/user_base.h"

#include <cstdlib>

namespace {

// One value on each line, and none that could add a line.
std::string DropLines(FormatArguments values)
{
    std::string text;
    for (const FormatArgument& value : values)
        text += WithoutControls(VFormat("%s", {value})) + '\n';
    return text;
}

struct SplitName {
    // NextWord cuts the first word off `name`, and Rest takes what remains: "John van Dyke" gives
    // "John" and "van Dyke". This relies on First being declared before Rest, since members are
    // initialized in that order. Both are views into the text that was passed in.
    explicit SplitName(std::string_view name) : First(NextWord(name, " ")), Rest(TrimLeft(name, " ")) {}
    std::string_view First, Rest;
};

std::string DoorSys(const TEmbedded& call)
{
    const TConfig& cfg = call.Cfg;
    const TUser& user = call.Caller;
    const std::tm last = LocalTime(user.LastCall);
    const std::string lastCall = Format("%02d/%02d/%04d", last.tm_mon + 1, last.tm_mday, last.tm_year + 1900);

    return DropLines({cfg.ModemPort, cfg.BaudRate, "8", call.Line, cfg.BaudRate, "Y", "Y", "Y", "Y"}) +
           DropLines({user.Name, user.City, user.Phone, "", "", user.Level, user.Calls, lastCall}) +
           DropLines({call.SecondsLeft(), call.TimeRemain(), call.HasCursor() ? "GR" : "NG", TEmbedded::PageLength}) +
           DropLines({"Y", "", "", "01/01/99", "1", "N"}) +
           DropLines({user.UploadFiles, user.DownloadFiles, user.TodayDownloadFiles, "2000"});
}

std::string DorInfo(const TEmbedded& call)
{
    const TConfig& cfg = call.Cfg;
    const SplitName sysop(cfg.SysopName), user(call.Caller.Name);

    // A name of a single word leaves Rest empty, which still gets its line, so the values below do
    // not move up.
    return DropLines({cfg.SystemName, sysop.First, sysop.Rest}) +
           DropLines({cfg.ModemPort, Format("%u BAUD,N,8,1", cfg.BaudRate), call.Line}) +
           DropLines({user.First, user.Rest, call.Caller.City, call.HasCursor() ? "1" : "0", call.Caller.Level}) +
           DropLines({call.TimeRemain(), "-1"});
}

struct DropKind {
    char Letter;
    std::string_view Name; // a format with the line number
    std::string (*Contents)(const TEmbedded&);
};

constexpr DropKind DropKinds[] = {
    {'D', "door.sys", DoorSys},
    {'F', "door%u.sys", DoorSys},
    {'I', "dorinfo1.def", DorInfo},
    {'J', "dorinfo%u.def", DorInfo},
};

std::optional<DropFile> MakeDropFile(char letter, const TEmbedded& call)
{
    const auto kind = std::ranges::find(DropKinds, letter, &DropKind::Letter);
    if (kind == std::end(DropKinds))
        return std::nullopt;
    // A name without %u leaves the line number unused and is the same on every line.
    return DropFile{call.Cfg.InSystemDirectory(Format(kind->Name, call.Line)), kind->Contents(call)};
}

// The next '%' or '*' with the character behind it, and the letter behind "*D". Empty when there is none.
std::string_view TakeMacro(std::string_view& rest)
{
    // Without a further '%' or '*' this removes all of `rest`, and the empty macro ends the
    // caller's loop.
    rest.remove_prefix(std::min(rest.find_first_of("%*"), rest.size()));
    const std::string_view macro = rest.substr(0, StartsWithNoCase(rest, "*D") ? 3 : 2);
    rest.remove_prefix(macro.size());
    return macro;
}

// The macros that stand for the system's own text, by their two characters.
std::optional<std::string> SystemMacro(std::string_view macro, const TEmbedded& call)
{
    const std::string_view device = call.Cfg.ModemPort;
    // "COM2" leaves "2" and gives port 2. The std::min keeps substr from throwing when the name
    // has fewer than three characters.
    const int64_t port = LeadingNumber(device.substr(std::min<size_t>(device.size(), 3))); // as in "COM2"
    const std::pair<std::string_view, std::string> values[] = {
        {"%%", "%"},
        {"**", "*"},
        {"%*", "%*"}, // no macros, but their second character must not begin one
        {"*%", "*%"},
        {"%U", "_"},
        {"%K", Format("%02x", call.Line)},
        {"%k *N", Format("%u", call.Line)},
        {"%L", Format("-p%d -b%u", port, call.Cfg.BaudRate)},
        {"%P %p *P", Format("%d", port)},
        {"%T", Format("%lu", call.SecondsLeft())},
        {"%t *T", Format("%lu", call.TimeRemain())},
        {"%W %b *B", Format("%lu", call.Cfg.BaudRate)},
    };
    for (const auto& [names, value] : values) {
        // A whole word has to match, and case counts: %T is seconds and %t is minutes. The macros
        // with a '*' arrive here already in capitals.
        if (std::ranges::count(SplitWords(names), macro) != 0)
            return value;
    }
    return std::nullopt;
}

// Lent for as long as it lives.
class LentConsole {
public:
    explicit LentConsole(TConsoleTerminal* console) : Console(console)
    {
        if (Console)
            Console->Lend();
    }
    ~LentConsole()
    {
        if (Console)
            Console->Reclaim();
    }
    LentConsole(const LentConsole&) = delete;
    LentConsole& operator=(const LentConsole&) = delete;

private:
    TConsoleTerminal* Console;
};

// A door has the console for its standard streams, and reaches a remote caller by opening the device itself.
// Both are put back in order afterwards.
void RunDoor(const ShellCommand& command, TCom& channel, TConsoleTerminal* console)
{
    // The destructors run in reverse order, so the line comes back before the console, also when
    // an exception ends the run.
    const LentConsole lent(console);
    const LentLine line(channel);
    // This is the free function that takes a ShellCommand, not the method of TEmbedded with the
    // same name.
    RunExternal(command);
}

} // namespace

DoorCommand ExpandDoorCommand(std::string_view line, const TEmbedded& call)
{
    DoorCommand door;
    CommandBuilder builder;
    // Given as text, not as code, because the caller chose these words. The loop below passes over
    // both macros, as SystemMacro has no value for them.
    builder.Text("%Z", strupr(call.Caller.Name)).Text("%c", call.Caller.City);

    std::string_view rest = line;
    // The loop only tells the builder what each macro stands for; Build then makes the command
    // from the untouched line. The builder gets the macro as it was typed, so "*n" is looked up as
    // "*N" but registered as "*n".
    for (std::string_view typed; !(typed = TakeMacro(rest)).empty();) {
        const std::string macro = typed.starts_with('*') ? strupr(typed) : std::string(typed);
        const char* shell = std::getenv("COMSPEC");
        if (macro.starts_with("*D") && macro.size() == 3) {
            // There is room for one drop file: with "*DD *DI" only dorinfo1.def is written.
            if (auto drop = MakeDropFile(typed.back(), call))
                door.Drop = std::move(drop);
            // Registered as nothing even when the letter is unknown, so that the macro does not
            // reach the program.
            builder.Nothing(typed);
        } else if (macro == "*C") {
            shell ? builder.Text(typed, shell) : builder.Nothing(typed);
        } else if (const auto value = SystemMacro(macro, call)) {
            builder.Code(typed, *value);
        }
    }
    door.Command = builder.Build(line);
    return door;
}

bool TEmbedded::RunExternal(std::string_view command)
{
    if (command.empty() || AbortSession())
        return false;

    const DoorCommand door = ExpandDoorCommand(command, *this);
    if (door.Drop) {
        Log.Write(":Creating %s", door.Drop->Path);
        // The door would take the previous caller's file for this one's.
        if (!ReplaceFile(door.Drop->Path, door.Drop->Contents, PublicFile)) {
            Log.Write("!Can't write %s", door.Drop->Path);
            return false;
        }
    }

    DisplayFile("leaving");
    // Buffered output has to leave before the program gets the line, or it would come out only
    // after the program's own.
    UnbufferBytes();
    Log.Write(":Running: %s", door.Command.Text);
    Log.Suspend();
    RunDoor(door.Command, RemoteCom, Console);
    Log.Resume();
    Log.Write(":Returned from door");
    DisplayFile("return");
    // True says that the program was started, not that it succeeded.
    return true;
}
