/*
 * Turns an operator's command line with macros into a shell script and runs it. CommandBuilder
 * collects the macros; Build puts quoted positional parameters in their place and gathers the
 * values separately, so the shell expands a value instead of parsing it, while Code and Wildcard
 * enter the script as they stand. QuoteTracker follows the quotes in the rest of the line, so that
 * Build can close and reopen them around a parameter. RunExternal hands the script and values to
 * sh as separate arguments and waits for it to end.
 */
#include "records/support/command.h"

#include "records/support/format.h"
#include "records/support/path.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// Outside the 0 to 255 of an exit status, so it cannot be mistaken for one.
constexpr int NotRun = -1;

std::string NotAnOption(std::string_view name)
{
    // A file called -x becomes ./-x, which names the same file but is not read as an option.
    return Format("%s%s", name.starts_with('-') ? "./" : "", name);
}

// Follows the shell's quoting along a command line. Being wrong about an odd line could split a value
// into words, but never run it.
class QuoteTracker {
public:
    // Takes the next token off `rest`.
    std::string_view Take(std::string_view& rest)
    {
        // A backslash takes the next character with it, so an escaped quote closes nothing. Within
        // single quotes both pairs are plain text.
        const bool pair = Open.back() != '\'' && (rest.starts_with('\\') || rest.starts_with("$("));
        const std::string_view token = rest.substr(0, pair ? 2 : 1);
        rest.remove_prefix(token.size());

        if (token.size() == 1 && token.front() == Open.back())
            Open.pop_back();
        else if (token == "$(" || (token == "(" && Quote().empty()))
            Open += ')';
        else if ((token == "`" && Quote() != "'") || ((token == "'" || token == "\"") && Quote().empty()))
            Open += token;
        return token;
    }

    // The quote that is open here, if any.
    std::string_view Quote() const { return Open.back() == '\'' ? "'" : Open.back() == '"' ? "\"" : ""; }

private:
    // The NUL at the bottom keeps back() valid with nothing open. It is never popped, since Build
    // cuts the line at its first NUL.
    std::string Open{'\0'}; // the closing characters still to come, innermost last
};

} // namespace

CommandBuilder& CommandBuilder::Text(std::string_view macro, std::string_view value)
{
    Macros.push_back({std::string(macro), {std::string(value)}, ""});
    return *this;
}

CommandBuilder& CommandBuilder::Number(std::string_view macro, int64_t value)
{
    return Text(macro, std::to_string(value));
}

CommandBuilder& CommandBuilder::FileName(std::string_view macro, std::string_view name)
{
    return Text(macro, NotAnOption(name));
}

CommandBuilder& CommandBuilder::FileNames(std::string_view macro, const std::vector<std::string>& names)
{
    Nothing(macro);
    for (const std::string& name : names)
        Macros.back().Words.push_back(NotAnOption(name));
    return *this;
}

CommandBuilder& CommandBuilder::Pattern(std::string_view macro, std::string_view directory, std::string_view wildcard)
{
    FileName(macro, JoinPath(directory.empty() ? "." : directory, ""));
    Macros.back().Wildcard = wildcard;
    return *this;
}

CommandBuilder& CommandBuilder::Code(std::string_view macro, std::string_view code)
{
    Nothing(macro);
    Macros.back().Code = code;
    return *this;
}

CommandBuilder& CommandBuilder::Nothing(std::string_view macro)
{
    Macros.push_back({std::string(macro), {}, ""});
    return *this;
}

CommandBuilder& CommandBuilder::EachOnce()
{
    Once = true;
    return *this;
}

ShellCommand CommandBuilder::Build(std::string_view line) const
{
    ShellCommand command;
    QuoteTracker quotes;
    // A copy, as EachOnce erases from it while the builder itself stays fit for another Build.
    std::vector<Macro> macros = Macros;
    line = line.substr(0, line.find('\0'));
    while (!line.empty()) {
        // The first macro added that fits wins, so where one name begins another, the longer has
        // to be added first.
        const auto macro = std::ranges::find_if(macros, [&](const Macro& m) { return line.starts_with(m.Name); });
        if (macro == macros.end()) {
            const std::string_view token = quotes.Take(line);
            command.Script += token;
            command.Text += token;
            continue;
        }

        command.Script += macro->Code;
        command.Text += macro->Code;

        // The operator's quote is closed around the parameters, and opened again behind them.
        command.Script += quotes.Quote();
        std::string_view separator;
        for (const std::string& word : macro->Words) {
            command.Values.push_back(word);
            // For a file `a b` the line "%f" becomes """${1}""", which the shell joins into one
            // word. The braces matter from the tenth value on, as $10 would mean $1 and a 0. The
            // wildcard stays outside the quotes so that the shell expands it.
            command.Script += Format("%s\"${%u}\"%s", separator, command.Values.size(), macro->Wildcard);
            command.Text += Format("%s%s%s", separator, word, macro->Wildcard);
            separator = " ";
        }
        command.Script += quotes.Quote();

        line.remove_prefix(macro->Name.size());
        // A later use of the same name is then copied as plain text.
        if (Once)
            macros.erase(macro);
    }
    return command;
}

int RunExternal(const ShellCommand& command, const RunOptions& options)
{
    // The second "sh" fills $0, so the first value is $1. The "--" lets a script begin with a
    // hyphen.
    std::vector<const char*> arguments{"sh", "-c", "--", command.Script.c_str(), "sh"};
    for (const std::string& value : command.Values)
        arguments.push_back(value.c_str());
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.Directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.Directory.c_str());
    // A negative descriptor is left alone. Inherit is duplicated onto itself, which in a spawn
    // clears its close-on-exec flag.
    for (const auto& [ours, theirs] : {std::pair(options.Input, STDIN_FILENO),
                                       {options.Output, STDOUT_FILENO},
                                       {options.Errors, STDERR_FILENO},
                                       {options.Inherit, options.Inherit}}) {
        if (ours >= 0)
            posix_spawn_file_actions_adddup2(&actions, ours, theirs);
    }

    // Our programs ignore these two so as to see a failed write; other programs expect to be ended by them.
    sigset_t restored;
    sigemptyset(&restored);
    sigaddset(&restored, SIGPIPE);
    sigaddset(&restored, SIGXFSZ);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigdefault(&attributes, &restored);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    const int error =
        posix_spawn(&child, "/bin/sh", &actions, &attributes, const_cast<char**>(arguments.data()), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return NotRun;

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        // A caught signal only interrupts the wait; giving up then would leave the child unreaped.
        if (errno != EINTR)
            return NotRun;
    }
    // A shell ended by a signal has no exit status, and gives the same result as one that did not
    // start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : NotRun;
}

int RunExternal(std::string_view line, const RunOptions& options)
{
    return RunExternal(CommandBuilder().Build(line), options);
}
