#pragma once

#include "msgbase/internet/remote_base.h"

#include <map>

// One end of a mail. A name that holds an "@" is the address as well.
struct MailParty {
    std::string Name, Address;
};

enum class Delivery {
    Accepted,
    Refused,     // for good: the server answered 5xx
    PutOff,      // the server answered otherwise, as with 4xx, and may take it later
    BadAddress,  // it could not be put into a command, so the server was not asked
    Unreachable, // no connection, or no welcome
    BrokenOff,
};

// Internet mail as a message base. Adding a message sends it through an SMTP server, over a connection of its
// own. The messages to be read are those that a POP3 mailbox held at the login, numbered from 1.
class INETMAIL : public RemoteBase {
public:
    INETMAIL() = default;
    INETMAIL(std::string_view host, std::string_view user, std::string_view password) { Open(host, user, password); }

    std::string MailServer; // for sending
    // The server's answer to a message that it did not take. Its line is empty when none came.
    ServerReply LastReply;

    bool Open(std::string_view host, std::string_view user, std::string_view password);
    void Close() override { Commit(); }
    // Closes the mailbox, which is when the server carries out the deletions. False when it did not confirm them.
    bool Commit();

    // Like Add, but it says what went wrong, and the two ends may be longer than a message's fields.
    Delivery Send(const MailParty& from, const MailParty& to, const MessageHeader& header, const TextLines& text);

    // The server's name for a mail, which stays the same from login to login. Nothing when it gives none.
    std::optional<std::string> UniqueId(uint32_t number) const;

    bool Delete(uint32_t number) override;
    uint32_t Number() override { return MailCount; }
    uint32_t Lowest() override { return 1; }
    uint32_t Highest() override { return MailCount; }
    bool Next(uint32_t& number) override;
    bool Previous(uint32_t& number) override;

private:
    bool AddLines(const TextLines& lines) override;
    bool ReadLines(uint32_t number, TextLines& lines, int width) override;
    // The mailbox server's next line, if that is a positive one.
    std::optional<std::string> GetResponse();
    std::optional<std::string> Request(std::string_view command);

    uint32_t MailCount = 0;
    std::map<uint32_t, std::string> UniqueIds;
};
