#pragma once

#include "comm/tcpip.h"

class TEmbedded;

// A TCP connection that is made for a caller. None of its waits outlasts the call.
class THostLink : public TTcpip {
public:
    static constexpr int64_t SilenceLimit = 60 * OneSecond;

    explicit THostLink(TEmbedded& terminal);

    // Whether the caller is still there, and the host is too or has left bytes to be read.
    bool IsLive();
    // Sleeps until the host or the caller has sent something, or for a moment.
    void WaitForEither();
    // What has arrived, if anything has.
    std::string TakeBytes();
    // Hands all that the host sends to `take`, until the host closes. False when it ends otherwise: `take` returns
    // false, the host stays silent for too long, or the call is over.
    bool ReceiveAll(const std::function<bool(std::string_view)>& take);

private:
    TEmbedded& Terminal;
};
