#pragma once

#include "comm/line_protocol.h"
#include "comm/tcpip.h"
#include "msgbase/msg_base.h"

class OutgoingMessage;

// One connection to a mail or news server.
class ServerConnection {
public:
    ServerConnection() = default;
    ~ServerConnection() { Quit(); }

    bool Connect(std::string_view host, uint16_t port);
    // Sends the message as a block, and reads the server's verdict.
    ServerReply SendMessage(const OutgoingMessage& message);
    // Takes leave and closes the connection. The server's answer is empty when none came.
    std::string Quit();

    LineProtocol* operator->() { return &Protocol; }
    bool IsUp() const { return Protocol.IsUp(); }

private:
    TTcpip Tcp;
    LineProtocol Protocol{Tcp};
};

// A base whose messages lie on a server. It is open from the login until Close, or until the server drops the
// connection or stays silent for a minute.
class RemoteBase : public TMsgBase {
public:
    std::string HostName = "vandrel.invalid"; // what this system calls itself

    bool IsOpen() const override { return Server.IsUp(); }
    void New() override;

protected:
    // Reads the message that the server has begun to send. Of one that breaks off, nothing is kept.
    bool Receive(uint32_t number, TextLines& lines, int width);
    void TakeHeader(const MessageHeader& other) override { TakeHeaderWithoutLinks(other); }

    ServerConnection Server;
};
