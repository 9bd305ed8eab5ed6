#pragma once

// What the maintenance programs have in common.

#include "records/support/clock.h"
#include "records/support/format.h"

#include <ctime>

class TConfig;

using Words = std::vector<std::string_view>;

// Options begin with '-' or '/', and the first other word names the configuration file.
struct OptionLine {
    struct Option {
        char Letter; // in upper case
        std::string_view Value;

        bool FollowedBy(char letter) const;
    };

    explicit OptionLine(const Words& words);

    std::vector<Option> Options;
    std::string_view ConfigFile;
};

struct UtilityTexts {
    std::string_view Name, Subject;
    std::string_view LineEnd;
    std::vector<std::string_view> Options; // the lines of the help
};

// One run of a program: progress goes to standard output, errors go to standard error and decide the exit status.
class Report {
public:
    // Prints the banner.
    explicit Report(const UtilityTexts& texts);

    void Print(std::string_view format, const auto&... arguments) const { Put(Format(format, arguments...)); }
    // Begins a step of the work.
    void Step(std::string_view title);
    // Begins an area's line, with `width` columns for the description.
    void AreaLine(std::string_view key, std::string_view description, size_t width) const;
    // Shows a counter, at every tenth item, that the next output overwrites.
    void Progress(size_t done, size_t total) const;

    // For what the operator should know of although the work goes on.
    void Warn(std::string_view format, const auto&... arguments) const
    {
        Complain("Warning", Format(format, arguments...));
    }
    // Always false, so that a step can end with it.
    bool Fail(std::string_view format, const auto&... arguments)
    {
        Complain("Error", Format(format, arguments...));
        Failed = true;
        return false;
    }

    // These end the run and give its exit status.
    int Help() const;
    int Finish() const;

private:
    static void Put(std::string_view text);
    static void Complain(std::string_view kind, std::string_view text);

    const UtilityTexts& Texts;
    bool Worked = false, Failed = false;
};

// Loads the configuration and moves into its system directory, from which all relative paths are meant. Only a
// config.dat that was not asked for and is not there gives the defaults.
[[nodiscard]] bool EnterSystem(TConfig& config, std::string_view configFile, Report& report);

// Whether more than `days` midnights, in universal time, lie between then and now.
bool IsOlderThan(int64_t days, time_t time);
