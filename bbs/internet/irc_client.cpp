#include "bbs/internet/irc_client.h"

#include "bbs/internet/server_text.h"
#include "bbs/terminal/codes.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/config/config.h"
#include "records/support/log.h"
#include "records/support/product.h"
#include "records/users/user_base.h"

#include <utility>

#define WIPE_PROMPT "\r" IN_GREY CLEAR_TO_END

namespace {

enum Numeric { Welcome = 1, WhoReply = 352 };

constexpr size_t MaxServerLine = 510, MaxTypedLine = 127;

// A request is known by its first letter.
std::string CtcpReply(const IrcMessage& request, const TConfig& cfg, const USER& user)
{
    const std::string_view tag = request.CtcpTag();
    switch (tag.front()) {
    case 'V': return Format("VERSION %s %s *IX :1024 bytes", ProductName, ProductVersion);
    case 'P': return "PID 1";
    case 'F': return Format("FINGER Unix (%s@%s) Idle 0 seconds", user.MailBox, cfg.HostName);
    case 'C': return "CLIENTINFO VERSION FINGER PID ERRMSG";
    case 'E': return Format("%s %s %s %s", tag, request[4], request[5], request[6]);
    case 'D': return "DCC not supported";
    default: return "ERRMSG This client does not know that request.";
    }
}

} // namespace

void TIrcClient::Register(std::string_view host)
{
    Server.Send("NICK %s", Nickname);
    Server.Send("USER %s %s %s :%s", User.MailBox, Cfg.HostName, host, Nickname);
}

bool TIrcClient::Step()
{
    // Its marks of client-to-client requests are all that a line keeps of its control bytes.
    if (const auto line = Server.TakeLine())
        TakeLine(ServerText::Line(std::string_view(*line).substr(0, MaxServerLine), "\x01"));
    if (Embedded.KBHit() && !TakeKey(Embedded.GetByte().value_or(0)))
        return false;
    if (std::exchange(PromptDue, false))
        Embedded.Printf("\r" IN_BLACK_ON_GREY CLEAR_TO_END "> %s", Typed);
    return Server.IsUp();
}

// False when the caller leaves. He leaves at once, whether the server lets him go or not.
bool TIrcClient::TakeKey(uint8_t key)
{
    if (key == Code::Return)
        return SendTyped();
    if (key == Code::Escape) {
        // A cursor key, or the terminal's answer to a query, is a sequence; Esc alone leaves.
        if (Embedded.GetEscapedKey().IsSequence())
            return true;
        Server.Send("QUIT%s", LeavingWords);
        return false;
    }
    if ((key == Code::Backspace || key == Code::Delete) && !Typed.empty()) {
        Typed.pop_back();
        Embedded.RubOut();
    } else if (key >= ' ' && key < Code::Delete && Typed.size() < MaxTypedLine) {
        Typed += static_cast<char>(key);
        Embedded.Putch(key);
    }
    return true;
}

bool TIrcClient::SendTyped()
{
    const std::string line = std::exchange(Typed, {});
    PromptDue = true;
    if (!line.starts_with('/')) {
        Embedded.Printf(WIPE_PROMPT "<%s> %s\n", Nickname, line);
        Server.Send("PRIVMSG %s :%s", Channel, line);
        return true;
    }
    Embedded.Printf(WIPE_PROMPT "%s\n", line);
    Server.Send("%s%s", line.substr(1), StartsWithNoCase(line, "/q") ? LeavingWords : "");
    std::string_view command = std::string_view(line).substr(1);
    return !EqualsNoCase(NextWord(command), "quit");
}

void TIrcClient::TakeLine(std::string_view line)
{
    if (line.empty())
        return;
    Log.Write(">  %s", line);
    Embedded.BufferedPrintf(WIPE_PROMPT);
    PromptDue = true;

    if (std::string_view rest = line; NextWord(rest) == "PING")
        Server.Send("PONG %s", rest);
    else if (line.starts_with(':'))
        Show(IrcMessage(line));
    else
        Embedded.Printf("\r%s\n", line);
}

void TIrcClient::Show(const IrcMessage& message)
{
    static constexpr std::pair<std::string_view, void (TIrcClient::*)(const IrcMessage&)> Handlers[] = {
        {"PRIVMSG", &TIrcClient::OnMessage}, {"NOTICE", &TIrcClient::OnNotice}, {"JOIN", &TIrcClient::OnJoin},
        {"PART", &TIrcClient::OnPart},       {"NICK", &TIrcClient::OnNick},     {"QUIT", &TIrcClient::OnQuit},
        {"TOPIC", &TIrcClient::OnTopic},     {"INVITE", &TIrcClient::OnInvite}, {"MODE", &TIrcClient::OnMode},
        {"KICK", &TIrcClient::OnKick},       {"ERROR", &TIrcClient::OnError},
    };
    if (const int64_t number = LeadingNumber(message[1]))
        return OnNumber(message, number);
    for (const auto& [command, handler] : Handlers) {
        if (EqualsNoCase(message[1], command))
            (this->*handler)(message);
    }
}

