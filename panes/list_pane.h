#pragma once

#include "records/support/file.h"
#include "window/pane.h"

// The scrolling list in which a mail pass shows a line for each item, over the OUTBOUND / REMOTE pane.
// It can keep a transcript, process.log, which gets each line in its final form only.
class TPMList {
public:
    // `processLog` is the setting CONFIG::ProcessLog.
    explicit TPMList(bool processLog);
    ~TPMList();

    void Add(std::string_view text);
    // Rewrites the newest line.
    void Update(std::string_view text);
    void Clear();

private:
    void Keep(std::string_view text);
    void WritePending();
    void WriteTranscript(std::string_view line);

    Pane Window;
    File Transcript;
    std::optional<std::string> Pending;
};
