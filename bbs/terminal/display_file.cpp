/*
 * Finds the stored form of a display file that fits the terminal and reads it whole. Directories
 * are tried in turn, and within each the possible extensions; the first readable file wins. The
 * quotations use the same search, with a shared, locked file for the position.
 */
#include "bbs/terminal/display_file.h"

#include "bbs/terminal/embedded.h"
#include "records/config/config.h"
#include "records/support/path.h"

namespace {

std::vector<std::string> FormsOf(const std::string& path, const TEmbedded& terminal)
{
    const std::pair<std::string_view, bool> extensions[] = {
        {".bbs", true}, {".rip", terminal.Rip}, {".avt", terminal.Avatar}, {".ans", terminal.Ansi}, {".mec", true},
    };
    const std::string stem = path.substr(0, path.size() - ExtensionOf(path).size());

    // The name as given comes first, then the extensions in table order. For "news" on a terminal
    // with ANSI alone, that is news, news.bbs, news.ans, news.mec.
    std::vector<std::string> forms{path};
    for (const auto& [extension, suitable] : extensions) {
        if (suitable)
            forms.push_back(stem + std::string(extension));
    }
    return forms;
}

std::optional<DisplaySource> OpenIn(std::string_view directory, std::string_view name, const TEmbedded& terminal)
{
    for (const std::string& path : FormsOf(AdjustPath(JoinPath(directory, name)), terminal)) {
        // A file that exists but cannot be read is passed over for the next form.
        if (auto contents = IsRegularFile(path) ? ReadFile(path) : std::nullopt)
            return DisplaySource{std::move(*contents), path.ends_with(".mec")};
    }
    return std::nullopt;
}

} // namespace

std::optional<DisplaySource> OpenFile(std::string_view name, const TEmbedded& terminal)
{
    if (name.empty())
        return std::nullopt;
    const std::string lowerName = LowerFileName(name);
    auto source = OpenIn("", lowerName, terminal);
    if (!source && !terminal.LanguageTextPath.empty())
        source = OpenIn(terminal.LanguageTextPath, lowerName, terminal);
    return source ? source : OpenIn(terminal.TextFilesPath, lowerName, terminal);
}

std::string NextQuotation(const TEmbedded& terminal)
{
    const auto quotes = OpenFile("quotes", terminal);
    if (!quotes)
        return {};

    File place(terminal.Cfg.InSystemDirectory("quotes.dat"), OpenMode::OpenOrCreate);
    // Held until the function returns, so that reading the place and moving it on is one step for
    // callers on different lines.
    const FileLock lock = place.Lock();
    size_t offset = place.ReadRecordAt<le32>(0).value_or(0);
    const std::string_view text = quotes->Contents;
    // Starts again after the last quotation, and also when the file has become shorter than the
    // stored place.
    if (offset >= text.size())
        offset = 0;

    std::string quotation;
    while (offset < text.size()) {
        // The last line may lack a line feed; find then gives npos, and the minimum brings it back
        // to the end of the text.
        const size_t end = std::min(text.find('\n', offset), text.size());
        const std::string_view line = TrimRight(text.substr(offset, end - offset), "\r");
        offset = std::min(end + 1, text.size());
        // The offset is already past the blank line, so the next call starts with the following
        // paragraph.
        if (line.empty())
            break;
        quotation.append(line).append("\r\n");
    }
    // When the place cannot be stored, the next caller just gets the same quotation.
    (void)place.WriteAt(0, AsBytes(le32(offset)));
    return quotation;
}
