#include "bbs/internet/telnet_client.h"

#include "bbs/internet/server_text.h"
#include "bbs/internet/telnet_protocol.h"
#include "bbs/terminal/ask_text.h"
#include "bbs/terminal/codes.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"

namespace {

constexpr uint8_t EscapeKey = Ctrl(']');
constexpr size_t MaxCommandLength = 29;

void TakeCommands(const BbsContext& context, THostLink& host)
{
    host.UnbufferBytes();
    context.Embedded.Printf("\n");
    for (std::string command; !(command = AskText(context, IN_LIGHT_CYAN "telnet> ", MaxCommandLength)).empty();) {
        if (EqualsNoCase(command, "quit") || EqualsNoCase(command, "close"))
            host.ClosePort();
        if (EqualsNoCase(command, "close"))
            context.Embedded.Printf("Connection closed.\n");
    }
}

} // namespace

void RunTelnet(const BbsContext& context, THostLink& host)
{
    TEmbedded& terminal = context.Embedded;
    TelnetProtocol protocol;
    // A host's screen keeps its colours and cursor moves, and a shell its backspaces and bells.
    ServerText screen(ServerText::Screen::Remote, "\r\n\t\b\a");
    host.SendBytes(protocol.Opening());

    while (host.IsLive()) {
        const TelnetProtocol::Output output = protocol.FromHost(host.TakeBytes());
        terminal.BufferBytes(screen.Pass(output.ToCaller));
        host.SendBytes(output.ToHost);

        while (terminal.KBHit() && host.IsLive()) {
            const std::optional<uint8_t> key = terminal.GetByte();
            if (key == EscapeKey)
                TakeCommands(context, host);
            else if (key)
                host.BufferBytes(TelnetProtocol::Quoted(*key));
        }
        host.UnbufferBytes();
        host.WaitForEither();
    }
}
