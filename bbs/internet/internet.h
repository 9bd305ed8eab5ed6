#pragma once

#include "bbs/context.h"

#include <string>

class THostLink;

constexpr uint16_t FtpPort = 21, TelnetPort = 23, FingerPort = 79, IrcPort = 6667;

// The Internet services, for which the board calls a host and stands between it and the caller. Each asks for the
// host unless it is given one, calls it on the service's own port, and returns when the host or the caller has gone.
class TInternet : private BbsContext {
public:
    explicit TInternet(const BbsContext& context) : BbsContext(context) {}

    void Telnet(std::string_view host, uint16_t port);
    void Finger(std::string_view host, uint16_t port);
    void FTP(std::string_view host, uint16_t port);
    // The nickname is asked for too.
    void IRC(std::string_view host, std::string_view nickname, uint16_t port);

private:
    std::string AskHost(std::string_view given);
    bool Connect(THostLink& link, std::string_view host, uint16_t port);
};
