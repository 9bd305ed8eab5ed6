#pragma once

#include "records/support/file.h"

#include <sys/types.h>

#include <string>
#include <string_view>

// Keeps a line to one process: two programs on one line spoil both calls. A claim is a lock on NAME.lck in the
// system directory, which names the process that holds it. The line is claimed by the file name of its device
// as configured, for as long as this object lives, and no longer than its process, however that ends. Where
// that name is a link, the device behind it is claimed too, so that every name of one device leads to one claim;
// that claim follows the link, because what lies behind it can change from call to call: a TCP line puts a fresh
// pty there after each, and the number of the old one goes to whichever line asks next. A claim that is let go
// takes its file along; one that a killed process left is taken over by the next.
class LineLock {
public:
    // False while another process holds the line or the device now behind it, and when a claim cannot be made at
    // all: unclaimed, two programs could serve one line. Called again, it keeps what it holds and moves the claim
    // of the device to where the link now leads.
    [[nodiscard]] bool Claim(std::string_view device, std::string_view directory);
    // Lets the device behind the line go while the line stays claimed: the line is about to close it, and
    // another line may then be given it.
    void ReleaseDevice();

    // Why `device` could not be claimed: "DEVICE is in use by process N", or what kept the claim from being made.
    std::string Refusal(std::string_view device) const;

private:
    // One lock file.
    class Lock {
    public:
        ~Lock();
        // Keeps the claim when it already has this path. An empty path gives up what it holds.
        [[nodiscard]] bool Take(const std::string& path);
        void Release();
        pid_t Holder() const;
        const std::string& Failure() const { return Problem; }

    private:
        bool TakeOpenFile();

        std::string Path;
        File Record;
        bool Held = false;
        std::string Problem; // why the claim could not be made, when nobody else holds it
    };

    Lock Line, Device;
    const Lock* Refused = nullptr;
};
