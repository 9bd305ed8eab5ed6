#pragma once

// Running the operator's command lines through the shell.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A command line with values put into it. The values never become part of the script: they travel beside
// it as positional parameters, so the shell cannot read one as code, whatever it holds.
struct ShellCommand {
    std::string Script;
    std::vector<std::string> Values;
    std::string Text; // as one would read it, for the log; never run
};

// Expands the macros of a command line in one pass. The line itself goes to the shell as typed; each value
// arrives as literal text, whether its macro stands inside or outside the operator's quotes.
//
//     RunExternal(CommandBuilder().FileName("%1", archive).Pattern("%2", directory, "*.pkt").Build(line));
class CommandBuilder {
public:
    CommandBuilder& Text(std::string_view macro, std::string_view value);
    CommandBuilder& Number(std::string_view macro, int64_t value);
    // A name that no program can take for an option.
    CommandBuilder& FileName(std::string_view macro, std::string_view name);
    // One word for each name.
    CommandBuilder& FileNames(std::string_view macro, const std::vector<std::string>& names);
    // A literal directory followed by a wildcard that the shell expands. The wildcard is code: pass a constant.
    CommandBuilder& Pattern(std::string_view macro, std::string_view directory, std::string_view wildcard);
    // Text that the shell reads as if the operator had typed it. Never pass anything from outside.
    CommandBuilder& Code(std::string_view macro, std::string_view code);
    // The macro vanishes, and leaves not even an empty word.
    CommandBuilder& Nothing(std::string_view macro);
    // Only the first occurrence of each macro is expanded.
    CommandBuilder& EachOnce();

    ShellCommand Build(std::string_view line) const;

private:
    struct Macro {
        std::string Name;
        std::vector<std::string> Words;
        std::string Wildcard;
        std::string Code;
    };

    std::vector<Macro> Macros;
    bool Once = false;
};

struct RunOptions {
    std::string Directory; // where the command runs; nothing runs if it cannot be entered
    int Input = -1;        // descriptors to use as its standard streams; -1 keeps ours
    int Output = -1;
    int Errors = -1;
    int Inherit = -1; // one more descriptor that stays open in the command, under its own number
};

// Runs a command and waits for it. Returns its exit status: 0 for success, and something else also when it
// could not be started or was killed. The screen is not saved or restored here.
int RunExternal(const ShellCommand& command, const RunOptions& options = {});
// For a line that holds nothing but what the operator typed.
int RunExternal(std::string_view line, const RunOptions& options = {});

inline int SpawnExternal(std::string_view line)
{
    return RunExternal(line);
}

// The memory that is set aside for an external command: none, since the host pages.
constexpr uint32_t AvailableMemory()
{
    return 0;
}
