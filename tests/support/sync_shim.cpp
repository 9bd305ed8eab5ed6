/*
 * Defines fsync and fdatasync over ShimmedSync, passing on each one's system call number.
 */
#include "tests/support/sync_shim.h"

#include <sys/syscall.h>

extern "C" int fsync(int descriptor)
{
    return ShimmedSync(SYS_fsync, descriptor);
}

extern "C" int fdatasync(int descriptor)
{
    return ShimmedSync(SYS_fdatasync, descriptor);
}
