#pragma once

#include "tests/support/fixtures.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// The far end of a pseudo-terminal, whose device the link "line" in the working directory names.
class Pty {
public:
    static constexpr std::string_view Link = "line";

    Pty() { Plug(); }
    ~Pty() { HangUp(); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // A new device in place of the old one.
    void Plug()
    {
        HangUp();
        Far = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_TRUE(Far >= 0 && unlockpt(Far) == 0 && symlink(ptsname(Far), Link.data()) == 0);
    }

    void HangUp()
    {
        if (Far >= 0)
            close(Far);
        Far = -1;
        RemoveFile(Link);
    }

    void Send(std::string_view bytes) const { EXPECT_EQ(write(Far, bytes.data(), bytes.size()), std::ssize(bytes)); }

    // All that the near end has written since the last time.
    std::string Take() const
    {
        std::string bytes;
        char block[4096];
        for (pollfd ready{Far, POLLIN, 0}; poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN);) {
            const ssize_t count = read(Far, block, sizeof block);
            if (count <= 0)
                break;
            bytes.append(block, static_cast<size_t>(count));
        }
        return bytes;
    }

    int Far = -1;
};