bool TIrcClient::IsOwn(const IrcMessage& message) const
{
    return EqualsNoCase(message.Sender(), Nickname);
}

void TIrcClient::OnNumber(const IrcMessage& message, int64_t number)
{
    // If the first nickname was refused, this is the only word of the one that was accepted.
    if (number == Welcome && !message[2].empty())
        Nickname = message.Plain(2);

    if (number == WhoReply) {
        Embedded.Printf("\r%-15s %-10s %3s %s@%s%s\n", message[3], message[7], message[8], message[4], message[5],
                        message.From(9));
    } else {
        Embedded.Printf("\r" IN_GREY "%s%s\n", message.Plain(3), message.From(4));
    }
}

void TIrcClient::OnMessage(const IrcMessage& message)
{
    const std::string_view target = message[2];
    if (!message.CtcpTag().empty())
        return OnCtcpRequest(message);
    if (!target.starts_with('#'))
        return Embedded.Printf("\r*%s*%s\n", message.Sender(), message.From(3));

    Log.Write(">%s - %s", Channel, target);
    if (EqualsNoCase(target, Channel))
        Embedded.BufferedPrintf("\r<%s>", message.Sender());
    else
        Embedded.BufferedPrintf("\r<%s:%s>", message.Sender(), target);
    Embedded.Printf("%s%s\n", message.Plain(3), message.From(4));
}

void TIrcClient::OnCtcpRequest(const IrcMessage& message)
{
    if (message.CtcpTag().starts_with('A'))
        return Embedded.Printf("\r*** ACTION: %s%s\n", message[0], message.From(4));
    Embedded.Printf("%s\n", message.From(4));
    Server.Send("NOTICE %s :\x01%s\x01", message.Sender(), WithoutControls(CtcpReply(message, Cfg, User)));
}

void TIrcClient::OnNotice(const IrcMessage& message)
{
    const bool fromServer = message.Sender().find('.') != std::string_view::npos;
    if (!message.CtcpTag().empty())
        Embedded.Printf("\r*** CTCP %s reply from %s:%s\n", message.CtcpTag(), message[0], message.From(4));
    else if (!fromServer)
        Embedded.Printf("\r" IN_RED "-%s-%s\n", message.Sender(), message.From(3));
}

void TIrcClient::OnJoin(const IrcMessage& message)
{
    if (!IsOwn(message)) {
        return Embedded.Printf("\r" IN_GREEN "*** %s (%s) has joined %s\n", message.Sender(), message.UserAndHost,
                               message.Plain(2));
    }
    Channel = message.Plain(2);
    Embedded.Printf("\r" IN_GREEN "*** Current channel is %s\n", Channel);
    Log.Write("+ Current channel is %s", Channel);
}

void TIrcClient::OnPart(const IrcMessage& message)
{
    const std::string_view left = message.Plain(2);
    if (!IsOwn(message))
        return Embedded.Printf("\r*** %s (%s) has left channel %s\n", message[0], message.UserAndHost, left);
    if (EqualsNoCase(left, Channel))
        Channel = NoChannel;
    Embedded.Printf("\r*** You have left %s\n", left);
}

void TIrcClient::OnNick(const IrcMessage& message)
{
    if (!IsOwn(message))
        return Embedded.Printf("\r" IN_GREEN "*** %s is now known as %s\n", message.Sender(), message.Plain(2));
    Nickname = message.Plain(2);
    Embedded.Printf("\r" IN_GREEN "*** You have changed your nickname to %s\n", Nickname);
}

void TIrcClient::OnQuit(const IrcMessage& message)
{
    Embedded.Printf("\r*** %s quit%s\n", message[0], message.From(2));
}

void TIrcClient::OnTopic(const IrcMessage& message)
{
    Embedded.Printf("\r" IN_BLUE "*** %s changed the %s topic to%s\n", message.Sender(), message[2], message.From(3));
}

void TIrcClient::OnInvite(const IrcMessage& message)
{
    Embedded.Printf("\r*** %s invited you to %s\n", message[0], message[3]);
}

void TIrcClient::OnMode(const IrcMessage& message)
{
    Embedded.Printf("\r*** %s changed %s to \"%s%s\"\n", message[0], message[2], message[3], message.From(4));
}

void TIrcClient::OnKick(const IrcMessage& message)
{
    Embedded.Printf("\r*** %s kicked %s from %s\n", message[0], message[3], message[2]);
}

void TIrcClient::OnError(const IrcMessage& message)
{
    Embedded.Printf("\r*** ERROR:%s\n", message.From(2));
}
