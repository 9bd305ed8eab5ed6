/*
 * Passes each message to the log and queues a timed copy, which goes on to the pane at once or,
 * while ShowLines is cleared, at a later call of ShowKeptLines.
 */
#include "panes/log_pane.h"

#include "panes/layout.h"
#include "records/support/clock.h"
#include "records/support/text.h"

namespace {

constexpr int ShownLength = 46;

} // namespace

TPMLog::TPMLog(bool daemon)
{
    if (!daemon)
        Window.emplace(LogArea, Colour::White, ShownLength, Pane::Start::AtBottom);
    ShowLines = true;
}

void TPMLog::ShowKeptLines()
{
    if (!Window || !ShowLines)
        return;
    for (const std::string& line : Kept)
        Window->AddLine(line);
    Kept.clear();
}

void TPMLog::WriteMessage(std::string_view message)
{
    TLog::WriteMessage(ReplaceControls(message, ' '));
    if (!Window)
        return;
    const std::tm now = LocalTime();
    // The first character goes before the time: "+Done" at five past nine becomes "+ 09:05 Done".
    Kept.push_back(Format("%c %02d:%02d %s", MessageText.front(), now.tm_hour, now.tm_min, MessageText.substr(1)));
    // No more than the pane shows.
    if (Kept.size() > static_cast<size_t>(LogArea.Height()))
        Kept.pop_front();
    ShowKeptLines();
}
