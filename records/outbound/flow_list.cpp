#include "records/outbound/flow_list.h"

#include "records/support/file.h"
#include "records/support/path.h"
#include "records/support/text.h"

namespace {

constexpr char DeleteMark = '^', TruncateMark = '#', SentMark = '~', NameMark = '!';
constexpr std::string_view LineEnd = "\r\n";

std::optional<FlowLine> Resolve(std::string_view text)
{
    FlowLine line{ParseFlowEntry(text), "", 0, std::string(text)};
    if (line.Path.starts_with(SentMark))
        return std::nullopt;

    // A file's own name may hold the mark, and must not send another file in its place.
    auto status = StatusOf(line.Path);
    if (const size_t mark = line.Path.find(NameMark); !status && mark != std::string::npos) {
        line.Name = line.Path.substr(mark + 1);
        line.Path.resize(mark);
        status = StatusOf(line.Path);
    }
    if (!status || !status->IsRegular)
        return std::nullopt;
    if (line.Name.empty())
        line.Name = SendNameOf(line.Path);
    line.Size = status->Size;
    return line;
}

// The lines for those entries that `contents` does not list yet.
std::string MissingLines(std::string_view contents, const std::vector<FlowEntry>& entries)
{
    std::vector<std::string> listed;
    const std::string here = AbsolutePath("");
    for (const std::string_view line : SplitLines(contents))
        listed.push_back(AbsolutePath(ParseFlowEntry(line).Path, here));

    std::string lines;
    for (const FlowEntry& entry : entries) {
        const std::string path = AbsolutePath(entry.Path, here);
        if (std::ranges::find(listed, path) == listed.end()) {
            lines.append(FlowLineOf(entry)).append(LineEnd);
            listed.push_back(path);
        }
    }
    if (!lines.empty() && !contents.empty() && !contents.ends_with('\n'))
        lines.insert(0, LineEnd);
    return lines;
}

} // namespace

FlowEntry ParseFlowEntry(std::string_view line)
{
    if (line.starts_with(DeleteMark))
        return {std::string(line.substr(1)), AfterSending::Delete};
    if (line.starts_with(TruncateMark))
        return {std::string(line.substr(1)), AfterSending::Truncate};
    return {std::string(line)};
}

bool FitsFlowList(std::string_view path)
{
    return !path.empty() && path.find_first_of(std::string{'\r', '\n', '\0'}) == std::string_view::npos;
}

std::string FlowLineOf(const FlowEntry& entry)
{
    std::string line;
    if (entry.After != AfterSending::Keep)
        line += entry.After == AfterSending::Delete ? DeleteMark : TruncateMark;
    // A path must not begin like a mark.
    if (entry.Path.find_first_of({DeleteMark, TruncateMark, SentMark}) == 0)
        line += "./";
    return line + entry.Path;
}

std::string_view SendNameOf(std::string_view path)
{
    return path.substr(path.find_last_of("/\\:") + 1);
}

std::optional<std::vector<FlowLine>> ReadFlowList(std::string_view list)
{
    File file(list, OpenMode::Read);
    const FileLock lock = file.Lock();
    const auto contents = file.ReadAll();
    if (!contents)
        return std::nullopt;
    std::vector<FlowLine> lines;
    for (const std::string_view text : SplitLines(*contents)) {
        if (auto line = Resolve(text))
            lines.push_back(std::move(*line));
    }
    return lines;
}

bool AddToFlowList(std::string_view list, const std::vector<FlowEntry>& entries)
{
    if (!std::ranges::all_of(entries, FitsFlowList, &FlowEntry::Path) || !BuildPath(DirectoryOf(list)))
        return false;
    const bool existed = Exists(list);
    File file(list, OpenMode::OpenOrCreate, PublicFile);
    const FileLock lock = file.Lock();
    const auto contents = file.ReadAll();
    if (!lock || !contents)
        return false;
    if (file.AppendAt(contents->size(), MissingLines(*contents, entries)))
        return file.Sync() && (!contents->empty() || SyncDirectory(DirectoryOf(list)));
    // Left behind empty, it would ask for a call.
    if (!existed && contents->empty())
        RemoveFile(list);
    return false;
}

bool MergeFlowLists(std::string_view from, std::string_view to)
{
    if (from == to)
        return true;
    File source(from, OpenMode::Read), target(to, OpenMode::OpenOrCreate, PublicFile);
    const FileLock sourceLock = source.Lock(), targetLock = target.Lock();
    const auto moved = source.ReadAll(), kept = target.ReadAll();
    if (!sourceLock || !targetLock || !moved || !kept)
        return false;

    const auto lines = SplitLines(*moved);
    std::string merged;
    for (const std::string_view line : lines)
        merged.append(line).append(LineEnd);
    for (const std::string_view line : SplitLines(*kept)) {
        if (std::ranges::none_of(lines, [&](std::string_view other) { return EqualsNoCase(line, other); }))
            merged.append(line).append(LineEnd);
    }
    return ReplaceFile(to, merged, PublicFile) && RemoveFile(from);
}

bool DropFromFlowList(std::string_view list, std::string_view text)
{
    File file(list, OpenMode::Read);
    const FileLock lock = file.Lock();
    const auto contents = file.ReadAll();
    if (!lock || !contents)
        return !Exists(list);

    auto lines = SplitLines(*contents);
    const auto sent = std::ranges::find(lines, text);
    const bool listed = sent != lines.end();
    if (listed)
        lines.erase(sent);
    if (std::ranges::none_of(lines, [](std::string_view line) { return Resolve(line).has_value(); }))
        return RemoveFile(list);

    std::string rest;
    for (const std::string_view line : lines)
        rest.append(line).append(LineEnd);
    // If this fails the old list stays, and at worst a file is sent twice.
    std::ignore = listed && ReplaceFile(list, rest, PublicFile);
    return false;
}
