#include "bbs/internet/internet.h"

#include "bbs/internet/ftp_client.h"
#include "bbs/internet/irc_client.h"
#include "bbs/internet/server_text.h"
#include "bbs/internet/telnet_client.h"
#include "bbs/terminal/ask_text.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/support/log.h"

namespace {

constexpr size_t MaxHostLength = 31, MaxNicknameLength = 31, MaxFingerLength = 23;

// A name or an address, and nothing more: each service calls its own port, whatever the caller types.
bool IsHostName(std::string_view host)
{
    return !host.empty() &&
           std::ranges::all_of(host, [](char c) { return IsLetter(c) || IsDigit(c) || c == '.' || c == '-'; });
}

} // namespace

void TInternet::Telnet(std::string_view givenHost, uint16_t port)
{
    const std::string host = AskHost(givenHost);
    if (host.empty())
        return;
    THostLink link(Embedded);
    Embedded.Printf("\nTrying...");
    if (!Connect(link, host, port))
        return;

    Log.Write("+Telnet to %s", host);
    Embedded.Printf("\fConnected to %s.\nEscape character is '^]'\n\n", host);
    RunTelnet(*this, link);
    Log.Write("+End Telnet");
    Embedded.Printf("\n" IN_GREY "Connection closed.\n");
}

void TInternet::Finger(std::string_view givenHost, uint16_t port)
{
    const std::string host = AskHost(givenHost);
    THostLink link(Embedded);
    if (host.empty() || !Connect(link, host, port))
        return;

    Log.Write("+Finger => %s", host);
    link.SendBytes(AskText(*this, "\n" IN_WHITE "User name? ", MaxFingerLength) + "\r\n");
    Embedded.Printf("\n" IN_GREY);
    ServerText text;
    const bool closed = link.ReceiveAll([&](std::string_view bytes) {
        Embedded.BufferBytes(text.Pass(bytes));
        Embedded.UnbufferBytes();
        return true;
    });
    if (!closed && !Embedded.AbortSession())
        Log.Write("!No answer from %s", host);
}

void TInternet::FTP(std::string_view givenHost, uint16_t port)
{
    const std::string host = AskHost(givenHost);
    THostLink link(Embedded);
    if (host.empty() || !Connect(link, host, port))
        return;

    Log.Write("+Opening FTP connection to %s", host);
    if (!TFtpClient(*this, link).Run() && !Embedded.AbortSession())
        Log.Write("!No answer from %s", host);
    Log.Write(":Closing FTP connection");
}

void TInternet::IRC(std::string_view givenHost, std::string_view givenNickname, uint16_t port)
{
    const std::string host = AskHost(givenHost);
    std::string nickname(givenNickname);
    if (!host.empty() && nickname.empty())
        nickname = AskText(*this, IN_WHITE "Nickname? ", MaxNicknameLength);
    if (host.empty() || nickname.empty())
        return;

    THostLink link(Embedded);
    Log.Write("+Opening IRC connection to %s", host);
    if (!Connect(link, host, port)) {
        Embedded.Printf("\n" IN_LIGHT_RED "Connection refused.");
        return Log.Write("!Connection refused");
    }

    TIrcClient client(*this, link, nickname);
    client.Register(host);
    while (link.IsLive() && client.Step())
        link.WaitForEither();
}

// Empty once the call is over.
std::string TInternet::AskHost(std::string_view given)
{
    if (given.empty())
        return AskText(*this, "\n" IN_WHITE "Host name? ", MaxHostLength);
    return std::string(Embedded.AbortSession() ? "" : given);
}

bool TInternet::Connect(THostLink& link, std::string_view host, uint16_t port)
{
    if (!IsHostName(host)) {
        Log.Write("!Not a host name: %s", host);
        return false;
    }
    const bool connected = link.ConnectServer(host, port);
    if (!connected)
        Log.Write("!Can't connect to %s", host);
    return connected;
}
