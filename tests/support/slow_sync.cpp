// Loaded with LD_PRELOAD, this makes fsync and fdatasync take VANDREL_SLOW_SYNC_SECONDS more for every file under
// the directory that VANDREL_SLOW_SYNC names (and for that directory itself), as on a disk that a busy machine
// keeps waiting. A test sees with it what a program keeps others out of while it syncs.

#include "tests/support/sync_shim.h"

#include <sys/syscall.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

int SlowSync(long call, int descriptor)
{
    if (IsUnderDirectoryOf("VANDREL_SLOW_SYNC", descriptor)) {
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
