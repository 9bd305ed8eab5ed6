#pragma once

// What sessions, transfers and mail passes report while they work. The operations here do nothing; the
// console's panes derive from these classes. A reporter fills in the members and then calls the operation.

#include "records/support/format.h"

// The two status lines, numbered 0 and 1.
class TStatus {
public:
    virtual ~TStatus() = default;

    virtual void Clear() {}

    template <typename... Arguments>
    void SetLine(unsigned line, std::string_view format, const Arguments&... arguments)
    {
        ShowLine(line, Format(format, arguments...));
    }

protected:
    virtual void ShowLine(unsigned /*line*/, std::string_view /*text*/) {}
};

enum class TransferDirection { None, Receiving, Sending };

// The progress of one file transfer.
class TProgress {
public:
    virtual ~TProgress() = default;

    virtual void Begin() {}
    virtual void End() {}
    virtual void Update() {}

    TransferDirection Direction = TransferDirection::None;
    uint32_t RecvBlock = 0, SendBlock = 0; // size of the last block
    std::string RecvName, SendName;
    uint32_t RecvSize = 0, SendSize = 0;
    uint32_t RecvPos = 0, SendPos = 0; // includes what a resumed transfer already had
};

// What is known about the remote system of a mail session.
class TMailerStatus {
public:
    static constexpr uint16_t NotReported = 65535;

    virtual ~TMailerStatus() = default;

    virtual void Update() {}

    std::string RemoteSystem, RemoteSysop, RemoteLocation, RemoteProgram;
    std::string RemoteAddress;
    std::string RemoteAkas; // its other addresses, each followed by a blank

    // What the remote says it holds for us.
    uint16_t RemoteMail = NotReported, RemoteFiles = NotReported;
    uint32_t RemoteMailBytes = 0, RemoteFileBytes = 0;

    // What our outbound holds for the remote.
    uint16_t QueuedMail = 0, QueuedFiles = 0;
    uint32_t QueuedMailBytes = 0, QueuedFileBytes = 0;

    uint32_t Speed = 57600;
};

// The terminal that a console draws on. A door, which talks to whoever sits at it, borrows it meanwhile;
// without a console there is nothing to lend.
class TConsoleTerminal {
public:
    virtual ~TConsoleTerminal() = default;

    virtual void Lend() {}
    virtual void Reclaim() {}
};
