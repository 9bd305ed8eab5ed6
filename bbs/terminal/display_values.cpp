/*
 * Finds the value that a display code stands for and sends it to the terminal as data. ShowValue
 * searches ValueCodes for the family and the last byte and calls the function in that row, which
 * builds the text from the state of the call. A ^F code without a row there is looked up in
 * SwitchCodes, whose functions only choose between the language's Yes and No. Many rows use
 * templates that take a pointer to a member, so another plain field needs just another row. No
 * value is kept between two codes.
 */
#include "bbs/terminal/display_values.h"

#include "bbs/terminal/embedded.h"
#include "records/areas/file_areas.h"
#include "records/areas/message_areas.h"
#include "records/caller/language.h"
#include "records/caller/limit_classes.h"
#include "records/caller/statistics.h"
#include "records/config/config.h"
#include "records/users/user_base.h"

namespace {

using Call = const TEmbedded&;

std::string Text(const auto& value)
{
    return Format("%s", value);
}

template <auto Field>
std::string OfCall(Call call)
{
    // std::invoke takes pointers to fields and to methods alike, so both Line and MinutesOnline()
    // can stand in the table.
    return Text(std::invoke(Field, call));
}

template <auto Field>
std::string OfUser(Call call)
{
    return Text(std::invoke(Field, call.Caller));
}

template <auto Field>
std::string OfConfig(Call call)
{
    return Text(call.Cfg.*Field);
}

template <auto Field>
std::string OfMsgArea(Call call)
{
    // Without a current area the code shows nothing.
    return call.MsgArea ? Text(call.MsgArea->*Field) : "";
}

template <auto Field>
std::string OfFileArea(Call call)
{
    return call.FileArea ? Text(call.FileArea->*Field) : "";
}

template <auto Field>
std::string OfStatistics(Call call)
{
    // Read again for each code that needs it, so a display with several such codes reads the
    // record several times.
    TStatistics statistics(call.Cfg.SystemDirectory());
    statistics.Read(call.Line);
    return Text(statistics.*Field);
}

LIMITS LimitsOf(Call call)
{
    TLimits limits(call.Cfg.SystemDirectory());
    limits.Read(call.Caller.LimitClass);
    // Only the LIMITS part is copied out; the TLimits object ends with this function.
    return limits;
}

template <auto Field>
std::string OfLimits(Call call)
{
    return Text(LimitsOf(call).*Field);
}

std::string DateOf(time_t time, Call call)
{
    const std::tm date = LocalTime(time);
    // std::tm counts months from 0 and years from 1900, while Month is given 1 to 12. The
    // precision cuts the month's name to three bytes, as in "5 Mar 1996".
    return Format("%d %3.3s %d", date.tm_mday, call.Language.Month(date.tm_mon + 1), date.tm_year + 1900);
}

std::string TimeOf(time_t time)
{
    const std::tm clock = LocalTime(time);
    return Format("%2d:%02d:%02d", clock.tm_hour, clock.tm_min, clock.tm_sec);
}

std::string Today(Call call)
{
    return DateOf(Now(), call);
}

std::string TimeNow(Call)
{
    return TimeOf(Now());
}

int64_t Kilobytes(int64_t bytes)
{
    // Rounds up: 1 and 1024 bytes both give 1, 1025 bytes give 2, and 0 stays 0.
    return (bytes + 1023) / 1024;
}

std::string Ratio(uint32_t down, uint32_t up, int64_t withoutUploads)
{
    // The division drops its remainder, so 10 down and 4 up show as "2:1", and fewer down than up
    // as "0:1". Without uploads there is nothing to divide by, and the plain amount stands before
    // ":0".
    return up != 0 ? Format("%lu:1", down / up) : Format("%lu:0", withoutUploads);
}

std::string ByteRatio(Call call)
{
    // A caller with 5000 bytes down and none up gets "5:0", since only that form counts in
    // kilobytes.
    return Ratio(call.Caller.DownloadBytes, call.Caller.UploadBytes, Kilobytes(call.Caller.DownloadBytes));
}

std::string FileRatio(Call call)
{
    return Ratio(call.Caller.DownloadFiles, call.Caller.UploadFiles, call.Caller.DownloadFiles);
}

std::string KilobytesLeftToday(Call call)
{
    // The limit counts kilobytes. A caller who is past it has 0 left, not a negative amount.
    return Text(std::max<int64_t>(LimitsOf(call).DownloadLimit - Kilobytes(call.Caller.TodayDownloadBytes), 0));
}

std::string FirstName(Call call)
{
    // NextWord shortens the view it is given. This one is local, so the caller's record keeps the
    // whole name.
    std::string_view name = call.Caller.Name;
    return Text(NextWord(name, " "));
}

std::string BirthDate(Call call)
{
    return Format("%d-%02d-%04d", call.Caller.BirthDay, call.Caller.BirthMonth, call.Caller.BirthYear);
}

std::string TerminalKind(Call call)
{
    // The first kind that applies wins, so RIP hides AVATAR and ANSI. All four names are padded to
    // six characters, which keeps the columns of a display in line.
    return call.Rip ? "RIP   " : call.Avatar ? "AVATAR" : call.Ansi ? "ANSI  " : "TTY   ";
}

std::string MessagesAhead(Call call)
{
    const TMsgData* area = call.MsgArea;
    // Widened before the subtraction, so that a position beyond the number of messages gives a
    // negative result, shown as 0, and cannot wrap round to a huge count.
    return area ? Text(std::max<int64_t>(int64_t{area->ActiveMsgs} - area->LastReadPosition, 0)) : "";
}

// An octal escape ends after three digits, so "\002A" is two codes, ^B and A. In "\x02A" the A
// would be read as another hexadecimal digit.
struct ValueCode {
    ValueFamily Family;
    std::string_view Codes; // any one of these bytes; in octal, so that \002 is ^B
    // A plain function pointer: a lambda in the table must not capture anything.
    std::string (*Value)(Call);
};

using enum ValueFamily;

// The first row that fits is used, so a byte should stand only once within a family. A ^F byte
// listed here would also hide a switch of the same byte.
constexpr ValueCode ValueCodes[] = {
    {CtrlF, "\002A", OfUser<&USER::Name>},
    {CtrlF, "\003", OfUser<&USER::City>},
    {CtrlF, "\004", Today},
    {CtrlF, "\005P", OfUser<&USER::Calls>},
    {CtrlF, "\006W", FirstName},
    {CtrlF, "\013", OfUser<&USER::TodayMinutes>},
    {CtrlF, "\014U", OfCall<&TEmbedded::MinutesOnline>},
    {CtrlF, "\017", OfCall<&TEmbedded::TimeRemain>},
    {CtrlF, "\020", [](Call c) { return TimeOf(Now() + c.SecondsLeft()); }},
    {CtrlF, "\021", OfStatistics<&TStatistics::SystemCalls>},
    {CtrlF, "\022", [](Call c) { return Text(int64_t{c.Caller.DownloadBytes} - c.Caller.UploadBytes); }},
    {CtrlF, "\023", OfUser<&USER::Signature>},
    {CtrlF, "\024", TimeNow},
    {CtrlF, "\027", [](Call c) { return Text(Kilobytes(c.Caller.UploadBytes)); }},
    {CtrlF, "\030", [](Call c) { return Text(Kilobytes(c.Caller.DownloadBytes)); }},
    {CtrlF, "\031", ByteRatio},
    {CtrlF, "2", OfUser<&USER::Age>},
    {CtrlF, "5", BirthDate},
    {CtrlF, "9", FileRatio},
    {CtrlF, "?", TerminalKind},
    {CtrlF, "D", OfUser<&USER::EMailAddress>},
    {CtrlF, "E", OfUser<&USER::Phone>},
    {CtrlF, "N", OfMsgArea<&TMsgData::LastReadPosition>},
    {CtrlF, "O", MessagesAhead},
    {CtrlF, "Q", OfUser<&USER::UploadFiles>},
    {CtrlF, "R", OfUser<&USER::UploadBytes>},
    {CtrlF, "S", OfUser<&USER::DownloadFiles>},
    {CtrlF, "T", OfUser<&USER::DownloadBytes>},
    {CtrlF, "V", OfUser<&USER::ScreenHeight>},
    {CtrlF, "[", KilobytesLeftToday},
    {CtrlF, "\\", [](Call c) { return Text(c.Language.LanguageName); }},

    {CtrlK, "0", OfCall<&TEmbedded::TimeRemain>},
    {CtrlK, "1", OfMsgArea<&MESSAGE::Key>},
    {CtrlK, "2", OfFileArea<&FILES::Key>},
    {CtrlK, "7", [](Call c) { return Text(c.Caller.FileTag.Count()); }},
    {CtrlK, "8", OfFileArea<&FILES::ActiveFiles>},
    {CtrlK, "9", OfMsgArea<&MESSAGE::ActiveMsgs>},
    {CtrlK, "A", OfStatistics<&TStatistics::SystemCalls>},
    {CtrlK, "B", OfStatistics<&TStatistics::LastCaller>},
    {CtrlK, "D", OfMsgArea<&MESSAGE::FirstMessage>},
    {CtrlK, "E", OfMsgArea<&MESSAGE::LastMessage>},
    {CtrlK, "I", TimeNow},
    {CtrlK, "J", Today},
    {CtrlK, "K", OfCall<&TEmbedded::MinutesOnline>},
    {CtrlK, "Q", OfLimits<&LIMITS::CallTime>},
    {CtrlK, "T", OfLimits<&LIMITS::DownloadLimit>},
    {CtrlK, "W", OfCall<&TEmbedded::Line>},
    {CtrlK, "Y", OfMsgArea<&MESSAGE::Display>},
    {CtrlK, "Z", OfFileArea<&FILES::Display>},
    {CtrlK, "[", KilobytesLeftToday},

    {CtrlR, "\003", OfConfig<&CONFIG::SystemName>},
    {CtrlR, "\004", OfConfig<&CONFIG::SysopName>},

    {CtrlW, "\001", [](Call c) { return DateOf(c.Caller.LastCall, c); }},
    {CtrlW, "\003", OfConfig<&CONFIG::SystemName>},
    {CtrlW, "\004", OfConfig<&CONFIG::SysopName>},
    {CtrlW, "P", OfUser<&USER::Phone>},
    {CtrlW, "R", OfUser<&USER::RealName>},

    {FileArea, "A", OfFileArea<&FILES::Key>},
    {FileArea, "N", OfFileArea<&FILES::Display>},
    {MessageArea, "#", OfMsgArea<&MESSAGE::ActiveMsgs>},
    {MessageArea, "A", OfMsgArea<&MESSAGE::Key>},
    {MessageArea, "L", OfMsgArea<&MESSAGE::LastMessage>},
    {MessageArea, "N", OfMsgArea<&MESSAGE::Display>},
    {Line, "N", OfCall<&TEmbedded::Line>},
};

template <auto Field>
bool TerminalHas(Call call)
{
    return call.*Field;
}

template <auto Field>
bool UserHas(Call call)
{
    // The record's switch counts as on only when it is exactly 1; any other value shows as No.
    return call.Caller.*Field == 1;
}

// The ^F codes that show the language's Yes or No.
struct SwitchCode {
    uint8_t Code;
    bool (*IsOn)(Call);
};

constexpr SwitchCode SwitchCodes[] = {
    {'!', TerminalHas<&TEmbedded::Color>},   {'$', UserHas<&USER::InUserList>},
    {'0', UserHas<&USER::FullScreenEditor>}, {'3', TerminalHas<&TEmbedded::HotKeys>},
    {'6', UserHas<&USER::MailCheck>},        {'8', TerminalHas<&TEmbedded::Avatar>},
    {':', UserHas<&USER::FullScreenLists>},  {';', UserHas<&USER::FullScreenReader>},
    {'=', TerminalHas<&TEmbedded::Rip>},     {'B', UserHas<&USER::FileCheck>},
    {'I', UserHas<&USER::IbmChars>},         {'K', UserHas<&TUser::ShowKludges>},
    {'X', TerminalHas<&TEmbedded::Ansi>},    {'Y', UserHas<&USER::MorePrompt>},
    {'Z', UserHas<&USER::ScreenClear>},
};

} // namespace

void ShowValue(ValueFamily family, uint8_t code, TEmbedded& terminal)
{
    for (const ValueCode& row : ValueCodes) {
        // The same byte means different things in different families: A is the caller's name
        // behind ^F, but the number of system calls behind ^K. The text goes out as an argument of
        // "%s", so a '%' in a name is not taken for a conversion.
        if (row.Family == family && row.Codes.find(static_cast<char>(code)) != std::string_view::npos)
            return terminal.OutString("%s", row.Value(terminal));
    }
    // The switches belong to ^F alone. A '!' behind ^K finds its row here and still shows nothing.
    const auto row = std::ranges::find(SwitchCodes, code, &SwitchCode::Code);
    if (family == CtrlF && row != std::end(SwitchCodes))
        terminal.OutString("%s", terminal.Language.Text(row->IsOn(terminal) ? TextId::Yes : TextId::No));
}
