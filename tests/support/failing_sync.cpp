// Loaded with LD_PRELOAD, this makes fsync and fdatasync fail as a disk that lost the writes would, for every file
// under the directory that VANDREL_FAILING_SYNC names (and for that directory itself). Everything else syncs.
// A test reaches with it the paths that must keep mail when the disk reports a lost write, which a kill or a full
// disk does not reach.

#include "tests/support/sync_shim.h"

#include <cerrno>
#include <cstdlib>

int ShimmedSync(long call, int descriptor)
{
    if (IsUnderDirectoryOf("VANDREL_FAILING_SYNC", descriptor)) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(syscall(call, descriptor));
}
