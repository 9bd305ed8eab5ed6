// Loaded with LD_PRELOAD, this makes fsync and fdatasync take VANDREL_SLOW_SYNC_SECONDS more for every file under
// the directory that VANDREL_SLOW_SYNC names (and for that directory itself), as on a disk that a busy machine
// keeps waiting. A test sees with it what a program keeps others out of while it syncs.

#include "tests/support/sync_shim.h"

#include <chrono>
#include <cstdlib>
#include <thread>

int ShimmedSync(long call, int descriptor)
{
    if (IsUnderDirectoryOf("VANDREL_SLOW_SYNC", descriptor)) {
        const char* seconds = getenv("VANDREL_SLOW_SYNC_SECONDS");
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds ? std::atof(seconds) : 1.0));
    }
    return static_cast<int>(syscall(call, descriptor));
}
