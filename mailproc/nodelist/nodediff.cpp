/*
 * Brings a weekly nodelist up to date from its diffs, and checks the CRC that a list states.
 * UpdateNodelist starts from the newest list and calls ApplyNextDiff until it returns false. For
 * each week, NextNodelistDay gives the number of the next list, ApplyNodediff makes its text in
 * memory and CheckListCrc judges it; only then is a list written or deleted.
 */
#include "mailproc/nodelist/nodediff.h"

#include "records/support/clock.h"
#include "records/support/crc.h"
#include "records/support/path.h"
#include "records/support/text.h"

namespace {

constexpr int DaysPerWeek = 7, DaysPerYear = 365, HalfAYear = 180;
constexpr int FirstTmYear = 1900;
constexpr size_t DayDigits = 3;
constexpr char EndOfFile = '\x1a';
constexpr size_t CrcDigits = 5;

// Takes whole lines, with their ends, off the front of `rest`. Nothing when it has fewer.
std::optional<std::string_view> TakeLines(std::string_view& rest, int64_t count)
{
    // A last line without a newline counts as a whole one, so "a\nb" holds two. A count of 0 gives
    // an empty view, which is not a failure. When lines are lacking, `rest` stays as it was.
    size_t length = 0;
    for (; count > 0; --count) {
        if (length == rest.size())
            return std::nullopt;
        length = std::min(rest.find('\n', length), rest.size() - 1) + 1;
    }
    const std::string_view lines = rest.substr(0, length);
    rest.remove_prefix(length);
    return lines;
}

std::string_view FirstLine(std::string_view text)
{
    return TrimRight(text.substr(0, text.find('\n')));
}

// A list or diff whose extension is the day of the year, as in NODELIST.005.
struct DayFile {
    std::string Base; // as the directory spells it
    int Day = 0;
    time_t Modified = 0;

    std::string Name() const { return Format("%s.%03d", Base, Day); }
};

std::vector<DayFile> DayFiles(std::string_view directory, std::string_view base)
{
    std::vector<DayFile> files;
    for (const std::string& name : ListDirectory(directory)) {
        // Wants a single dot with three digits after it, so a diff set aside as .bad drops out.
        const auto parts = SplitFields(name, '.');
        if (parts.size() != 2 || !EqualsNoCase(parts[0], base) || parts[1].size() != DayDigits ||
            !std::ranges::all_of(parts[1], IsDigit))
            continue;
        if (const auto status = StatusOf(JoinPath(directory, name)); status && status->IsRegular)
            files.push_back({std::string(parts[0]), static_cast<int>(LeadingNumber(parts[1])), status->Modified});
    }
    return files;
}

std::optional<DayFile> NewestList(std::string_view directory, std::string_view base)
{
    std::vector<DayFile> lists = DayFiles(directory, base);
    if (lists.empty())
        return std::nullopt;
    // Highest day first, so the search below stops at the highest number that passes.
    std::ranges::sort(lists, std::greater(), [](const DayFile& list) { return std::pair(list.Day, list.Modified); });
    // The numbers begin again in January, while December's list may still lie about. From July on the
    // numbers are too close to show that, but the files' ages do.
    const DayFile& highest = lists.front();
    // With 362 from 28 December and 004 from 4 January, the days lie 358 apart, so being younger
    // at all is enough, and 004 wins. A 200 from the next July is only 162 below, and passes
    // because it is over 180 days younger. The highest list is never younger than itself, and is
    // the answer when no other passes.
    const auto thisYears = std::ranges::find_if(lists, [&](const DayFile& list) {
        const time_t younger = list.Modified - highest.Modified;
        return younger > (highest.Day - list.Day > HalfAYear ? 0 : HalfAYear * SecondsPerDay);
    });
    return thisYears != lists.end() ? *thisYears : highest;
}

// Moves `list` on by a week, if its diff is there and sound. True when another diff may follow.
bool ApplyNextDiff(std::string_view directory, DayFile& list, std::string_view diffBase, TLog& log, TStatus& status)
{
    // A diff carries the number of the list that it makes: 005 needs the diff 012.
    const DayFile next{list.Base, NextNodelistDay(list.Day, LocalTime().tm_year + FirstTmYear)};
    const std::string diffPath = FindListFile(directory, DayFile{std::string(diffBase), next.Day}.Name());
    const auto diff = ReadFile(diffPath);
    if (!diff)
        return false;
    const std::string activity = Format("Updating %s with %s", list.Name(), FileNameOf(diffPath));
    log.Write(":  %s", activity);
    status.SetLine(0, "%s", activity);
    status.SetLine(1, "");

    // Taken now, because `list` moves on before the old file is removed.
    const std::string listPath = JoinPath(directory, list.Name());
    const auto old = ReadFile(listPath);
    if (!old) {
        log.Write("!Unable to read %s", list.Name());
        return false;
    }
    const auto updated = ApplyNodediff(*old, *diff, status);
    // A list that states no CRC passes; only a stated one that does not hold counts against it.
    const auto crc = updated ? CheckListCrc(*updated) : std::nullopt;
    if (!updated || (crc && !crc->Holds())) {
        if (!updated)
            log.Write("!%s is damaged, or does not belong to %s", FileNameOf(diffPath), list.Name());
        else
            log.Write("!%s makes %s with the CRC %05u, not %05u", FileNameOf(diffPath), next.Name(), crc->Computed,
                      crc->Stated);
        // Tried again, it would fail again.
        const std::string aside = diffPath + ".bad";
        // With .bad at its end, the name no longer matches the one that the next run looks for.
        if (RenameFile(diffPath, aside))
            log.Write(":%s stays, and the diff is kept as %s", list.Name(), FileNameOf(aside));
        else
            log.Write("!Unable to rename %s", FileNameOf(diffPath));
        return false;
    }
    // The new list is written before the old one and the diff go: if that fails, both are still
    // there for another try.
    if (!ReplaceFile(JoinPath(directory, next.Name()), *updated, PublicFile)) {
        log.Write("!Unable to write %s", next.Name());
        return false;
    }
    list = next;
    RemoveFile(listPath);
    return RemoveFile(diffPath);
}

} // namespace

