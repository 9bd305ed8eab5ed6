/*
 * Turns a base's messages into Internet mail and back. OutgoingMessage divides the lines into
 * Headers and Body, and what the caller adds later joins the headers. IncomingMessage gets a mail
 * line by line through Take: up to the first empty line they go to TakeHeader, after it they are
 * wrapped into the text. Headers lose their control characters both ways, so a value cannot start
 * a line of its own.
 */
#include "msgbase/internet/internet_message.h"

#include "msgbase/internet/address_header.h"
#include "records/support/clock.h"
#include "records/support/text.h"

#include <algorithm>

namespace {

constexpr int TmBaseYear = 1900;
constexpr uint16_t EarliestShortYear = 1980;
constexpr size_t MonthNameLength = 3;

uint16_t YearOf(std::string_view word)
{
    const auto year = static_cast<uint16_t>(LeadingNumber(word));
    return year < 100 ? FullYear(year, EarliestShortYear) : year;
}

// "10:05:33", with or without the colons and the seconds.
void TakeTime(std::string_view word, MDATE& date)
{
    for (uint8_t* field : {&date.Hour, &date.Minute, &date.Second}) {
        if (word.empty())
            return;
        // "100533" has no colon, so two digits are taken at a time: 10, 05, 33. "9:05" stops at
        // the colon and leaves the seconds as they were.
        const std::string_view digits = word.substr(0, std::min<size_t>(word.find(':'), 2));
        *field = static_cast<uint8_t>(LeadingNumber(digits));
        word = TrimLeft(word.substr(digits.size()), ":");
    }
}

bool FitsEnvelope(char c)
{
    return c != '<' && c != '>' && c != ' ';
}

constexpr char ShownKludgeMark = '@';
constexpr std::string_view ExtensionPrefix = "X-";

// "MSGID", "SEEN-BY", "INTL": the form of a FidoNet control word, which no header of the Internet's own has.
bool IsControlWord(std::string_view word)
{
    const auto fits = [](char c) { return (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '-'; };
    return !word.empty() && std::ranges::all_of(word, fits) && !word.starts_with(ExtensionPrefix);
}

} // namespace

std::string InternetDateText(MDATE local)
{
    local.Month = MonthFromName(local.MonthName());
    const std::tm time = UniversalTime(local.IsValid() ? local.ToTime() : Now());
    return Format("%d %s %d %02d:%02d:%02d GMT", time.tm_mday, MonthNames[time.tm_mon], time.tm_year + TmBaseYear,
                  time.tm_hour, time.tm_min, time.tm_sec);
}

MDATE ParseInternetDate(std::string_view text, MDATE otherwise)
{
    MDATE date = otherwise;
    std::string_view word = NextWord(text);
    // Skips a weekday, as in "Tue, 5 Mar 2024 10:05:33". Parts that are missing keep their values
    // from otherwise, which is also the answer when the result, such as 31 Feb, is on no calendar.
    if (!word.empty() && !IsDigit(word.front()))
        word = NextWord(text);
    if (!word.empty())
        date.Day = static_cast<uint8_t>(LeadingNumber(word));
    if (const uint8_t month = MonthFromName(NextWord(text).substr(0, MonthNameLength)))
        date.Month = month;
    if (word = NextWord(text); !word.empty())
        date.Year = YearOf(word);
    TakeTime(NextWord(text), date);
    return date.IsOnCalendar() ? date : otherwise;
}

std::string SenderWithin(std::string_view header, size_t limit)
{
    std::string name, address;
    if (header.size() > limit)
        ParseAddress(header, name, address);
    return address.empty() ? std::string(header) : address;
}

std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view name)
{
    return StartsWithNoCase(line, name) ? std::optional(line.substr(name.size())) : std::nullopt;
}

std::optional<std::string> EnvelopeAddress(std::string_view text)
{
    // A line break here would end the SMTP command early, so control characters are refused, not
    // replaced.
    if (text.empty() || std::ranges::any_of(text, IsControl))
        return std::nullopt;
    if (std::ranges::all_of(text, FitsEnvelope))
        return std::string(text);
    std::string name, address;
    ParseAddress(text, name, address);
    // Without its host it would be a piece of the name, and could reach a stranger on the server itself.
    if (address.find('@') == std::string::npos || !std::ranges::all_of(address, FitsEnvelope))
        return std::nullopt;
    return address;
}

OutgoingMessage::OutgoingMessage(const TextLines& text, std::span<const std::string_view> headerKludges)
{
    for (const std::string_view line : text) {
        // Control lines not named in headerKludges are left out of the mail; the others lose their
        // mark and become headers.
        if (!IsControlLine(line))
            Body.push_back(line);
        else if (std::ranges::any_of(headerKludges, [&](auto name) { return IsKludge(line, name); }))
            AddHeader({}, line.substr(1));
    }
}

void OutgoingMessage::AddHeader(std::string_view name, std::string_view value)
{
    Headers.push_back(std::string(name) + ReplaceControls(value, ' '));
}

void OutgoingMessage::AddDefaultHeader(std::string_view name, std::string_view value)
{
    if (std::ranges::none_of(Headers, [&](const auto& line) { return line.starts_with(name); }))
        AddHeader(name, value);
}

IncomingMessage::IncomingMessage(MessageHeader& header, TextLines& text, int width) :
    Header(header), Text(text), Width(width)
{
    // A mail without a usable Date header keeps this time.
    Header.Written = Header.Arrived = MDATE::Current();
}

std::string AsOutsidersHeader(std::string_view line)
{
    std::string header = ReplaceControls(line, ' ');
    // "MSGID: 1" becomes "X-MSGID: 1", so that an outsider's header is not read as one of the
    // base's own control lines.
    if (IsControlWord(header.substr(0, header.find_first_of(": "))))
        header.insert(0, ExtensionPrefix);
    return KludgeMark + header;
}

void ShowControls(std::string& line)
{
    // A body line must not pass for a control line, so the mark is shown as an at sign, and a
    // space moves SeenByPrefix off the line start.
    std::ranges::replace(line, KludgeMark, ShownKludgeMark);
    if (line.starts_with(SeenByPrefix))
        line.insert(0, 1, ' ');
}

void IncomingMessage::Take(std::string_view line)
{
    if (InBody) {
        TextLines pieces;
        WrapLine(line, Width, pieces);
        // Done piece by piece after wrapping, since a wrap can bring the prefix to the start of a
        // line.
        for (std::string& piece : pieces) {
            ShowControls(piece);
            Text.Add(std::move(piece));
        }
    } else if (line.empty()) {
        InBody = true;
    } else {
        TakeHeader(line);
    }
}

void IncomingMessage::TakeHeader(std::string_view line)
{
    // The whole header stays in the text; the fields below are read from the line as it came.
    Text.Add(AsOutsidersHeader(line));
    if (const auto from = HeaderValue(line, FromHeader))
        Header.From = SenderWithin(ReplaceControls(*from, ' '), decltype(Header.From)::MaxLength);
    else if (const auto subject = HeaderValue(line, SubjectHeader))
        Header.Subject = ReplaceControls(*subject, ' ');
    else if (const auto date = HeaderValue(line, DateHeader))
        Header.Written = ParseInternetDate(*date, Header.Written);
}
