/*
 * Makes or accepts one TCP connection and sends over it. ConnectServer looks a host up and calls
 * it, while Initialize takes over a socket or starts listening for WaitClient to accept from. All
 * these roads end in StartConnection, which sets the socket up and fills in the address members.
 * Addresses are kept in host byte order, and Endpoint converts them for the socket calls.
 */
#include "comm/tcpip.h"

#include "records/support/format.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int SocketFlags = SOCK_NONBLOCK | SOCK_CLOEXEC;

// An IPv4 address and port in the shape that the socket calls want.
class Endpoint {
public:
    explicit Endpoint(uint32_t address = INADDR_ANY, uint16_t port = 0) :
        Fields{AF_INET, htons(port), {htonl(address)}, {}}
    {
    }

    uint32_t Address() const { return ntohl(Fields.sin_addr.s_addr); }
    uint16_t Port() const { return ntohs(Fields.sin_port); }
    sockaddr* Raw() { return reinterpret_cast<sockaddr*>(&Fields); }

    // The socket calls read this as the room in Fields and may write back the length they used.
    socklen_t Size = sizeof(sockaddr_in);

private:
    sockaddr_in Fields;
};

// `query` is getsockname or getpeername.
Endpoint EndpointOf(int socket, int (*query)(int, sockaddr*, socklen_t*))
{
    // If the query fails, this stays address 0 and port 0.
    Endpoint end;
    query(socket, end.Raw(), &end.Size);
    return end;
}

std::optional<uint32_t> LookUp(std::string_view host)
{
    // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid. Only the first
    // address found is used.
    const addrinfo wanted{.ai_family = AF_INET, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (getaddrinfo(std::string(host).c_str(), nullptr, &wanted, &found) != 0)
        return std::nullopt;
    const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return address;
}

std::string Dotted(uint32_t address)
{
    // The first octet is in the top byte, so 0x7F000001 gives 127.0.0.1.
    return Format("%lu.%lu.%lu.%lu", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF, address & 0xFF);
}

void SwitchOn(int socket, int level, int option)
{
    const int on = 1;
    setsockopt(socket, level, option, &on, sizeof on);
}

} // namespace

TTcpip::~TTcpip()
{
    ClosePort();
}

bool TTcpip::ConnectServer(std::string_view host, uint16_t port)
{
    const std::optional<uint32_t> address = LookUp(host);
    // Connect runs only if the lookup found an address, and either failure sets Lost.
    Lost = !address || !Connect(*address, port);
    if (!Lost)
        StartConnection();
    return !Lost;
}

bool TTcpip::Connect(uint32_t address, uint16_t port)
{
    Adopt(socket(AF_INET, SOCK_STREAM | SocketFlags, 0));
    Endpoint server(address, port);
    // A non-blocking connect normally reports EINPROGRESS and is then waited for, up to
    // ConnectLimit. Other errors fail at once.
    return connect(Handle, server.Raw(), server.Size) == 0 ||
           (errno == EINPROGRESS && WaitUntilWritable(TimerSet(ConnectLimit)));
}

bool TTcpip::Initialize(uint16_t port, int socket)
{
    ClosePort();
    // 0 stands for no socket, so descriptor 0 cannot be handed over.
    if (socket == 0)
        return Listen(port);
    Adopt(socket);
    fcntl(Handle, F_SETFL, fcntl(Handle, F_GETFL) | O_NONBLOCK);
    StartConnection();
    return true;
}

bool TTcpip::Listen(uint16_t port)
{
    ListenSocket = socket(AF_INET, SOCK_STREAM | SocketFlags, 0);
    // The last session's connection may still linger on the same port.
    SwitchOn(ListenSocket, SOL_SOCKET, SO_REUSEADDR);
    Endpoint local(INADDR_ANY, port);
    if (bind(ListenSocket, local.Raw(), local.Size) != 0 || listen(ListenSocket, 1) != 0) {
        ClosePort();
        return false;
    }
    // Asked of the system, because port 0 lets it choose a free one.
    HostPort = EndpointOf(ListenSocket, getsockname).Port();
    return true;
}

bool TTcpip::WaitClient(uint32_t expected, Deadline deadline)
{
    pollfd knock{ListenSocket, POLLIN, 0};
    while (PollUntil({&knock, 1}, deadline)) {
        Endpoint client;
        Adopt(accept4(ListenSocket, client.Raw(), &client.Size, SocketFlags));
        // A client may be gone again before it is accepted, which leaves no handle. After that, as
        // after a wrong address, the wait goes on under the same deadline.
        if (Handle >= 0 && client.Address() == expected) {
            StartConnection();
            return true;
        }
        CloseHandle();
        if (TimeUp(deadline))
            break;
    }
    return false;
}

void TTcpip::StartConnection()
{
    // The send buffer already gathers small writes. Holding back its last piece would delay every reply.
    SwitchOn(Handle, IPPROTO_TCP, TCP_NODELAY);

    const Endpoint local = EndpointOf(Handle, getsockname);
    HostAddress = local.Address();
    HostPort = local.Port();
    HostAddressText = Dotted(HostAddress);
    RemoteAddress = EndpointOf(Handle, getpeername).Address();
    PeerName = PeerAddress = Dotted(RemoteAddress);
}

void TTcpip::ClosePort()
{
    CloseHandle();
    if (ListenSocket >= 0)
        close(ListenSocket);
    // Without this a second call would close the same number again, which by then may belong to
    // another descriptor.
    ListenSocket = -1;
}

void TTcpip::UnbufferBytes()
{
    if (!Abort)
        DropBufferedBytes(TransmitUntilLost(BufferedBytes()));
}

ssize_t TTcpip::WriteSome(std::string_view bytes)
{
    // Without MSG_NOSIGNAL, sending to a peer that has closed would raise SIGPIPE, which by
    // default ends the process.
    return send(Handle, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}
