#pragma once

#include "comm/com.h"
#include "records/support/hooks.h"
#include "records/support/log.h"

// What the creator of a protocol object lends it.
struct TransferLine {
    TCom* Com = nullptr;
    TLog* Logger = nullptr;        // may stay null
    TProgress* Progress = nullptr; // may stay null
    uint32_t Speed = 19200;        // bit/s, for the estimates and the efficiency in the log

    bool AbortSession() const { return Com && !Com->Carrier(); }
    // Nothing when no byte comes in time, or the carrier is lost.
    std::optional<uint8_t> TimedRead(int64_t hundredths) const { return Com->ReadByteUntil(TimerSet(hundredths)); }

    template <typename... Arguments>
    void Log(std::string_view format, const Arguments&... arguments) const
    {
        if (Logger)
            Logger->Write(format, arguments...);
    }
};
