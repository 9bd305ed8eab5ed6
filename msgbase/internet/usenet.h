#pragma once

#include "msgbase/internet/remote_base.h"
#include "records/support/product.h"

// A message travels as an article with its FidoNet control lines in headers of their own, "X-FTN-MSGID: 2:1/1 1"
// and so on. Read, they stay such headers; this gives them back their places, for an article that this system
// posted and that thus comes back as it went. Anyone else's are text from outside.
void RestoreFidoLines(TextLines& lines);
// The first word of the Message-ID header among the kludges; empty when there is none.
std::string MessageIdOf(const TextLines& lines);

// One newsgroup on an NNTP server as a message base. The numbers are the server's, and adding a message posts
// it; a private one is refused. Count and range stay as they were at Open.
class USENET : public RemoteBase {
public:
    static constexpr std::string_view Anonymous = "anonymous";

    USENET() = default;
    USENET(std::string_view server, std::string_view group);

    // For the headers of a posting. Its sender is UserName@HostName.
    std::string Organization = "No Organization";
    std::string UserName{Anonymous};
    std::string Newsreader{ProductName};
    // Of the next posting. The server makes one when it is empty.
    std::string MessageId;

    // The server's last word, for an error message. Its line is empty when there was none.
    ServerReply LastReply;

    bool Open(std::string_view server, std::string_view group);
    void Close() override;

    // False also for an article without a sender or a subject.
    bool ReadHeader(uint32_t number) override;
    // Whether the server holds the article of this Message-ID.
    bool HasArticle(std::string_view messageId);
    // Whether the last read failed only because the article has expired or was cancelled.
    bool ArticleIsGone() const;

    uint32_t Number() override { return ArticleCount; }
    uint32_t Lowest() override { return LowArticle; }
    uint32_t Highest() override { return HighArticle; }
    bool Next(uint32_t& number) override { return Step(number, Direction::Up); }
    bool Previous(uint32_t& number) override { return Step(number, Direction::Down); }
    uint32_t MsgnToUid(uint32_t position) override;
    uint32_t UidToMsgn(uint32_t number) override;

private:
    enum class Direction { Down = -1, Up = 1 };

    bool AddLines(const TextLines& lines) override;
    bool ReadLines(uint32_t number, TextLines& lines, int width) override;

    int Request(std::string_view command);
    int GetResponse(const ServerReply& reply);
    void TakeSummary();

    bool Step(uint32_t& number, Direction direction);
    // These give the article that they arrive at, or 0.
    uint32_t Move(std::string_view command);
    uint32_t Select(uint32_t number);
    uint32_t Probe(uint32_t number, Direction direction);
    uint32_t WalkTo(uint32_t number, Direction direction);

    std::string Newsgroup;
    uint32_t ArticleCount = 0, LowArticle = 0, HighArticle = 0;
    uint32_t CurArticle = 0; // the server's current article; 0 when that is not known
};
