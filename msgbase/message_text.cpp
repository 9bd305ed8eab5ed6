#include "msgbase/message_text.h"

#include "records/support/text.h"

#include <algorithm>
#include <utility>

namespace {

std::string_view UpToNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

// The line without its LFs. Only one that has an LF inside needs the copy in `scratch`.
std::string_view WithoutLineFeeds(std::string_view line, std::string& scratch)
{
    if (line.starts_with('\n'))
        line.remove_prefix(1);
    if (line.find('\n') == std::string_view::npos)
        return line;
    scratch = line;
    std::erase(scratch, '\n');
    return scratch;
}

// Calls `add` with each piece of the line.
void Wrap(std::string_view line, int width, LastPiece last, const auto& add)
{
    const size_t limit = std::max(width, 1);
    const bool broken = line.size() >= limit;
    while (line.size() >= limit) {
        const size_t blank = line.rfind(' ', limit - 1);
        const size_t length = blank == std::string_view::npos ? limit : blank + 1;
        add(line.substr(0, length));
        line.remove_prefix(length);
    }
    if (!broken || last == LastPiece::AsItIs)
        add(line);
    else if (const std::string_view rest = TrimRight(line, " "); !rest.empty())
        add(rest);
}

// Calls `add` with each line of the text.
void Split(std::string_view text, int width, LastPiece last, const auto& add)
{
    // Most texts have neither, and then no line needs to be searched for them.
    const bool plain = text.find('\n') == std::string_view::npos && text.find('\0') == std::string_view::npos;
    std::string scratch;
    while (!text.empty()) {
        const size_t end = text.find('\r');
        const bool ended = end != std::string_view::npos;
        const std::string_view line =
            plain ? text.substr(0, end) : UpToNul(WithoutLineFeeds(text.substr(0, end), scratch));
        text.remove_prefix(ended ? end + 1 : text.size());
        if (!ended && line.empty())
            break;
        if (width >= WholeLines || IsControlLine(line))
            add(line);
        else
            Wrap(line, width, last, add);
    }
}

} // namespace

std::string_view KludgeValue(const TextLines& lines, std::string_view keyword)
{
    const auto found = std::ranges::find_if(lines, [&](const auto& line) { return IsKludge(line, keyword); });
    return found == lines.end() ? std::string_view() : std::string_view(*found).substr(1 + keyword.size());
}

void PrependLine(TextLines& lines, std::string line)
{
    if (std::string* first = lines.First())
        lines.Insert(std::exchange(*first, std::move(line)));
    else
        lines.Add(std::move(line));
}

bool HasAreaLine(const TextLines& lines)
{
    return !lines.empty() && lines.begin()->starts_with(AreaPrefix);
}

void WrapLine(std::string_view line, int width, TextLines& lines, LastPiece last)
{
    Wrap(line, width, last, [&](std::string_view piece) { lines.Add(piece); });
}

void SplitText(std::string_view text, int width, TextLines& lines, LastPiece last)
{
    Split(text, width, last, [&](std::string_view line) { lines.Add(line); });
}

void ReplaceText(std::string_view text, int width, TextLines& lines, LastPiece last)
{
    auto next = lines.begin();
    size_t count = 0;
    Split(text, width, last, [&](std::string_view line) {
        ++count;
        if (next == lines.end()) {
            lines.Add(line);
            return;
        }
        // Into the room that the line had, with less ado than assign takes for the general case.
        std::string& reused = *next++;
        reused.clear();
        reused.append(line);
    });
    while (lines.Elements() > count) {
        lines.Last();
        lines.Remove();
    }
    lines.Last();
}

void AppendLine(std::string& text, std::string_view line, std::string_view lineEnd)
{
    text.append(UpToNul(line)).append(lineEnd);
}

size_t JoinedLength(const TextLines& lines, std::string_view lineEnd)
{
    size_t length = 0;
    for (const std::string& line : lines)
        length += line.size() + lineEnd.size();
    return length;
}

void AppendLines(std::string& text, const TextLines& lines, std::string_view lineEnd)
{
    // Every message that is stored or sent comes this way, so the lines are put in place in room made once.
    const size_t start = text.size();
    text.resize(start + JoinedLength(lines, lineEnd));
    char* end = text.data() + start;
    for (const std::string& line : lines) {
        end += line.copy(end, line.size());
        end += lineEnd.copy(end, lineEnd.size());
    }
    // Hardly any line holds a NUL, so all of them are looked through at once.
    if (std::string_view(text).substr(start).find('\0') == std::string_view::npos)
        return;
    text.resize(start);
    for (const std::string& line : lines)
        AppendLine(text, line, lineEnd);
}

std::string JoinText(const TextLines& lines, std::string_view lineEnd)
{
    std::string text;
    AppendLines(text, lines, lineEnd);
    return text;
}
