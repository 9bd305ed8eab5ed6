// Loaded with LD_PRELOAD, this makes fsync and fdatasync fail as a disk that lost the writes would, for every file
// under the directory that VANDREL_FAILING_SYNC names (and for that directory itself). Everything else syncs.
// A test reaches with it the paths that must keep mail when the disk reports a lost write, which a kill or a full
// disk does not reach.

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool IsUnderFailingDirectory(int descriptor)
{
    const char* setting = getenv("VANDREL_FAILING_SYNC");
    if (!setting || !*setting)
        return false;
    std::string_view directory(setting);
    while (directory.size() > 1 && directory.ends_with('/'))
        directory.remove_suffix(1);

    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    if (length <= 0)
        return false;
    const std::string_view path(target, static_cast<size_t>(length));
    return path.starts_with(directory) && (path.size() == directory.size() || path[directory.size()] == '/');
}

int SyncUnlessFailing(long call, int descriptor)
{
    if (IsUnderFailingDirectory(descriptor)) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(syscall(call, descriptor));
}

} // namespace

extern "C" int fsync(int descriptor)
{
    return SyncUnlessFailing(SYS_fsync, descriptor);
}

extern "C" int fdatasync(int descriptor)
{
    return SyncUnlessFailing(SYS_fdatasync, descriptor);
}
