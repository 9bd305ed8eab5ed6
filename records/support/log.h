#pragma once

#include "records/support/file.h"
#include "records/support/format.h"

// The log file of a line. The first character of every message is its mark:
//
//     +  a result      :  a detail      !  an error             *  a session or mail event
//     #  work begun    >  a trace       |  a record not stored     (blank) statistics
//
// Each line goes to the end of the file in one write, so several lines may share a log.
class TLog {
public:
    virtual ~TLog() = default;

    virtual bool Open(std::string_view name);
    // Between these two the file is closed, and messages are dropped.
    virtual void Suspend();
    virtual void Resume();

    template <typename... Arguments>
    void Write(std::string_view format, const Arguments&... arguments)
    {
        const std::string message = Format(format, arguments...);
        Errors += message.starts_with('!') || message.starts_with('|');
        WriteMessage(message);
    }
    virtual void WriteBlank();

    // The lines marked as errors, or as records not stored, so far, whether or not they reached the file.
    uint32_t ErrorCount() const { return Errors; }

    // Whether a subclass that has a screen shows the messages there.
    bool ShowLines = false;

protected:
    // Sets MessageText and LogLine, and appends the line to the file.
    virtual void WriteMessage(std::string_view message);

    std::string MessageText;
    std::string LogLine;

private:
    File LogStream;
    std::string LogName;
    uint32_t Errors = 0;
};
