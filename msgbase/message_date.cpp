#include "msgbase/message_date.h"

#include "records/support/clock.h"
#include "records/support/text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

namespace {

constexpr int TmBaseYear = 1900;
constexpr size_t NameLength = 3;
constexpr std::array<std::string_view, 7> DayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

bool IsMonth(unsigned month)
{
    return month >= 1 && month <= MonthNames.size();
}

// Three letters as one number, each folded to lower case; folding makes no other byte a letter.
constexpr uint32_t FoldedName(std::string_view letters)
{
    uint32_t number = 0;
    for (const char letter : letters)
        number = number << 8 | (static_cast<uint8_t>(letter) | 0x20);
    return number;
}

// Takes up to two digits, and the separators before them, off the front of `rest`.
uint8_t TakeTwoDigits(std::string_view& rest)
{
    // Every message has a date, and a search of the set of separators would cost more than the rest.
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == ':'))
        rest.remove_prefix(1);
    uint8_t number = 0;
    for (int digits = 0; digits < 2 && !rest.empty() && IsDigit(rest.front()); ++digits) {
        number = static_cast<uint8_t>(number * 10 + rest.front() - '0');
        rest.remove_prefix(1);
    }
    return number;
}

std::string_view TakeName(std::string_view& rest)
{
    rest = TrimLeft(rest);
    const std::string_view name = rest.substr(0, NameLength);
    rest.remove_prefix(name.size());
    return name;
}

// Two digits at `at`, the first of which may be a blank; nothing when they are not.
std::optional<uint8_t> TwoDigitsAt(std::string_view text, size_t at, bool blankFirst)
{
    const char tens = text[at], ones = text[at + 1];
    if (!IsDigit(ones) || !(IsDigit(tens) || (blankFirst && tens == ' ')))
        return std::nullopt;
    return static_cast<uint8_t>((tens == ' ' ? 0 : (tens - '0') * 10) + ones - '0');
}

// Nearly every message is dated in the form that FidoDateText writes. Read by position, it costs a tenth
// of the general reader, which came to as much as the rest of taking a message apart. Nothing when the
// text has another form; what it reads is what the general reader would.
std::optional<std::optional<MDATE>> ReadWrittenForm(std::string_view text, uint16_t earliestYear)
{
    constexpr size_t Length = 19;
    if (text.size() != Length || text[2] != ' ' || text[6] != ' ' || text[9] != ' ' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':' || WhiteSpace.find(text[3]) != std::string_view::npos)
        return std::nullopt;
    const auto day = TwoDigitsAt(text, 0, true), year = TwoDigitsAt(text, 7, false),
               hour = TwoDigitsAt(text, 11, false), minute = TwoDigitsAt(text, 14, false),
               second = TwoDigitsAt(text, 17, false);
    if (!day || !year || !hour || !minute || !second)
        return std::nullopt;
    MDATE date;
    date.Day = *day;
    date.Month = std::max<uint8_t>(MonthFromName(text.substr(3, NameLength)), 1);
    date.Year = FullYear(*year, earliestYear);
    date.Hour = *hour;
    date.Minute = *minute;
    date.Second = *second;
    return date.IsValid() ? std::optional(date) : std::nullopt;
}

std::optional<MDATE> ReadFidoDate(std::string_view text, uint16_t earliestYear)
{
    if (auto date = ReadWrittenForm(text, earliestYear))
        return *date;
    if (std::ranges::find(DayNames, text.substr(0, NameLength)) != DayNames.end())
        text.remove_prefix(NameLength);
    MDATE date;
    date.Day = TakeTwoDigits(text);
    date.Month = std::max<uint8_t>(MonthFromName(TakeName(text)), 1);
    date.Year = FullYear(TakeTwoDigits(text), earliestYear);
    date.Hour = TakeTwoDigits(text);
    date.Minute = TakeTwoDigits(text);
    date.Second = TakeTwoDigits(text);
    return date.IsValid() ? std::optional(date) : std::nullopt;
}

} // namespace

MDATE MDATE::FromTime(time_t time)
{
    const std::tm local = LocalTime(time);
    return {.Day = static_cast<uint8_t>(local.tm_mday),
            .Month = static_cast<uint8_t>(local.tm_mon + 1),
            .Year = static_cast<uint16_t>(local.tm_year + TmBaseYear),
            .Hour = static_cast<uint8_t>(local.tm_hour),
            .Minute = static_cast<uint8_t>(local.tm_min),
            .Second = static_cast<uint8_t>(local.tm_sec)};
}

MDATE MDATE::Current()
{
    return FromTime(Now());
}

