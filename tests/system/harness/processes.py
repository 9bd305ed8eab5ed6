"""Every process that a test starts ends with the test, however the test ends.

The test's process adopts the processes whose parents have gone before them, so that each one that a test started,
however far down, is a child of it while it runs. What is still running when the test and its fixtures are over is
killed.
"""

import contextlib
import ctypes
import os
import signal

PR_SET_CHILD_SUBREAPER = 36
ROUNDS = 20  # of killing, for those that are adopted as their parents die


def adopt_orphans():
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def children():
    me, found = os.getpid(), set()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        with contextlib.suppress(OSError):
            with open(f"/proc/{entry}/stat") as stat:
                # The name in brackets may hold blanks; the parent's number is the second field behind it.
                if int(stat.read().rsplit(")", 1)[1].split()[1]) == me:
                    found.add(int(entry))
    return found


def end_all_but(kept):
    """Kills every child that is not among `kept`, and those that it leaves behind. Returns how many there were."""
    ended = set()
    for _ in range(ROUNDS):
        left = children() - kept - ended
        if not left:
            break
        for pid in left:
            with contextlib.suppress(ProcessLookupError):
                os.kill(pid, signal.SIGKILL)
        for pid in left:
            with contextlib.suppress(ChildProcessError):
                os.waitpid(pid, 0)
        ended |= left
    return len(ended)
