#pragma once

#include "bbs/context.h"
#include "bbs/internet/irc_message.h"
#include "comm/line_protocol.h"

// A caller's chat with an IRC server. The server's messages scroll by above the line that is being typed, which
// goes to the current channel or, behind a slash, to the server as a command.
class TIrcClient : private BbsContext {
public:
    TIrcClient(const BbsContext& context, TCom& server, std::string_view nickname) :
        BbsContext(context), Server(server), Nickname(nickname)
    {
    }

    void Register(std::string_view host);
    // Deals with the next line of the server and the next key of the caller, if they are here. Never waits.
    // False once the server is gone, or the caller has left.
    bool Step();

private:
    static constexpr std::string_view NoChannel = "*", LeavingWords = " :vandrel - exit";

    bool TakeKey(uint8_t key);
    bool SendTyped();
    void TakeLine(std::string_view line);
    void Show(const IrcMessage& message);
    bool IsOwn(const IrcMessage& message) const;

    void OnNumber(const IrcMessage& message, int64_t number);
    void OnMessage(const IrcMessage& message);
    void OnCtcpRequest(const IrcMessage& message);
    void OnNotice(const IrcMessage& message);
    void OnJoin(const IrcMessage& message);
    void OnPart(const IrcMessage& message);
    void OnNick(const IrcMessage& message);
    void OnQuit(const IrcMessage& message);
    void OnTopic(const IrcMessage& message);
    void OnInvite(const IrcMessage& message);
    void OnMode(const IrcMessage& message);
    void OnKick(const IrcMessage& message);
    void OnError(const IrcMessage& message);

    LineProtocol Server;
    std::string Nickname, Channel{NoChannel};
    std::string Typed;
    bool PromptDue = true;
};
