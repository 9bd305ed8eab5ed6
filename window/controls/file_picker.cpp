#include "records/files/file_base.h"
#include "records/support/format.h"
#include "records/support/path.h"
#include "records/support/text.h"
#include "window/controls/pick_list.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

constexpr size_t MaxEntries = 500;
constexpr size_t EntryWidth = 13;

// The full path of a directory, if it can be entered.
std::optional<std::string> Resolve(const std::string& directory)
{
    char resolved[PATH_MAX];
    if (!realpath(directory.c_str(), resolved) || !IsDirectory(resolved) || access(resolved, X_OK) != 0)
        return std::nullopt;
    return resolved;
}

// The directories first, each with a slash behind its name.
std::vector<std::string> Entries(const std::string& directory, std::string_view wildcard)
{
    std::vector<std::string> entries{"../", "./"}, files;
    for (const std::string& name : ListDirectory(directory)) {
        const auto status = StatusOf(JoinPath(directory, name));
        if (status && status->IsDirectory)
            entries.push_back(name + '/');
        else if (status && TFileBase::MatchName(name, wildcard))
            files.push_back(name);
    }
    std::ranges::sort(entries);
    entries.insert(entries.end(), files.begin(), files.end());
    entries.resize(std::min(entries.size(), MaxEntries));
    return entries;
}

std::vector<std::string> AsShown(std::vector<std::string> entries)
{
    for (std::string& entry : entries) {
        const bool cutDirectory = entry.size() > EntryWidth && entry.ends_with('/');
        entry.resize(EntryWidth, ' ');
        if (cutDirectory)
            entry.back() = '/';
    }
    return entries;
}

} // namespace

std::optional<std::string> wpickfile(Rect frame, BoxType type, TextAttribute boxAttribute,
                                     TextAttribute windowAttribute, TextAttribute barAttribute, bool title,
                                     std::string_view pattern, const WindowHook& open)
{
    if (pattern.size() >= 2 && IsLetter(pattern[0]) && pattern[1] == ':')
        pattern.remove_prefix(2);
    const size_t nameStart = pattern.rfind('/') + 1;
    const std::string_view wildcard = pattern.substr(nameStart);

    std::string path(nameStart == 0 ? "./" : pattern.substr(0, nameStart));
    while (path.ends_with('/')) {
        const auto directory = Resolve(path);
        if (!directory) {
            Outcome(WinError::BadDirectory);
            return std::nullopt;
        }
        const auto decorate = [&] {
            if (title)
                wtitle(Format(" %s ", JoinPath(*directory, wildcard)), TitlePosition::Centre, boxAttribute);
            if (open)
                open();
        };

        const std::vector<std::string> entries = Entries(*directory, wildcard);
        const int chosen =
            wpickstr(frame, type, boxAttribute, windowAttribute, barAttribute, AsShown(entries), 0, decorate);
        if (chosen == NothingPicked)
            return std::nullopt;
        path = JoinPath(*directory, entries[chosen]);
    }
    return path;
}
