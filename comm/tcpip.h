#pragma once

#include "comm/descriptor_channel.h"

#include <functional>

// The channel over a TCP connection, made by calling a server or by waiting for one client. Bytes pass
// unchanged. Addresses are IPv4, as numbers with the first octet in the most significant byte.
class TTcpip : public DescriptorChannel {
public:
    static constexpr int64_t ConnectLimit = 30 * OneSecond;

    ~TTcpip() override;

    // After a failure there is no carrier.
    bool ConnectServer(std::string_view host, uint16_t port);
    // Takes over a connected socket or, without one, listens on the port of every local address.
    bool Initialize(uint16_t port, int socket = 0);
    // Waits briefly for a client from the `expected` address, and turns away any other.
    bool WaitClient(uint32_t expected, Deadline deadline = TimerSet(OneSecond / 5));
    void ClosePort();

    // Up from the moment of connecting until a read or a write finds the connection lost.
    bool Carrier() override { return Usable(); }
    void ClearOutbound() override {}
    // What the connection did not take before it was lost stays buffered.
    void UnbufferBytes() override;

    // The two ends of the connection. A listening channel knows only its HostPort.
    uint32_t HostAddress = 0, RemoteAddress = 0;
    uint16_t HostPort = 0;
    std::string HostAddressText, PeerAddress, PeerName;

    // When set, it is asked while connecting and while a send is held up. True gives the connection up.
    std::function<bool()> GiveUp;

protected:
    ssize_t WriteSome(std::string_view bytes) override;
    bool WorthWaiting() override { return !GiveUp || !GiveUp(); }

private:
    bool Connect(uint32_t address, uint16_t port);
    bool Listen(uint16_t port);
    void StartConnection();

    int ListenSocket = -1;
};
