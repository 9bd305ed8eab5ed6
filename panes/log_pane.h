#pragma once

#include "records/support/log.h"
#include "window/pane.h"

// The log of a line, shown also in the console's LOG pane while ShowLines is set.
class TPMLog : public TLog {
public:
    // A daemon has no console, and writes only the file.
    explicit TPMLog(bool daemon);

protected:
    void WriteMessage(std::string_view message) override;

private:
    std::optional<Pane> Window;
};
