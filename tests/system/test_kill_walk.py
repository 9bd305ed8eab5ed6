"""Each command, killed at each of its durable steps in turn, leaves every message once in its base, once at each link
and once in each user's mailbox after the guide's recovery, and the next night's pass, which tosses mail for another
area, has sent what waited.

A step is one kind of system call: strace kills the program at its Nth call of it, for N = 1, 2, 3 ... until the
program ends by itself. The writes of the state files are counted apart, among the writes of those files alone."""

import shutil

import pytest

from harness.walk import COMMANDS, STORAGES, copy_of, miscounted, put_back, starting_boards

STATE_FILES = ["dupes.dat", "dupes.idx", "setaside.dat", "msg.dat", "msgtags.dat", "echotoss.log", "pktname.dat",
               "scanall.dat", "outbound/03e70003.flo"]
# Each with the system call that strace counts, and whether only the calls on the state files count. A state file
# that is rewritten whole goes to a work file first, and the rename is the moment that counts.
STEPS = {
    "rename": ("rename", False),
    "unlink": ("unlink", False),
    "fdatasync": ("fdatasync", False),
    "fsync": ("fsync", False),
    "state-write": ("pwrite64", True),
}
KILLED = ["toss", "scan", "pack", "vmbase", "import-bad"]


@pytest.fixture(scope="module")
def starts(request, tmp_path_factory):
    storage = request.param
    return starting_boards(storage, tmp_path_factory.mktemp(f"Walk{storage.name}"))


def strace(board, step, n):
    """The command line that has strace kill a program at its nth call of the step's system call."""
    syscall, state_only = STEPS[step]
    paths = [option for name in STATE_FILES for option in ("-P", board / name)] if state_only else []
    return ["/usr/bin/strace", "-o", "/dev/null", *paths, "-e", f"trace={syscall}",
            "-e", f"inject={syscall}:signal=KILL:when={n}"]


def cases():
    for storage in STORAGES:
        for command in KILLED:
            for step in STEPS:
                yield pytest.param(storage, command, step, id=f"{storage.name}-{command}-{step}")


@pytest.mark.parametrize("starts, command, step", cases(), indirect=["starts"])
def test_every_moment_of_a_command_is_safe_to_die(starts, tmp_path, command, step):
    start, first, recovery = COMMANDS[command]
    wrong, n, ended = {}, 0, False
    while not ended:
        n += 1
        board = copy_of(starts[start], tmp_path / f"run{n}")
        status, _ = first(board, strace(board, step, n))
        ended = status is not None
        put_back(board)
        # A pass that repeated nothing ends with 0.
        statuses = [status for status in [status, *(again(board)[0] for again in recovery)] if status]
        if miss := miscounted(board, command, tmp_path / f"leaf{n}"):
            wrong[n] = [*miss[:4], f"{len(miss)} in all"]
        elif statuses:
            wrong[n] = [f"exit status {statuses}"]
        shutil.rmtree(board.path)
    assert not wrong, f"{command} killed at {step} number {sorted(wrong)} of {n - 1}: {wrong}"
