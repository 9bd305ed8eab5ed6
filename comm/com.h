#pragma once

#include "records/support/clock.h"

#include <initializer_list>
#include <optional>
#include <string>

// The byte channel through which a session talks to the other end, whatever lies between them. No operation
// reports an error: a broken connection shows as lost carrier.
//
// The buffers and all waiting are here. A kind of channel supplies Carrier, Receive, Transmit and PrepareToSleep.
class TCom {
public:
    static constexpr size_t RxCapacity = 2048;
    static constexpr size_t TxCapacity = 512;

    TCom() = default;
    virtual ~TCom() = default;
    TCom(const TCom&) = delete;
    TCom& operator=(const TCom&) = delete;

    // Whether the other end is still there.
    virtual bool Carrier() = 0;

    // Never waits, and touches the device only when the receive buffer is empty.
    virtual bool BytesReady();
    // Sleeps until bytes are ready (true), or until there is no carrier or the deadline has passed (false).
    bool WaitForBytes(Deadline deadline);
    // The next byte, if WaitForBytes finds one.
    std::optional<uint8_t> ReadByteUntil(Deadline deadline);
    // These two wait for as long as the carrier lasts, and then give 0.
    virtual uint8_t ReadByte();
    virtual size_t ReadBytes(std::span<char> destination);
    // For parsing in place: what is in the receive buffer, and taking the first `count` bytes of that.
    std::string_view PeekBytes() const { return std::string_view(RxBuffer).substr(RxPosition); }
    void SkipBytes(size_t count) { RxPosition += count; }
    size_t RxBytes() const { return RxBuffer.size() - RxPosition; }
    virtual void ClearInbound();

    // Buffered bytes go out when the send buffer fills, and at UnbufferBytes. When a flush cannot empty the
    // buffer, what no longer fits is dropped.
    virtual void BufferByte(uint8_t byte);
    virtual void BufferBytes(std::string_view bytes);
    virtual void UnbufferBytes();
    size_t TxBytes() const { return TxBuffer.size(); }
    virtual void ClearOutbound();
    // These go out at once, ahead of what is still buffered.
    virtual void SendByte(uint8_t byte);
    virtual void SendBytes(std::string_view bytes);

    // The caller's status line, which only the local console has.
    virtual void SetName(std::string_view /*name*/) {}
    virtual void SetCity(std::string_view /*city*/) {}
    virtual void SetLevel(std::string_view /*level*/) {}
    virtual void SetTimeLeft(uint32_t /*seconds*/) {}
    virtual void SetTime(time_t /*now*/) {}

    // The open device or socket, or -1. To hand it to another program, use LentLine.
    virtual int Descriptor() const { return -1; }

    // One sleep on several things, for loops that then look at each of them. It ends when a channel has bytes
    // or hangs up, when `keyboard` is readable, on a signal, at the deadline, and sometimes for no reason.
    // Null channels and those that hung up earlier are left out, and no carrier is needed: an idle modem has none.
    static void SleepOn(std::initializer_list<TCom*> channels, Deadline deadline, int keyboard = -1);

    // While it is set, nothing is read from the device or written to it.
    bool Abort = false;

protected:
    // Sleep until this descriptor (if not -1) has something to read, but no longer than this.
    struct Wakeup {
        int Descriptor;
        Deadline Latest;
    };

    // Makes one attempt, without waiting, to get new bytes and pass them to QueueInput.
    virtual void Receive() = 0;
    // Writes all the bytes, or loses the carrier.
    virtual void Transmit(std::string_view bytes) = 0;
    virtual Wakeup PrepareToSleep(Deadline deadline) = 0;

    // Appends to the receive buffer, or drops all of `bytes` when they do not fit.
    void QueueInput(std::string_view bytes);
    // For a channel that keeps what it could not send.
    std::string_view BufferedBytes() const { return TxBuffer; }
    void DropBufferedBytes(size_t count) { TxBuffer.erase(0, count); }

private:
    std::string RxBuffer;
    size_t RxPosition = 0;
    std::string TxBuffer;
};
