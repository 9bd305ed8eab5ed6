/*
 * Carries messages over one connection to a server: an outgoing one as a block answered by a
 * single reply, an incoming one line by line straight into the base's own header and the caller's
 * text.
 */
#include "msgbase/internet/remote_base.h"

#include "msgbase/internet/internet_message.h"

bool ServerConnection::Connect(std::string_view host, uint16_t port)
{
    Quit();
    Protocol.Reset();
    return Tcp.ConnectServer(host, port);
}

ServerReply ServerConnection::SendMessage(const OutgoingMessage& message)
{
    for (const std::string& header : message.Headers)
        Protocol.BufferBlockLine(header);
    Protocol.BufferBlockLine({});
    for (const std::string_view line : message.Body)
        Protocol.BufferBlockLine(line);
    Protocol.EndBlock();
    return Protocol.ReadReply();
}

std::string ServerConnection::Quit()
{
    const std::string answer = Protocol.Send("QUIT") ? Protocol.ReadLine().value_or("") : "";
    Tcp.ClosePort();
    return answer;
}

void RemoteBase::New()
{
    Header() = {.FromAddress = FromAddress, .ToAddress = ToAddress};
    Text.Clear();
}

bool RemoteBase::Receive(uint32_t number, TextLines& lines, int width)
{
    IncomingMessage message(*this, lines, width);
    if (!Server->ReadBlock([&](std::string_view line) { message.Take(line); })) {
        // The header and the lines were filled while the block came, so both may hold half a
        // message.
        lines.Clear();
        New();
        Close();
        return false;
    }
    Current = Id = number;
    return true;
}
