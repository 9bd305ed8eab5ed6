/*
 * Reads the lines of an AREAS.BBS into areas with a base and a tag, and forms the beginning of
 * such a line from an area. ParseBase and BaseField do opposite work from one table of marks, so
 * both follow a change to it. ReadAreasBbs takes the text from the configured file, and
 * ParseAreasBbs serves callers that already have it.
 */
#include "mailproc/toss/areas_bbs.h"

#include "records/config/config.h"
#include "records/support/format.h"
#include "records/support/text.h"

#include <ranges>

namespace {

constexpr std::pair<char, StorageType> StorageMarks[] = {
    {'$', StorageType::Squish}, {'!', StorageType::Jam}, {'=', StorageType::Adept}};

MESSAGE ParseBase(std::string_view word, std::string_view hudsonPath)
{
    MESSAGE area;
    area.Storage = StorageType::Msg;
    area.Path = word;
    for (const auto& [mark, storage] : StorageMarks) {
        if (word.starts_with(mark)) {
            area.Storage = storage;
            area.Path = word.substr(1);
        }
    }
    // The word must not be empty, as front() is read; ParseAreasBbs sees to that by skipping lines
    // without a tag. "12" becomes board 12 under hudsonPath.
    if (IsDigit(word.front())) {
        area.Storage = StorageType::Hudson;
        area.Path = hudsonPath;
        area.Board = static_cast<uint8_t>(LeadingNumber(word));
    }
    area.NormalizePaths();
    return area;
}

std::string BaseField(const MESSAGE& area)
{
    for (const auto& [mark, storage] : StorageMarks) {
        // The path is padded to 30 columns but not cut, so a longer one only moves the tag to the
        // right.
        if (area.Storage == storage)
            return Format("%c%-30s", mark, area.Path);
    }
    if (area.Storage == StorageType::Hudson)
        return Format("%-30d", area.Board);
    return area.Storage == StorageType::Msg ? Format("%-30s", area.Path) : "";
}

} // namespace

std::string AreasBbsLineHead(const MESSAGE& area)
{
    return Format("%s %-30s", BaseField(area), area.EchoTag);
}

std::vector<AreasBbsEntry> ParseAreasBbs(std::string_view text, std::string_view hudsonPath)
{
    std::vector<AreasBbsEntry> entries;
    const auto lines = SplitLines(text);
    for (const std::string_view line : lines | std::views::drop(1)) {
        std::string_view rest = line;
        // Each call takes a word off rest, base first, and what remains is the links.
        const std::string_view base = NextWord(rest), tag = NextWord(rest);
        if (line.starts_with(';') || tag.empty())
            continue;
        entries.push_back({ParseBase(base, hudsonPath), std::string(Trim(rest)), std::string(line)});
        // The tag is stored in upper case, while Line keeps the spelling of the file.
        entries.back().Area.EchoTag = strupr(tag);
        entries.back().Area.EchoMailKludges = 1;
    }
    return entries;
}

std::vector<AreasBbsEntry> ReadAreasBbs(const TConfig& config)
{
    if (!config.UseAreasBbs || config.AreasBbs.empty())
        return {};
    return ParseAreasBbs(ReadFile(config.InSystemDirectory(config.AreasBbs)).value_or(""), config.HudsonPath);
}
