/*
 * Reads and writes the lines that surround an echomail text. The AREA line has to come first,
 * since the tag is read from there, and the other functions keep it in front. The trail is lifted
 * out of the foot into two lists, gains systems there, and is written back as freshly wrapped
 * lines, in a stored or an exported form.
 */
#include "mailproc/echo/echo_text.h"

#include "records/support/product.h"
#include "records/support/text.h"

#include <ranges>

namespace {

constexpr std::string_view SeenByStart = "SEEN-BY: ";
constexpr std::string_view PathStart = "\x01PATH: ";
constexpr std::string_view TearStart = "---";
constexpr size_t TrailWidth = 70;
constexpr std::string_view SetAsideKeyword = "SETASIDE: ";

bool IsSetAsideNote(std::string_view line)
{
    return IsKludge(line, SetAsideKeyword);
}

bool IsTrailLine(std::string_view line)
{
    return line.starts_with(SeenByStart) || line.starts_with(PathStart);
}

// Writes the wanted entries behind the prefix, and adds no line when there are none. An entry is
// appended first and measured afterwards: if a line of 66 characters grows to 76, past the 70
// allowed, it is cut back to 66 and the entry opens a new line. There it is written without
// reference to the previous entry, so that each line can be read by itself.
void AppendLines(TextLines& text, std::string_view prefix, const TKludges& list, const auto& wanted)
{
    std::string* line = nullptr;
    const NetAddress* previous = nullptr;
    for (const NetAddress& entry : list.Entries()) {
        if (!wanted(entry))
            continue;
        const size_t before = line ? line->size() : 0;
        if (line)
            AppendKludgeText(line->append(" "), entry, previous);
        if (!line || line->size() > TrailWidth) {
            if (line)
                line->resize(before);
            AppendKludgeText(*(line = &text.Add(prefix)), entry);
        }
        previous = &entry;
    }
}

} // namespace

std::optional<std::string> EchoTagOf(const TextLines& text)
{
    if (!HasAreaLine(text))
        return std::nullopt;
    return strupr(Trim(std::string_view(*text.begin()).substr(AreaPrefix.size())));
}

void AddAreaLine(TextLines& text, std::string_view tag)
{
    if (const std::string* first = text.First(); first && first->empty())
        text.Remove();
    PrependLine(text, std::string(AreaPrefix).append(tag));
}

void RaiseAreaLine(TextLines& text)
{
    // Only the first line that is no kludge is looked at, so an AREA line further down in the body
    // stays put. The rotation keeps the kludges in their order: two kludges and AREA become AREA
    // and the two kludges.
    const auto line = std::ranges::find_if(text, [](const std::string& l) { return !IsKludge(l); });
    if (line != text.end() && line->starts_with(AreaPrefix))
        std::rotate(text.begin(), line, std::next(line));
}

void ReplaceTearLine(TextLines& text, std::string_view tearline)
{
    for (std::string& line : text | std::views::reverse) {
        if (line.starts_with(TearStart)) {
            line.assign(TearStart).append(" ").append(tearline);
            strsrep(line, "%1", ProductVersion);
            return;
        }
    }
}

void AddSetAsideNote(TextLines& text, const SetAsideNote& note)
{
    text.RemoveIf(IsSetAsideNote);
    std::string line = std::string(1, KludgeMark).append(SetAsideKeyword);
    line.append(note.Origin.Text()).append(" ").append(note.Reason);
    if (HasAreaLine(text))
        text.Insert(std::move(line));
    else
        PrependLine(text, std::move(line));
}

std::optional<SetAsideNote> TakeSetAsideNote(TextLines& text)
{
    std::string_view value = KludgeValue(text, SetAsideKeyword);
    if (value.empty())
        return std::nullopt;
    // NextWord takes the address off the front, so "2:5020/1 (Bad area)" leaves "(Bad area)" as
    // the reason. It is copied into the note before the line it came from is removed.
    const NetAddress origin = ParseAddress(NextWord(value));
    SetAsideNote note{origin, std::string(Trim(value))};
    text.RemoveIf(IsSetAsideNote);
    return note;
}

bool EchoTrail::Take(std::string_view line)
{
    if (line.starts_with(SeenByStart))
        SeenBy.AddString(line.substr(SeenByStart.size()));
    else if (line.starts_with(PathStart))
        Path.AddString(line.substr(PathStart.size()));
    return IsTrailLine(line);
}

void EchoTrail::TakeFrom(TextLines& text)
{
    // Lines like these further up are quoted, and belong to what the writer said.
    const auto isBody = [](const std::string& line) { return !line.empty() && !IsTrailLine(line); };
    // The base of the reverse search is the line after the last body line, or the start of the
    // text if there is no body. Empty lines do not end the foot and are kept: of "Hi", a SEEN-BY
    // line, "" and a PATH line, "Hi" and "" remain.
    const auto foot = std::ranges::find_if(text | std::views::reverse, isBody).base();
    const auto taken = std::remove_if(foot, text.end(), [&](const std::string& line) { return Take(line); });
    // The count is fixed before the first removal, as removing lines may invalidate the iterators.
    for (auto count = std::distance(taken, text.end()); count > 0; --count) {
        text.Last();
        text.Remove();
    }
}

void EchoTrail::PassThrough(NetAddress system)
{
    SeenBy.Add(system);
    Path.Add(system);
}

void EchoTrail::AppendStored(TextLines& text) const
{
    const auto all = [](NetAddress) { return true; };
    AppendLines(text, SeenByStart, SeenBy, all);
    AppendLines(text, PathStart, Path, all);
}

void EchoTrail::AppendExported(TextLines& text, uint16_t fakeNet) const
{
    // With a fake net of 30042, 30042/7 and 5020/1.3 are left out here, while 5020/1 stays.
    AppendLines(text, SeenByStart, SeenBy, [&](NetAddress entry) { return entry.Point == 0 && entry.Net != fakeNet; });
    AppendLines(text, PathStart, Path, [](NetAddress entry) { return entry.Point == 0; });
}