std::optional<std::string> ApplyNodediff(std::string_view list, std::string_view diff, TStatus& status)
{
    const size_t diffSize = diff.size();
    // The first line tells which list the diff was made for. Only `diff` moves past it, as the
    // commands count the list from its very first line. An empty diff ends here, so diffSize is
    // not 0 in the division below.
    if (FirstLine(diff) != FirstLine(list) || !TakeLines(diff, 1))
        return std::nullopt;

    std::string result;
    std::optional<size_t> shown;
    while (const auto line = TakeLines(diff, 1)) {
        if (const size_t percent = (diffSize - diff.size()) * 100 / diffSize; percent != shown)
            status.SetLine(1, "     %02lu%%", *(shown = percent));

        // Add from the diff, Copy from the list, or Delete from the list.
        const char command = line->front();
        if (line->size() < 2 || !IsDigit((*line)[1]) || (command != 'A' && command != 'C' && command != 'D'))
            continue;
        // Both views shrink as they are read. With the list h1, a, b and the diff h1, D1, A1, h2,
        // C2: D1 drops h1, A1 takes h2 out of the diff itself, C2 copies a and b, and the result
        // is h2, a, b. A count that runs past the end means damage.
        const auto lines = TakeLines(command == 'A' ? diff : list, LeadingNumber(line->substr(1)));
        if (!lines)
            return std::nullopt;
        if (command != 'D')
            result += *lines;
    }
    if (result.empty())
        return std::nullopt;
    if (!result.ends_with(EndOfFile))
        result += EndOfFile;
    return result;
}

std::optional<ListCrc> CheckListCrc(std::string_view list)
{
    const std::string_view first = FirstLine(list);
    const size_t colon = first.rfind(':');
    const std::string_view digits = colon == std::string_view::npos ? "" : Trim(first.substr(colon + 1));
    // Nothing here means that the list states no CRC, which is not the same as a wrong one. The
    // limit on digits comes before the number is read, and 65535 is the most that 16 bits hold.
    if (digits.empty() || digits.size() > CrcDigits || !std::ranges::all_of(digits, IsDigit) ||
        LeadingNumber(digits) > UINT16_MAX)
        return std::nullopt;
    const size_t lineEnd = list.find('\n');
    // The sum leaves out the first line, which states it, and the end mark with all that follows.
    std::string_view rest = lineEnd == std::string_view::npos ? "" : list.substr(lineEnd + 1);
    rest = rest.substr(0, rest.find(EndOfFile));
    return ListCrc{static_cast<uint16_t>(LeadingNumber(digits)), StringCrc16(rest)};
}

int NextNodelistDay(int day, int currentYear)
{
    // The length of the year before `currentYear` decides where the numbers begin again: 362 gives
    // 369, which becomes 4 after 365 days, and 3 after a leap year.
    const int year = currentYear - 1;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    const int length = DaysPerYear + leap, next = day + DaysPerWeek;
    return next > length ? next - length : next;
}

std::string FindListFile(std::string_view directory, std::string_view name)
{
    // The exact spelling goes first; the directory is searched, ignoring case, only when that is
    // missing.
    if (std::string path = JoinPath(directory, name); IsRegularFile(path))
        return path;
    for (const std::string& entry : ListDirectory(directory)) {
        if (EqualsNoCase(entry, name))
            return JoinPath(directory, entry);
    }
    return "";
}

std::string UpdateNodelist(std::string_view directory, std::string_view listBase, std::string_view diffBase, TLog& log,
                           TStatus& status)
{
    auto list = NewestList(directory, listBase);
    if (!list)
        return "";
    // Each round that returns true has deleted a diff, so the loop comes to an end. Without a
    // `diffBase` the newest list is taken as it is.
    while (!diffBase.empty() && ApplyNextDiff(directory, *list, diffBase, log, status)) {
    }
    return list->Name();
}
