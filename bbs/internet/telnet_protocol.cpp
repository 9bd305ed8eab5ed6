#include "bbs/internet/telnet_protocol.h"

#include <utility>

namespace {

enum : uint8_t { SE = 240, SB = 250, WILL = 251, WONT = 252, DO = 253, DONT = 254, IAC = 255 };
enum : uint8_t { Binary = 0, Echo = 1, SuppressGoAhead = 3, TerminalType = 24 };
enum : uint8_t { Is = 0, Send = 1 };

// Longer than the only subnegotiation that means anything here.
constexpr size_t KeptOfSubnegotiation = 3;

std::string Bytes(std::initializer_list<uint8_t> bytes)
{
    return {bytes.begin(), bytes.end()};
}

} // namespace

std::string TelnetProtocol::Opening()
{
    return Say(DO, Echo) + Say(DO, Binary);
}

std::string TelnetProtocol::Quoted(uint8_t byte)
{
    return byte == IAC ? Bytes({IAC, IAC}) : Bytes({byte});
}

TelnetProtocol::Output TelnetProtocol::FromHost(std::string_view bytes)
{
    Output output;
    for (const char byte : bytes)
        Take(static_cast<uint8_t>(byte), output);
    return output;
}

void TelnetProtocol::Take(uint8_t byte, Output& output)
{
    switch (Expecting) {
    case State::Text:
        if (byte == IAC)
            Expecting = State::Command;
        else
            output.ToCaller += byte == '\n' ? "\n\r" : Bytes({byte});
        break;
    case State::Command: Expecting = TakeCommand(byte, output); break;
    case State::Option:
        output.ToHost += Negotiate(Verb, byte);
        Expecting = State::Text;
        break;
    case State::Subnegotiation:
        if (byte == IAC)
            Expecting = State::SubnegotiationCommand;
        else if (Subnegotiation.size() < KeptOfSubnegotiation)
            Subnegotiation += static_cast<char>(byte);
        break;
    case State::SubnegotiationCommand:
        Expecting = byte == SE ? State::Text : State::Subnegotiation;
        if (byte == SE && Subnegotiation == Bytes({TerminalType, Send}))
            output.ToHost += Bytes({IAC, SB, TerminalType, Is}) + "VT100" + Bytes({IAC, SE});
        break;
    }
}

TelnetProtocol::State TelnetProtocol::TakeCommand(uint8_t command, Output& output)
{
    if (command == IAC)
        output.ToCaller += static_cast<char>(IAC);
    Verb = command;
    Subnegotiation.clear();
    return command == SB ? State::Subnegotiation : command >= WILL && command <= DONT ? State::Option : State::Text;
}

std::string TelnetProtocol::Negotiate(uint8_t verb, uint8_t option)
{
    if (verb == WILL)
        return Say(option == Binary || option == Echo ? DO : DONT, option);

    // These three go unanswered. The stance is still noted, so that a later offer to echo is taken up again.
    const bool silent = option == Binary || option == Echo || option == SuppressGoAhead;
    const std::string answer = Say(verb == WONT ? DONT : verb == DO && option == TerminalType ? WILL : WONT, option);
    return silent ? "" : answer;
}

// Nothing when that was said last time. Two sides that answer every answer would never stop.
std::string TelnetProtocol::Say(uint8_t verb, uint8_t option)
{
    Stances& stances = verb == DO || verb == DONT ? HostOptions : OwnOptions;
    return std::exchange(stances[option], verb) == verb ? "" : Bytes({IAC, verb, option});
}
