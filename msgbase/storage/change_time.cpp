/*
 * Reads and sets a file's modification time in nanoseconds, through stat and utimensat.
 */
#include "msgbase/storage/change_time.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

int64_t ChangeTimeOf(const std::string& path)
{
    constexpr uint64_t NanosecondsPerSecond = 1'000'000'000;
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0)
        return 0;
    return static_cast<int64_t>(status.st_mtim.tv_sec * NanosecondsPerSecond + status.st_mtim.tv_nsec);
}

void StampChange(const std::string& path)
{
    // The first entry leaves the access time alone; the second is read from the clock itself, as a
    // null argument would give the system's coarse stamp.
    timespec times[] = {{0, UTIME_OMIT}, {}};
    clock_gettime(CLOCK_REALTIME, &times[1]);
    // Only the owner may choose the time.
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
}
