#pragma once

#include "records/support/log.h"
#include "window/pane.h"

#include <deque>

// The log of a line, shown also in the console's LOG pane while ShowLines is set. While it is cleared, as
// when a local caller has the screen, the pane keeps the newest lines for later.
class TPMLog : public TLog {
public:
    // A daemon has no console, and writes only the file.
    explicit TPMLog(bool daemon);

    // Once ShowLines is set again: the pane catches up with what was written meanwhile.
    void ShowKeptLines();

protected:
    void WriteMessage(std::string_view message) override;

private:
    std::optional<Pane> Window;
    std::deque<std::string> Kept;
};
