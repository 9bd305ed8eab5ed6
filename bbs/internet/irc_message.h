#pragma once

#include <string>
#include <vector>

// A line from an IRC server (RFC 1459) that begins with its sender, split at blanks. The sender is word 0 and the
// command word 1. The words point into the line.
class IrcMessage {
public:
    explicit IrcMessage(std::string_view line);

    // Empty when the line has no such word.
    std::string_view operator[](size_t number) const { return number < Words.size() ? Words[number] : ""; }
    // Without the colon that marks the sender and the last parameter.
    std::string_view Plain(size_t number) const;
    // The words from this one on, each behind a blank.
    std::string From(size_t number) const;

    std::string_view Sender() const { return Plain(0); }
    // What follows the mark of a client-to-client request or reply; empty for any other message.
    std::string_view CtcpTag() const;

    std::string_view UserAndHost; // cut off word 0

private:
    std::vector<std::string_view> Words;
};
