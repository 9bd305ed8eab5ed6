// Loaded with LD_PRELOAD, this makes fsync and fdatasync take VANDREL_SLOW_SYNC_SECONDS more for every file under
// the directory that VANDREL_SLOW_SYNC names (and for that directory itself), as on a disk that a busy machine
// keeps waiting. A test sees with it what a program keeps others out of while it syncs.

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace {

bool IsUnderSlowDirectory(int descriptor)
{
    const char* setting = getenv("VANDREL_SLOW_SYNC");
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

int SlowSync(long call, int descriptor)
{
    if (IsUnderSlowDirectory(descriptor)) {
        const char* seconds = getenv("VANDREL_SLOW_SYNC_SECONDS");
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds ? std::atof(seconds) : 1.0));
    }
    return static_cast<int>(syscall(call, descriptor));
}

} // namespace

extern "C" int fsync(int descriptor)
{
    return SlowSync(SYS_fsync, descriptor);
}

extern "C" int fdatasync(int descriptor)
{
    return SlowSync(SYS_fdatasync, descriptor);
}
