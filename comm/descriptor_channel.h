#pragma once

#include "comm/com.h"

#include <sys/types.h>

// What the serial and the TCP channel share: a descriptor that never blocks, and that is given up as lost at
// the end of its stream, on an error, or when the other end takes nothing for a minute.
class DescriptorChannel : public TCom {
public:
    static constexpr int64_t StallLimit = 60 * OneSecond;

    ~DescriptorChannel() override;

    int Descriptor() const override { return Handle; }

protected:
    void Receive() override;
    void Transmit(std::string_view bytes) override;
    Wakeup PrepareToSleep(Deadline deadline) override;

    // One attempt, with the result and errno of write.
    virtual ssize_t WriteSome(std::string_view bytes) = 0;
    // Asked now and then during a wait for the other end.
    virtual bool WorthWaiting() { return true; }

    bool Usable() const { return Handle >= 0 && !Lost; }
    // Transmit, telling how many bytes went out before the descriptor was lost.
    size_t TransmitUntilLost(std::string_view bytes);
    [[nodiscard]] bool WaitUntilWritable(Deadline deadline);
    // Closes the present descriptor, and starts afresh with the new one.
    void Adopt(int descriptor);
    void CloseHandle();

    int Handle = -1;
    bool Lost = false;
};
