/*
 * Converts between file entries and the text of two lists. ParseFilesBbs leaves the parsing to
 * ParseFileList and hands it Continuation to recognise further description lines, which
 * FilesBbsText writes with the indent and symbol of the style. AreaListText makes a listing with
 * fixed columns. Both writers put the headline on the entry's row and let FurtherLines add the
 * rest.
 */
#include "utils/file_lists.h"

#include "records/files/file_list.h"
#include "records/support/format.h"
#include "records/support/text.h"

#include <utility>

namespace {

constexpr uint64_t Kilobyte = 1024;

std::optional<std::string_view> Continuation(std::string_view line)
{
    // A blank must come before the symbol: " >more" continues with "more", while ">more" does not
    // continue. The result points into line and lives no longer than its text.
    const std::string_view rest = TrimLeft(line, " \t");
    const bool continues = rest.size() < line.size() && rest.find_first_of("+>|") == 0;
    return continues ? std::optional(rest.substr(1)) : std::nullopt;
}

// The description after its first line, each line put through `format` behind `indent`.
std::string FurtherLines(const FileEntry& file, std::string_view indent, std::string_view format)
{
    std::string text;
    for (bool isFirst = true; const std::string& line : file.Description) {
        // exchange returns true just once, which skips the headline.
        if (!std::exchange(isFirst, false))
            text.append(indent).append(Format(format, line));
    }
    return text;
}

} // namespace

std::vector<FileEntry> ParseFilesBbs(std::string_view text, const FILES& area)
{
    std::vector<FileEntry> files = ParseFileList(text, area.DownloadPath, area.Key, Continuation);
    for (FileEntry& file : files)
        file.CdRom = area.CdRom;
    return files;
}

std::string FilesBbsText(const std::vector<FileEntry>& files, const ListStyle& style)
{
    const std::string indent = std::string(style.Column, ' ') + style.Symbol;
    std::string text;
    for (const FileEntry& file : files)
        text += Format("%-12s (%3lu) %s\n", file.Name, file.Downloads, file.Headline()) +
                FurtherLines(file, indent, "%s\n");
    return text;
}

std::string AreaListText(const FILES& area, const std::vector<FileEntry>& files)
{
    if (files.empty())
        return {};
    std::string text = Format("\nLibrary: %s\n"
                              "Description: %s\n"
                              "There are %lu files available for download\n\n"
                              "File Name    Size  Date  Description\n"
                              "============ ===== ===== =====================================================\n",
                              area.Key, area.Display, area.ActiveFiles);
    for (const FileEntry& file : files) {
        // Sizes round up to whole kilobytes: 1 byte gives 1K, 1025 bytes give 2K, and 0 stays 0K.
        text += Format("%-12.12s %4ldK %02d/%02d %.53s\n", file.Name, (file.Size + Kilobyte - 1) / Kilobyte,
                       file.UploadDate.Month, file.UploadDate.Year % 100, file.Headline());
        // The 25 blanks match the columns before the description: 12 + 1 + 5 + 1 + 5 + 1.
        text += FurtherLines(file, "                         ", "%.53s\n");
    }
    return text + '\n';
}
