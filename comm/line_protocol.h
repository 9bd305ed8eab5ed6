#pragma once

#include "comm/com.h"
#include "records/support/format.h"

#include <functional>

// The last line of a server's answer.
struct ServerReply {
    int Code = 0; // 0 when no answer came, or when the command was not sent
    std::string Line;
};

// The client's side of the Internet protocols that talk in lines: SMTP, POP3, NNTP, FTP and IRC.
//
// A server that lets a wait run out is given up for good, because its late answer would be taken for that of
// the next command. From then on, as after a lost connection, every operation fails at once.
class LineProtocol {
public:
    using LineHandler = std::function<void(std::string_view)>;

    // More than this is taken for a server gone wrong.
    static constexpr size_t LongestLine = 16 << 20, LongestBlock = 128 << 20; // bytes
    static constexpr size_t LongestReply = 10000;                             // lines

    explicit LineProtocol(TCom& channel) : Channel(channel) {}

    bool IsUp() const { return !Abandoned && (Channel.RxBytes() != 0 || Channel.Carrier()); }
    void Abandon() { Abandoned = true; }
    // Starts afresh, for a new connection of the channel.
    void Reset();

    // Sends one line at once. One that holds CR, LF or NUL could pass for two, and is refused.
    template <typename... Arguments>
    bool Send(std::string_view format, const Arguments&... arguments)
    {
        return SendLine(Format(format, arguments...));
    }
    // Sends a command, and reads its numbered reply.
    template <typename... Arguments>
    ServerReply Ask(std::string_view format, const Arguments&... arguments)
    {
        return Send(format, arguments...) ? ReadReply() : ServerReply{};
    }

    // The next whole line without its line end, if it is here already. Never waits.
    std::optional<std::string> TakeLine();
    // The same, waiting for it.
    std::optional<std::string> ReadLine();
    // Reads up to the line that ends a numbered reply, and hands every line, that one too, to `each`.
    ServerReply ReadReply(const LineHandler& each = {});

    // A block is a text that ends with a line ".". On the wire, each of its own leading dots is doubled.
    // CR, LF and NUL inside a line become blanks, whichever way it travels. False when the end never came.
    [[nodiscard]] bool ReadBlock(const LineHandler& each);
    void BufferBlockLine(std::string_view line);
    void EndBlock();

    // How long the server may stay silent while a line is awaited.
    int64_t SilenceLimit = 60 * OneSecond;
    // When set, it is asked several times a second during a wait. True gives the server up.
    std::function<bool()> GiveUp;

private:
    bool SendLine(std::string_view line);
    bool WaitForMore();

    TCom& Channel;
    std::string Unfinished;
    bool Abandoned = false;
};
