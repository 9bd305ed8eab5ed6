#pragma once

#include <array>
#include <cstdint>
#include <string>

// The client's side of Telnet (RFC 854), as a function from bytes to bytes. The host's may be cut anywhere.
class TelnetProtocol {
public:
    struct Output {
        std::string ToCaller, ToHost;
    };

    // What the client sends first: it asks the host to echo, and to send eight bits.
    std::string Opening();
    Output FromHost(std::string_view bytes);
    // A byte of the caller's, as it goes to the host.
    static std::string Quoted(uint8_t byte);

private:
    enum class State { Text, Command, Option, Subnegotiation, SubnegotiationCommand };
    // For each option, the verb that this side stands by; 0 while it has said nothing.
    using Stances = std::array<uint8_t, 256>;

    void Take(uint8_t byte, Output& output);
    State TakeCommand(uint8_t command, Output& output);
    std::string Negotiate(uint8_t verb, uint8_t option);
    std::string Say(uint8_t verb, uint8_t option);

    State Expecting = State::Text;
    uint8_t Verb = 0;
    std::string Subnegotiation;
    Stances HostOptions{}, OwnOptions{};
};