bool MDATE::IsValid() const
{
    return Day >= 1 && Day <= 31 && IsMonth(Month) && Year >= 1970 && Hour < 24 && Minute < 60 && Second < 60;
}

bool MDATE::IsOnCalendar() const
{
    return IsValid() && FromTime(ToTime()).Month == Month;
}

time_t MDATE::Midnight() const
{
    return MDATE{Day, Month, Year}.ToTime();
}

// Asking the time zone takes longer than the rest of storing a message, and nearly every date that a toss
// stores falls in an hour that it has just seen: the one its messages were written in, or the one they
// arrive in. In an hour that no change of offset falls into, a date is the hour's start plus its minutes
// and seconds.
time_t MDATE::ToTime() const
{
    const auto seconds = [](const MDATE& date) {
        return FromLocalTime({.tm_sec = date.Second,
                              .tm_min = date.Minute,
                              .tm_hour = date.Hour,
                              .tm_mday = date.Day,
                              .tm_mon = date.Month - 1,
                              .tm_year = date.Year - TmBaseYear});
    };
    // The hour, and the zone as tzset left it.
    using Key = std::tuple<uint16_t, uint8_t, uint8_t, uint8_t, const char*, const char*, long, int>;
    static std::array<std::optional<std::pair<Key, time_t>>, 2> known; // and the hour's start
    static size_t older = 0;

    if (Minute >= 60 || Second >= 60)
        return seconds(*this);
    const Key key{Year, Month, Day, Hour, tzname[0], tzname[1], timezone, daylight};
    auto hour = std::ranges::find_if(known, [&](const auto& entry) { return entry && entry->first == key; });
    if (hour == known.end()) {
        const time_t start = seconds({Day, Month, Year, Hour, 0, 0});
        if (seconds({Day, Month, Year, Hour, 59, 59}) - start != 59 * 60 + 59)
            return seconds(*this);
        hour = known.begin() + older;
        hour->emplace(key, start);
        older = (older + 1) % known.size();
    }
    return (*hour)->second + Minute * 60 + Second;
}

bool MDATE::operator==(const MDATE& other) const
{
    const auto fields = [](const MDATE& date) {
        return std::tie(date.Day, date.Month, date.Year, date.Hour, date.Minute, date.Second);
    };
    return Text == other.Text && (!Text.empty() || fields(*this) == fields(other));
}

std::string_view MDATE::MonthName() const
{
    return MonthNames[IsMonth(Month) ? Month - 1 : 0];
}

uint8_t MonthFromName(std::string_view name)
{
    if (name.size() != NameLength)
        return 0;
    // Every message's date has one, so the three letters, folded to lower case, are compared as one number.
    constexpr auto Known = [] {
        std::array<uint32_t, MonthNames.size()> numbers{};
        std::ranges::transform(MonthNames, numbers.begin(), FoldedName);
        return numbers;
    }();
    const auto found = std::ranges::find(Known, FoldedName(name));
    return found == Known.end() ? 0 : static_cast<uint8_t>(found - Known.begin() + 1);
}

uint16_t FullYear(unsigned twoDigits, uint16_t earliest)
{
    const unsigned year = TmBaseYear + twoDigits;
    return static_cast<uint16_t>(year < earliest ? year + 100 : year);
}

// Every message that leaves is dated with this, so it is put together by hand rather than formatted:
// "%2d %s %02d  %02d:%02d:%02d" of the fields modulo 100.
std::string FidoDateText(const MDATE& date)
{
    if (!date.Text.empty())
        return date.Text.Str();
    std::string text(19, ' ');
    const auto put = [&](size_t at, unsigned value, char blank) {
        value %= 100;
        text[at] = value < 10 ? blank : static_cast<char>('0' + value / 10);
        text[at + 1] = static_cast<char>('0' + value % 10);
    };
    put(0, date.Day, ' ');
    date.MonthName().copy(text.data() + 3, NameLength);
    put(7, date.Year, '0');
    put(11, date.Hour, '0');
    text[13] = text[16] = ':';
    put(14, date.Minute, '0');
    put(17, date.Second, '0');
    return text;
}

MDATE ParseFidoDate(std::string_view text, const MDATE& otherwise, uint16_t earliestYear)
{
    if (auto date = ReadFidoDate(text, earliestYear))
        return *date;
    MDATE date = otherwise;
    date.Text = text;
    return date;
}

MDATE ParseFidoDate(std::string_view text, uint16_t earliestYear)
{
    if (auto date = ReadFidoDate(text, earliestYear))
        return *date;
    MDATE date = MDATE::Current();
    date.Text = text;
    return date;
}
