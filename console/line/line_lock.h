#pragma once

#include "records/support/file.h"

#include <sys/types.h>

#include <string_view>

// Keeps a line's device to one process: two programs on one line spoil both calls. The claim is a lock on
// DEVICE.lck in the system directory, which names the process that holds it. DEVICE is the name of the file
// behind the device's links, so that every name of one device leads to one claim. It lasts as long as this
// object, and no longer than its process, however that ends.
class LineLock {
public:
    // False while another process holds the device. One that has no name, or whose claim cannot be written
    // down in `directory`, is not kept from anyone.
    [[nodiscard]] bool Claim(std::string_view device, std::string_view directory);
    ~LineLock();

    // The process that holds the device that could not be claimed, or 0 when it gives no number.
    pid_t Holder() const;

private:
    File Record;
    bool Held = false;
};
