/*
 * Speaks NNTP so that a newsgroup can serve as a message base, and carries FidoNet control lines
 * through it in headers of their own. Request and GetResponse leave each answer in LastReply, from
 * which later steps read numbers or the reason of a failure, so it must be used before the next
 * request. Open has to select the group first. CurArticle mirrors the server's own position:
 * whatever may move that must set it or zero it.
 */
#include "msgbase/internet/usenet.h"

#include "msgbase/internet/address_header.h"
#include "msgbase/internet/internet_message.h"
#include "records/support/text.h"

#include <algorithm>

namespace {

constexpr uint16_t NntpPort = 119;
constexpr size_t LongestReplyLine = 127;
constexpr int MostProbes = 16;

enum NntpCode {
    Ready = 200,
    ReadyWithoutPosting = 201,
    GroupSelected = 211,
    ArticleFollows = 220,
    HeadFollows = 221,
    ArticleSelected = 223,
    Posted = 240,
    SendArticle = 340,
    ServiceEnded = 400,
    NoSuchNumber = 423,
    NoSuchArticle = 430,
};

constexpr std::string_view PathHeader = "Path: ";
constexpr std::string_view OrganizationHeader = "Organization: ";
constexpr std::string_view NewsreaderHeader = "X-Newsreader: ";
constexpr std::string_view ReferencesHeader = "References: ";

// A posting may bring these headers itself, as kludges. Newsgroups, Date, Lines and Message-ID are
// not among them, so AddLines alone decides those.
constexpr std::string_view HeaderKludges[] = {PathHeader,       FromHeader,       SubjectHeader, OrganizationHeader,
                                              NewsreaderHeader, ReferencesHeader, "Sender: ",    "X-To: "};
// A FidoNet control line travels in a header of its own, so that a message of this system that comes back from the
// newsgroup can be the one that went, with the systems that have had it.
constexpr std::string_view FidoHeaderPrefix = "X-FTN-";
constexpr std::string_view SeenByKeyword = "SEEN-BY";
constexpr std::string_view PathKeyword = "PATH";

bool IsFidoKeyword(std::string_view keyword)
{
    // Lower case does not pass, which is why RestoreFidoLines raises a keyword before it asks.
    const auto isKeywordChar = [](char c) { return (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '-'; };
    return !keyword.empty() && std::ranges::all_of(keyword, isKeywordChar);
}

// The keyword of a FidoNet kludge, "MSGID" of "\x01MSGID: 2:1/1 1"; nothing for a line of another form.
std::optional<std::string_view> FidoKeyword(std::string_view line)
{
    if (!IsKludge(line))
        return std::nullopt;
    const std::string_view rest = line.substr(1);
    const size_t colon = rest.find(": ");
    const std::string_view keyword = rest.substr(0, colon);
    if (colon == std::string_view::npos || !IsFidoKeyword(keyword))
        return std::nullopt;
    return keyword;
}

void AddFidoHeaders(OutgoingMessage& article, const TextLines& lines)
{
    for (const std::string_view line : lines) {
        // For a kludge, the 3 added to the keyword's size covers the mark, the colon and the
        // blank: in "\x01MSGID: 2:1/1 1" the value starts at 5 + 3 = 8.
        if (line.starts_with(SeenByPrefix))
            article.AddHeader(Format("%s%s: ", FidoHeaderPrefix, SeenByKeyword),
                              Trim(line.substr(SeenByPrefix.size()), " "));
        else if (const auto keyword = FidoKeyword(line))
            article.AddHeader(Format("%s%s: ", FidoHeaderPrefix, *keyword), line.substr(keyword->size() + 3));
    }
}

// The lines that ReadHeader leaves in the text.
constexpr std::string_view MessageIdHeader = "Message-ID: ";
constexpr std::string_view SummaryHeaders[] = {FromHeader, ToHeader, MessageIdHeader, ReferencesHeader};

// The code is word 0.
uint32_t NumberIn(const ServerReply& reply, size_t word)
{
    // In "211 120 5 130" word 1 is the count 120, word 2 the lowest number 5 and word 3 the
    // highest 130. A missing word counts as 0.
    const auto words = SplitWords(reply.Line);
    return word < words.size() ? static_cast<uint32_t>(LeadingNumber(words[word])) : 0;
}

// The value is a view into the text, so use it before lines are removed. Each line needs at least
// its kludge mark, as substr(1) throws on an empty one.
std::optional<std::string_view> FindHeader(const TextLines& kludges, std::string_view name)
{
    for (const std::string_view line : kludges) {
        if (const auto value = HeaderValue(line.substr(1), name))
            return value;
    }
    return std::nullopt;
}

void TakeParty(std::string_view header, FixedString<64>& name, FixedString<64>& address)
{
    const std::string text = ReplaceControls(header, ' ');
    std::string foundName, foundAddress;
    ParseAddress(text, foundName, foundAddress);
    // Text in which no party is recognised is kept whole as the address. The address is set first,
    // because it also stands in for a missing name.
    address = foundName.empty() && foundAddress.empty() ? text : foundAddress;
    name = foundName.empty() ? address.Str() : foundName;
}

} // namespace

std::string MessageIdOf(const TextLines& lines)
{
    std::string_view value = FindHeader(lines, MessageIdHeader).value_or("");
    return std::string(NextWord(value));
}

// Turns "\x01X-FTN-MSGID: 2:1/1 1" back into "\x01MSGID: 2:1/1 1". Order is kept within each of
// the three lists, but SEEN-BY and then PATH lines go behind everything else, the body included.
void RestoreFidoLines(TextLines& lines)
{
    std::vector<std::string> kept, seenBy, path;
    for (std::string& line : lines) {
        const std::string_view header = std::string_view(line).substr(std::min<size_t>(1, line.size()));
        const size_t colon = header.find(':');
        if (!IsKludge(line) || !StartsWithNoCase(header, FidoHeaderPrefix) || colon == std::string_view::npos) {
            kept.push_back(std::move(line));
            continue;
        }
        const std::string keyword = strupr(header.substr(FidoHeaderPrefix.size(), colon - FidoHeaderPrefix.size()));
        const std::string_view value = Trim(header.substr(colon + 1), " ");
        if (!IsFidoKeyword(keyword))
            kept.push_back(std::move(line));
        else if (keyword == SeenByKeyword)
            seenBy.push_back(Format("%s %s", SeenByPrefix, value));
        else if (keyword == PathKeyword)
            path.push_back(Format("%c%s: %s", KludgeMark, PathKeyword, value));
        else
            kept.push_back(Format("%c%s: %s", KludgeMark, keyword, value));
    }
    lines.Clear();
    for (auto* part : {&kept, &seenBy, &path}) {
        for (std::string& line : *part)
            lines.Add(std::move(line));
    }
}

USENET::USENET(std::string_view server, std::string_view group) : Newsreader("Dorne's NNTP Client/Server")
{
    Open(server, group);
}

int USENET::Request(std::string_view command)
{
    // The command is passed as an argument, so that a percent sign in it, as a Message-ID may
    // have, is not read as a format.
    return GetResponse(Server->Ask("%s", command));
}

int USENET::GetResponse(const ServerReply& reply)
{
    LastReply = {reply.Code, reply.Line.substr(0, LongestReplyLine)};
    if (reply.Code == ServiceEnded)
        Server->Abandon();
    return reply.Code;
}

bool USENET::Open(std::string_view server, std::string_view group)
{
    Newsgroup = group;
    const int greeting = GetResponse(Server.Connect(server, NntpPort) ? Server->ReadReply() : ServerReply{});
    if ((greeting != Ready && greeting != ReadyWithoutPosting) || Request("GROUP " + Newsgroup) != GroupSelected) {
        // Closing does not pass through GetResponse, so LastReply still holds the refusal for the
        // error message.
        Close();
        return false;
    }
    ArticleCount = NumberIn(LastReply, 1);
    LowArticle = NumberIn(LastReply, 2);
    HighArticle = NumberIn(LastReply, 3);
    CurArticle = 0;
    return true;
}

void USENET::Close()
{
    Server.Quit();
    ArticleCount = LowArticle = HighArticle = CurArticle = 0;
}

bool USENET::AddLines(const TextLines& lines)
{
    // Without code 340 the article must not follow, as the server would read its lines as
    // commands.
    if (Private || Request("POST") != SendArticle)
        return false;
    OutgoingMessage article(lines, HeaderKludges);
    article.AddDefaultHeader(PathHeader, HostName);
    article.AddDefaultHeader(FromHeader, Format("%s <%s@%s>", From, UserName, HostName));
    article.AddHeader("Newsgroups: ", Newsgroup);
    article.AddDefaultHeader(SubjectHeader, Subject);
    article.AddDefaultHeader(OrganizationHeader, Organization);
    article.AddHeader(DateHeader, InternetDateText(Written));
    article.AddHeader("Lines: ", std::to_string(article.Body.size()));
    article.AddDefaultHeader(NewsreaderHeader, Newsreader);
    if (!MessageId.empty())
        article.AddHeader(MessageIdHeader, MessageId);
    AddFidoHeaders(article, lines);
    CurArticle = 0;
    return GetResponse(Server.SendMessage(article)) == Posted;
}

bool USENET::ReadLines(uint32_t number, TextLines& lines, int width)
{
    lines.Clear();
    New();
    if (Request(Format("ARTICLE %lu", number)) != ArticleFollows || !Receive(number, lines, width))
        return false;
    CurArticle = number;
    return true;
}

bool USENET::HasArticle(std::string_view messageId)
{
    // Some servers make the article current, and the one that was is then no longer known.
    CurArticle = 0;
    return Request(Format("STAT %s", messageId)) == ArticleSelected;
}

bool USENET::ArticleIsGone() const
{
    return LastReply.Code == NoSuchNumber || LastReply.Code == NoSuchArticle;
}

bool USENET::ReadHeader(uint32_t number)
{
    New();
    if (!Select(number) || Request("HEAD") != HeadFollows || !Receive(number, Text, WholeLines))
        return false;
    Text.RemoveIf([](std::string_view line) { return !IsKludge(line); });
    // Looked up before TakeSummary, which removes the Subject header from the text.
    const bool complete = FindHeader(Text, FromHeader) && FindHeader(Text, SubjectHeader);
    TakeSummary();
    return complete;
}

void USENET::TakeSummary()
{
    if (const auto from = FindHeader(Text, FromHeader))
        TakeParty(*from, From, FromAddress);
    if (const auto to = FindHeader(Text, ToHeader))
        TakeParty(*to, To, ToAddress);
    Text.RemoveIf([](std::string_view line) {
        return std::ranges::none_of(SummaryHeaders, [&](auto name) { return StartsWithNoCase(line.substr(1), name); });
    });
}

uint32_t USENET::MsgnToUid(uint32_t position)
{
    // Counts as if the numbers ran without gaps: with 100 as the lowest, position 3 is 102. Zero
    // and positions beyond the count come back unchanged.
    return position != 0 && position <= ArticleCount ? LowArticle + position - 1 : position;
}

uint32_t USENET::UidToMsgn(uint32_t number)
{
    // The test for 0 matters while the range is 0 to 0, as after Close: number 0 would otherwise
    // become position 1.
    return number >= LowArticle && number <= HighArticle && number != 0 ? number - LowArticle + 1 : number;
}

uint32_t USENET::Move(std::string_view command)
{
    // A reply that starts with "223 105" gives 105. After a failure the position counts as
    // unknown, so the next Select asks the server again.
    return CurArticle = Request(command) == ArticleSelected ? NumberIn(LastReply, 1) : 0;
}

uint32_t USENET::Select(uint32_t number)
{
    if (number == 0 || number == CurArticle)
        return number;
    return CurArticle = Request(Format("STAT %lu", number)) == ArticleSelected ? number : 0;
}

// LAST is NNTP's word for the article before the current one, not for the final one. `number`
// changes only on success.
bool USENET::Step(uint32_t& number, Direction direction)
{
    const bool up = direction == Direction::Up;
    // The server can step only from an article that exists.
    uint32_t found = Select(number) ? Move(up ? "NEXT" : "LAST") : 0;
    if (found == 0)
        found = Probe(number, direction);
    // WalkTo can return an article that it had reached before the connection broke, hence IsOpen.
    // A number that does not lie in the wanted direction is refused, so that a caller's loop makes
    // progress.
    if (found == 0 || !IsOpen() || (up ? found <= number : found >= number))
        return false;
    number = found;
    return true;
}

// Tries the numbers beside this one, as most gaps are small.
uint32_t USENET::Probe(uint32_t number, Direction direction)
{
    // Signed 64-bit values can step below 0 or past the largest 32-bit number without wrapping.
    // From 0 upwards the search starts at the lowest article.
    const int64_t step = static_cast<int64_t>(direction), lowest = std::max(LowArticle, 1u), highest = HighArticle;
    int64_t candidate = direction == Direction::Up ? std::max(number + step, lowest) : std::min(number + step, highest);
    for (int probes = 0; candidate >= lowest && candidate <= highest; candidate += step) {
        // From 100 upwards, 101 to 116 are tried one by one; at 117 the walk takes over.
        if (++probes > MostProbes)
            return WalkTo(number, direction);
        // CurArticle is now the article found, or 0 when the failure was not a gap, which ends the
        // search.
        if (Select(static_cast<uint32_t>(candidate)) || !ArticleIsGone())
            return CurArticle;
    }
    return 0;
}

// Crosses a gap of any width, by going through the group from its first article.
uint32_t USENET::WalkTo(uint32_t number, Direction direction)
{
    // Selecting the group again puts the server back at its first article, which the bare STAT
    // then names.
    if (Request("GROUP " + Newsgroup) != GroupSelected)
        return 0;
    uint32_t below = 0, article = Move("STAT");
    // With articles 5, 9 and 40 and `number` 20, this ends with 9 in `below` and 40 in `article`.
    // A failed NEXT gives 0, which stops it, as does a number that does not rise.
    for (; article > below && article < number; article = Move("NEXT"))
        below = article;
    if (direction == Direction::Down)
        return below;
    return article == number ? Move("NEXT") : article;
}
