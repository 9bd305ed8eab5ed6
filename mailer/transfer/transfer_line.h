#pragma once

#include "comm/com.h"
#include "records/support/hooks.h"
#include "records/support/log.h"

// What the creator of a protocol object lends it, and the ways in which all protocols use that.
struct TransferLine {
    TCom* Com = nullptr;
    TLog* Logger = nullptr;        // may stay null
    TProgress* Progress = nullptr; // may stay null
    uint32_t Speed = 19200;        // bit/s, for the estimates and the efficiency in the log

    bool AbortSession() const { return Com && !Com->Carrier(); }

    // Nothing when no byte comes in time, or the carrier is lost.
    std::optional<uint8_t> TimedRead(int64_t hundredths) const
    {
        return Com->ReadByteUntil(Com->RxBytes() != 0 ? Never : TimerSet(hundredths));
    }
    // Throws input away until the line has been quiet for so long, or plainly will not be.
    void Drain(int64_t hundredths) const;

    // Sends a block in one write, behind whatever the session has buffered. Without a carrier it sends nothing:
    // a modem would take the bytes for commands.
    void SendNow(std::string_view bytes) const;
    // Makes an X-, Y- or ZModem program at the other end stop.
    void SendCancel() const;

    template <typename... Arguments>
    void Log(std::string_view format, const Arguments&... arguments) const
    {
        if (Logger)
            Logger->Write(format, arguments...);
    }
};
