#include "records/support/path.h"

#include "records/support/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>

namespace {

constexpr std::string_view Separators = "/\\";
constexpr size_t MaxFileNameLength = 255;

std::string DirectoryName(std::string_view directory)
{
    return std::string(directory.empty() ? "." : directory);
}

} // namespace

bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name.size() <= MaxFileNameLength && name != "." && name != ".." &&
           name.find_first_of(Separators) == std::string_view::npos && std::ranges::none_of(name, IsControl);
}

std::string AdjustPath(std::string_view path)
{
    std::string result(path);
    std::ranges::replace(result, '\\', '/');
    return result;
}

std::string JoinPath(std::string_view directory, std::string_view name)
{
    std::string result = AdjustPath(directory);
    if (!result.empty() && !result.ends_with('/'))
        result += '/';
    return result.append(name);
}

std::string AbsolutePath(std::string_view path, std::string_view base)
{
    if (path.starts_with('/'))
        return std::string(path);
    while (path.starts_with("./"))
        path = TrimLeft(path.substr(1), "/");
    std::error_code error;
    return JoinPath(base.empty() ? std::filesystem::current_path(error).string() : AbsolutePath(base), path);
}

std::string_view FileNameOf(std::string_view path)
{
    return path.substr(DirectoryOf(path).size());
}

std::string_view DirectoryOf(std::string_view path)
{
    return path.substr(0, path.find_last_of(Separators) + 1);
}

std::string_view ExtensionOf(std::string_view path)
{
    const std::string_view name = FileNameOf(path);
    return name.substr(std::min(name.rfind('.'), name.size()));
}

std::string LowerFileName(std::string_view path)
{
    return std::string(DirectoryOf(path)) + strlwr(FileNameOf(path));
}

std::string FollowLinks(std::string_view path)
{
    char resolved[PATH_MAX];
    const std::string name(path);
    return realpath(name.c_str(), resolved) ? resolved : name;
}

std::optional<FileStatus> StatusOf(std::string_view path, Links links)
{
    struct stat status = {};
    if (fstatat(AT_FDCWD, std::string(path).c_str(), &status, links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return FileStatus{static_cast<uint64_t>(status.st_size), status.st_mtime, S_ISREG(status.st_mode),
                      S_ISDIR(status.st_mode), status.st_ino};
}

bool Exists(std::string_view path)
{
    return StatusOf(path, Links::DoNotFollow).has_value();
}

bool IsRegularFile(std::string_view path, Links links)
{
    return StatusOf(path, links).value_or(FileStatus{}).IsRegular;
}

bool IsDirectory(std::string_view path)
{
    return StatusOf(DirectoryName(path)).value_or(FileStatus{}).IsDirectory;
}

std::vector<std::string> ListDirectory(std::string_view directory)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(DirectoryName(directory), error), end; entry != end;
         entry.increment(error))
        names.push_back(entry->path().filename());
    std::ranges::sort(names);
    return names;
}

std::optional<std::string> FindInDirectory(std::string_view directory, std::string_view name)
{
    if (!IsPlainFileName(name))
        return std::nullopt;
    if (std::string path = JoinPath(directory, name); Exists(path))
        return path;
    for (const std::string& entry : ListDirectory(directory)) {
        if (EqualsNoCase(entry, name))
            return JoinPath(directory, entry);
    }
    return std::nullopt;
}

bool BuildPath(std::string_view path)
{
    const std::string directory = AdjustPath(path);
    std::string built = directory.starts_with('/') ? "/" : "";
    for (const std::string_view name : SplitWords(directory, "/")) {
        built.append(name).push_back('/');
        const bool driveLetter = name.size() > 1 && name[1] == ':';
        if (!driveLetter)
            mkdir(built.c_str(), 0777);
    }
    return IsDirectory(directory);
}

bool BuildEmptyPath(std::string_view path)
{
    if (!BuildPath(path))
        return false;
    for (const std::string& name : ListDirectory(AdjustPath(path)))
        RemoveFile(JoinPath(path, name));
    return true;
}

bool RemoveFile(std::string_view path)
{
    return unlink(std::string(path).c_str()) == 0 || errno == ENOENT;
}

bool RemoveTree(std::string_view path)
{
    std::error_code error;
    std::filesystem::remove_all(TrimRight(path, "/"), error);
    return !error;
}

bool RenameFile(std::string_view from, std::string_view to)
{
    return std::rename(std::string(from).c_str(), std::string(to).c_str()) == 0;
}

bool SyncDirectory(std::string_view directory)
{
    const int descriptor = open(DirectoryName(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // Some file systems cannot sync a directory, and there is nothing more to do on those.
    const bool synced = fsync(descriptor) == 0 || errno == EINVAL;
    close(descriptor);
    return synced;
}
