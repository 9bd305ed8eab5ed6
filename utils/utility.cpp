/*
 * Gives the maintenance programs their command-line parsing, their output and their way into the
 * system directory. A program builds a Report first, reads its words through OptionLine, calls
 * EnterSystem if it needs the configuration, and ends with Help or Finish. Failures on the way are
 * only remembered, and Finish turns them into the exit status.
 */
#include "utils/utility.h"

#include "records/config/config.h"
#include "records/support/clock.h"
#include "records/support/path.h"
#include "records/support/product.h"
#include "records/support/signals.h"
#include "records/support/text.h"

#include <unistd.h>

#include <cstdio>

namespace {

constexpr size_t ProgressInterval = 10;

// An absolute path begins like an option, and must not start a pack or an import.
bool IsOption(std::string_view word)
{
    // /P is an option as long as nothing of that name exists in the root, while /bbs/config.dat
    // has a second slash and so is a file name.
    if (word.starts_with('/'))
        return word.find('/', 1) == std::string_view::npos && !Exists(word);
    return word.starts_with('-');
}

} // namespace

OptionLine::OptionLine(const Words& words)
{
    for (const std::string_view word : words) {
        // -PK becomes the letter P with the value K, a view into the word, which must therefore
        // outlive the options. A lone - is dropped.
        if (IsOption(word) && word.size() > 1)
            Options.push_back({ToUpper(word[1]), word.substr(2)});
        else if (!IsOption(word) && ConfigFile.empty())
            ConfigFile = word;
    }
}

bool OptionLine::Option::FollowedBy(char letter) const
{
    return !Value.empty() && ToUpper(Value.front()) == letter;
}

Report::Report(const UtilityTexts& texts) : Texts(texts)
{
    IgnoreWriteSignals();
    const std::string_view end = Texts.LineEnd;
    Print("%s%s; %s v%s - %s maintenance utility%s", end, Texts.Name, ProductName, ProductVersion, Texts.Subject, end);
    Print("%s  For the %s bulletin board and mail system%s%s", std::string(Texts.Name.size(), ' '), ProductName, end,
          end);
}

void Report::Step(std::string_view title)
{
    Worked = true;
    Put(title);
}

void Report::AreaLine(std::string_view key, std::string_view description, size_t width) const
{
    std::string column(description);
    column.resize(width, ' ');
    Print(" +-- %-15.15s %s ", key, column);
}

void Report::Progress(size_t done, size_t total) const
{
    if (done % ProgressInterval != 0)
        return;
    const std::string counter = Format("%6lu / %6lu", done, total);
    // One backspace for each character puts the cursor back at the start of the counter.
    Put(counter + std::string(counter.size(), '\b'));
}

int Report::Help() const
{
    const std::string_view end = Texts.LineEnd;
    Print(" * Command-line parameters:%s%s", end, end);
    for (const std::string_view line : Texts.Options)
        Print("        %s%s", line, end);
    Print("%s * Please refer to the documentation for a more complete command summary%s%s", end, end, end);
    return EXIT_SUCCESS;
}

int Report::Finish() const
{
    const std::string_view outcome = Failed ? "Ended with errors" : Worked ? "Done" : "Nothing to do";
    Print(" * %s%s%s", outcome, Texts.LineEnd, Texts.LineEnd);
    return Failed ? EXIT_FAILURE : EXIT_SUCCESS;
}

void Report::Put(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void Report::Complain(std::string_view kind, std::string_view text)
{
    // The text may hold the name of a file that a stranger sent.
    std::fputs(Format(" ! %s: %s\n", kind, ReplaceControls(text, '?')).c_str(), stderr);
}

bool EnterSystem(TConfig& config, std::string_view configFile, Report& report)
{
    if (!config.Load(configFile)) {
        if (!configFile.empty() || Exists(config.ConfigFile))
            return report.Fail("Cannot read the configuration file %s", config.ConfigFile);
        config.Default();
    }
    const std::string directory = config.SystemDirectory();
    // Relative paths change their meaning here, so a caller must resolve those of its starting
    // directory before, as RunVfile does.
    return chdir(directory.c_str()) == 0 || report.Fail("Cannot enter the system directory %s", directory);
}

bool IsOlderThan(int64_t days, time_t time)
{
    // Both times are cut to whole days first, so the hour does not count: with a limit of 1, late
    // yesterday gives 1 and is not older, the day before gives 2 and is.
    return days < Now() / SecondsPerDay - time / SecondsPerDay;
}
