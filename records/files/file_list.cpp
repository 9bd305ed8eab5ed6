/*
 * Turns a text list into entries for files that really are in the directory. ParseFileList asks
 * the caller's rule about each line first and takes other lines that do not start with a blank as
 * file lines. DescribeLocalFile then decides whether the name can become an entry.
 */
#include "records/files/file_list.h"

#include "records/support/text.h"

namespace {

constexpr std::string_view Blanks = " \t";

// Takes a download count in brackets off the front of `rest`. An open bracket swallows the whole line.
uint32_t TakeDownloads(std::string_view& rest)
{
    if (!rest.starts_with('(') && !rest.starts_with('['))
        return 0;
    // From "(12) Text" this takes "(12"; the next line skips one more for the closing bracket.
    // Without that bracket, the limit in the next line keeps substr within the text.
    const std::string_view bracket = rest.substr(0, rest.find_first_of(")]"));
    rest = TrimLeft(rest.substr(std::min(bracket.size() + 1, rest.size())), Blanks);
    uint32_t count = 0;
    // Characters other than digits are skipped, so "[1,234]" counts as 1234.
    for (const char c : bracket) {
        if (IsDigit(c))
            count = count * 10 + (c - '0');
    }
    return count;
}

std::optional<FileEntry> ParseFileLine(std::string_view line, std::string_view directory, std::string_view area)
{
    const std::string_view name = NextWord(line, Blanks);
    auto file = DescribeLocalFile(directory, name, area);
    if (!file)
        file = DescribeLocalFile(directory, strlwr(name), area);
    if (!file)
        return std::nullopt;
    // A stored path keeps the spelling on disk, so Name may take that of the list. Without a path,
    // Name stays as it was found.
    if (!file->Path.empty())
        file->Name = name;
    line = TrimLeft(line, Blanks);
    file->Downloads = TakeDownloads(line);
    if (!line.empty())
        file->Description.Add(line);
    return file;
}

} // namespace

std::vector<FileEntry> ParseFileList(std::string_view list, std::string_view directory, std::string_view area,
                                     const ContinuationRule& continuation)
{
    std::vector<FileEntry> files;
    // False after a file that was passed over, so that its further lines do not end up in the
    // description of the file before it.
    bool collecting = false;
    for (const std::string_view line : SplitLines(list)) {
        if (const auto text = continuation(line)) {
            if (collecting)
                files.back().Description.Add(*text);
        } else if (line.find_first_of(Blanks) != 0) {
            auto file = ParseFileLine(line, directory, area);
            if ((collecting = file.has_value()))
                files.push_back(std::move(*file));
        }
    }
    return files;
}

std::optional<FileEntry> DescribeLocalFile(std::string_view directory, std::string_view name, std::string_view area)
{
    const std::string path = JoinPath(directory, name);
    // The name is checked before the disk is asked about the path.
    const auto status = IsPlainFileName(name) ? StatusOf(path) : std::nullopt;
    if (!status || !status->IsRegular)
        return std::nullopt;
    FileEntry file;
    file.SetFile(name, path, *status);
    file.Area = area;
    file.Uploader = "Sysop";
    // Name holds at most 32 bytes. A difference shows that it was not kept whole, and the entry
    // would then name another file.
    if (file.Name != name)
        return std::nullopt;
    // Without a stored path, a file is looked for in the directory of its area.
    if (file.Path != path)
        file.Path.clear();
    return file;
}
