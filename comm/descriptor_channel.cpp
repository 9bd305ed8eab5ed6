/*
 * Moves bytes through a descriptor that may not be ready, and records a dead connection in `Lost`.
 * Once that is set, neither reading nor writing touches the descriptor until Adopt installs
 * another. Writing alternates WriteSome with WaitUntilWritable until all is out or the line is
 * lost.
 */
#include "comm/descriptor_channel.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr int64_t SecondThoughts = OneSecond / 2;

bool IsPassing(int error)
{
    return error == EAGAIN || error == EINTR || error == ENOBUFS;
}

} // namespace

DescriptorChannel::~DescriptorChannel()
{
    CloseHandle();
}

void DescriptorChannel::Adopt(int descriptor)
{
    CloseHandle();
    Handle = descriptor;
    Lost = false;
    TCom::ClearOutbound();
}

void DescriptorChannel::CloseHandle()
{
    if (Handle >= 0)
        close(Handle);
    Handle = -1;
    TCom::ClearInbound();
}

void DescriptorChannel::Receive()
{
    if (!Usable())
        return;
    // BytesReady calls this with an empty buffer, so a full read still fits into QueueInput, which
    // would drop it otherwise.
    char bytes[RxCapacity];
    const ssize_t count = read(Handle, bytes, sizeof bytes);
    if (count > 0)
        QueueInput({bytes, static_cast<size_t>(count)});
    else if (count == 0 || !IsPassing(errno))
        Lost = true;
}

void DescriptorChannel::Transmit(std::string_view bytes)
{
    TransmitUntilLost(bytes);
}

size_t DescriptorChannel::TransmitUntilLost(std::string_view bytes)
{
    size_t sent = 0;
    Deadline stalled = TimerSet(StallLimit);
    while (sent < bytes.size() && Usable()) {
        const ssize_t count = WriteSome(bytes.substr(sent));
        if (count > 0) {
            sent += static_cast<size_t>(count);
            // Progress restarts the limit, so a slow receiver is not taken for a stalled one.
            stalled = TimerSet(StallLimit);
        } else if ((count < 0 && !IsPassing(errno)) || !WaitUntilWritable(stalled)) {
            Lost = true;
        }
    }
    return sent;
}

bool DescriptorChannel::WaitUntilWritable(Deadline deadline)
{
    pollfd room{Handle, POLLOUT, 0};
    while (!TimeUp(deadline)) {
        // Waiting in half-second slices lets Abort and WorthWaiting be noticed long before the
        // deadline.
        if (PollUntil({&room, 1}, std::min(deadline, TimerSet(SecondThoughts))))
            return (room.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
        if (Abort || !WorthWaiting())
            break;
    }
    return false;
}

TCom::Wakeup DescriptorChannel::PrepareToSleep(Deadline deadline)
{
    // A poll skips a descriptor of -1, so a lost line does not end each sleep at once.
    return {Usable() ? Handle : -1, deadline};
}
