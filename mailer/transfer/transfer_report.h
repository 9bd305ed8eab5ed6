#pragma once

// How every protocol tells the operator about a file: lines in the log, and the progress display.

#include "mailer/transfer/transfer_line.h"

// `verb` is "Sending" or "Receiving".
void LogStart(const TransferLine& line, std::string_view verb, std::string_view name, uint32_t size);
// `outcome` names the direction and the protocol, as in "Sent-Z/32".
void LogDone(const TransferLine& line, std::string_view outcome, std::string_view path, uint32_t size, uint32_t cps);
uint32_t CharactersPerSecond(uint32_t bytes, time_t started);

// Shows one file on the progress display, if there is one, for as long as it exists.
class ProgressDisplay {
public:
    ProgressDisplay(TProgress* hook, TransferDirection direction, std::string_view name, uint32_t size,
                    uint32_t block = 0);
    ~ProgressDisplay();
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    void Update(uint32_t position, size_t block);

private:
    bool Sending() const { return Hook->Direction == TransferDirection::Sending; }
    void Store(uint32_t position, size_t block);

    TProgress* Hook;
};
