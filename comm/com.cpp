/*
 * Holds the receive and send buffers of a channel and does its waiting. Reads go through
 * WaitForBytes and BytesReady to Receive, whose bytes come back by QueueInput; a read position
 * marks how much of the buffer is used up. Buffered output gathers until it reaches the capacity
 * or is flushed, and then leaves through SendBytes and Transmit.
 */
#include "comm/com.h"

#include <algorithm>
#include <vector>

bool TCom::BytesReady()
{
    if (RxBytes() == 0 && !Abort)
        Receive();
    return RxBytes() != 0;
}

bool TCom::WaitForBytes(Deadline deadline)
{
    // Asking for bytes first lets input that is already here win over a lost carrier or a passed
    // deadline.
    while (!BytesReady()) {
        if (Abort || !Carrier() || TimeUp(deadline))
            return false;
        SleepOn({this}, deadline);
    }
    return true;
}

void TCom::SleepOn(std::initializer_list<TCom*> channels, Deadline deadline, int keyboard)
{
    std::vector<pollfd> watched{{keyboard, POLLIN, 0}};
    for (TCom* channel : channels) {
        if (!channel || channel->Abort)
            continue;
        // Polling cannot see bytes that are already buffered, so a sleep now could overlook them.
        if (channel->RxBytes() != 0)
            return;
        const Wakeup wakeup = channel->PrepareToSleep(deadline);
        watched.push_back({wakeup.Descriptor, POLLIN, 0});
        deadline = std::min(deadline, wakeup.Latest);
    }
    PollUntil(watched, deadline);

    // Reading is what makes a channel notice its hang-up, which would otherwise wake every later sleep.
    for (TCom* channel : channels) {
        if (channel)
            channel->BytesReady();
    }
}

std::optional<uint8_t> TCom::ReadByteUntil(Deadline deadline)
{
    if (RxBytes() == 0 && !WaitForBytes(deadline))
        return std::nullopt;
    return static_cast<uint8_t>(RxBuffer[RxPosition++]);
}

uint8_t TCom::ReadByte()
{
    return ReadByteUntil(Never).value_or(0);
}

size_t TCom::ReadBytes(std::span<char> destination)
{
    if (!WaitForBytes(Never))
        return 0;
    // Takes what is there rather than filling the span: with 10 bytes buffered and room for 4, 6
    // stay.
    const size_t count = PeekBytes().copy(destination.data(), destination.size());
    SkipBytes(count);
    return count;
}

void TCom::ClearInbound()
{
    RxPosition = RxBuffer.size();
}

void TCom::QueueInput(std::string_view bytes)
{
    // Dropping the used part first makes only unread bytes count: with 48 unread, 2000 more just
    // fit into 2048. Earlier views from PeekBytes become invalid.
    RxBuffer.erase(0, RxPosition);
    RxPosition = 0;
    if (RxBuffer.size() + bytes.size() <= RxCapacity)
        RxBuffer += bytes;
}

void TCom::BufferByte(uint8_t byte)
{
    if (TxBuffer.size() >= TxCapacity)
        return;
    TxBuffer += static_cast<char>(byte);
    if (TxBuffer.size() >= TxCapacity)
        UnbufferBytes();
}

void TCom::BufferBytes(std::string_view bytes)
{
    // From an empty buffer, 700 bytes send 512 and leave 188. If a flush leaves the buffer full,
    // the loop ends instead of spinning.
    while (!bytes.empty() && TxBuffer.size() < TxCapacity) {
        const std::string_view fitting = bytes.substr(0, TxCapacity - TxBuffer.size());
        TxBuffer += fitting;
        bytes.remove_prefix(fitting.size());
        if (TxBuffer.size() >= TxCapacity)
            UnbufferBytes();
    }
}

void TCom::UnbufferBytes()
{
    SendBytes(TxBuffer);
    TxBuffer.clear();
}

void TCom::ClearOutbound()
{
    TxBuffer.clear();
}

void TCom::SendByte(uint8_t byte)
{
    const char character = static_cast<char>(byte);
    SendBytes({&character, 1});
}

void TCom::SendBytes(std::string_view bytes)
{
    if (!bytes.empty() && !Abort)
        Transmit(bytes);
}
