#include "records/support/log.h"

#include "records/support/clock.h"
#include "records/support/text.h"

#include <unistd.h>

namespace {

constexpr size_t MaxMessageLength = 511;

} // namespace

bool TLog::Open(std::string_view name)
{
    LogName = name;
    return LogStream.Open(LogName, OpenMode::Append, PublicFile);
}

void TLog::Suspend()
{
    LogStream.Close();
}

void TLog::Resume()
{
    if (!LogStream)
        LogStream.Open(LogName, OpenMode::Append, PublicFile);
}

void TLog::WriteBlank()
{
    std::ignore = LogStream.Write("\n");
}

void TLog::WriteMessage(std::string_view message)
{
    // Messages quote what strangers sent, which must not forge a line or drive the operator's terminal.
    MessageText = ReplaceControls(message.empty() ? " " : message.substr(0, MaxMessageLength), '?');

    const std::tm now = LocalTime();
    LogLine = Format("%c %02d %3s %02d:%02d:%02d %s %s", MessageText.front(), now.tm_mday, MonthNames[now.tm_mon],
                     now.tm_hour, now.tm_min, now.tm_sec, "VAND", MessageText.substr(1));
    // A log that cannot be written is no reason to stop the mail. But an error must reach somebody, and where no
    // screen shows the lines, standard error goes to whoever started the program: the operator, or cron.
    if (LogStream.Write(LogLine + "\n") || !LogStream || ShowLines || MessageText.front() != '!')
        return;
    const std::string line = LogLine + "\n";
    std::ignore = write(STDERR_FILENO, line.data(), line.size());
}
