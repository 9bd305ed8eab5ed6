"""Each command, meeting a failed system call at one of its durable steps (a full disk, a sync that fails, a rename
that fails), says so and exits 1; after the guide's recovery every message is once in its base, once at each link and
once in each user's mailbox, the next night's pass has sent what waited, and no base is left that a strict reader of its
format refuses.

A step is one kind of system call with its errors: strace makes the Nth call of it fail, one call in a run. A first run
under strace counts the calls that reach the board's files (a write to the console's screen or a pipe is not one).
SAMPLES of them, the first, the last and others evenly spread between, are shared out among the storages, each taking
every fourth; a rename fails with each of its errors in turn."""

import re
import shutil
import subprocess

import pytest

from harness.walk import COMMANDS, STORAGES, copy_of, damaged_bases, miscounted, put_back, starting_boards

# The files are written with pwrite64. Only the log is written with write, and a line that it loses loses no mail.
STEPS = {
    "write-ENOSPC": ("pwrite64", ["ENOSPC"]),
    "fdatasync-EIO": ("fdatasync", ["EIO"]),
    "fsync-EIO": ("fsync", ["EIO"]),
    "rename-EXDEV-EIO": ("rename", ["EXDEV", "EIO"]),
}
SAMPLES = 8


@pytest.fixture(scope="module")
def starts(request, tmp_path_factory):
    """The board that the command starts from, and those it is made from."""
    storage, start = request.param
    return starting_boards(storage, tmp_path_factory.mktemp(f"Errors{storage.name}"), only=start)


def traced(syscall, output, error=None, n=0):
    inject = ["-e", f"inject={syscall}:error={error}:when={n}"] if error else []
    return ["/usr/bin/strace", "-y", "-o", output, "-e", f"trace={syscall}", *inject]


def on_the_board(line, syscall, board):
    """Whether the traced call reaches a file of the board. A rename names its paths, the others their descriptor."""
    if syscall == "rename":
        return True
    descriptor = re.match(rf"{syscall}\(\d+<([^>]*)>", line)
    return bool(descriptor) and descriptor.group(1).startswith(str(board.path))


def moments(board, command, syscall, trace, share):
    """The numbers N of the calls that fail in turn for the storage whose share it is, each with its place in the
    spread."""
    COMMANDS[command][1](board, traced(syscall, trace))
    calls = [line for line in trace.read_text(errors="replace").splitlines() if line.startswith(f"{syscall}(")]
    durable = [n for n, line in enumerate(calls, 1) if on_the_board(line, syscall, board)]
    if len(durable) > SAMPLES:
        durable = [durable[k * (len(durable) - 1) // (SAMPLES - 1)] for k in range(SAMPLES)]
    return list(enumerate(durable))[share::len(STORAGES)]


def cases():
    for share, storage in enumerate(STORAGES):
        for command, (start, _, _) in COMMANDS.items():
            for step in STEPS:
                yield pytest.param((storage, start), command, step, share, id=f"{storage.name}-{command}-{step}")


def named(board, command, output, log_before):
    """Whether the run said what failed: a line of the log, or of vmbase's output."""
    if command in ("vmbase", "purge", "link"):
        return "Error" in output
    new = board.log()[len(log_before):]
    return any(line.startswith(("!", "|")) for line in new.splitlines())


def reported(command, error, met, status, said):
    """Whether the run's status and log say what it met. The console's status is not the pass's. A rename between
    file systems is done by copying, and is no failure when that works."""
    if not met:
        return status in (0, None) if command == "import-bad" else status == 0
    if command == "import-bad":
        return said
    return status == 1 and said or error == "EXDEV" and status == 0 and not said


@pytest.mark.parametrize("starts, command, step, share", cases(), indirect=["starts"])
def test_a_failed_step_is_reported_and_the_recovery_loses_and_repeats_nothing(starts, tmp_path, command, step, share):
    start, first, recovery = COMMANDS[command]
    syscall, errors = STEPS[step]
    counting = copy_of(starts[start], tmp_path / "counting")
    chosen = moments(counting, command, syscall, tmp_path / "counting.trace", share)
    shutil.rmtree(counting.path)

    wrong = {}
    # With no such call to fail in its share, the command is walked once as it runs.
    for place, n in chosen or [(0, 0)]:
        error = errors[place % len(errors)]
        board = copy_of(starts[start], tmp_path / f"run{n}")
        trace = tmp_path / f"run{n}.trace"
        log_before = board.log()
        status, output = first(board, traced(syscall, trace, error if n else None, n))
        met = next((line for line in trace.read_text(errors="replace").splitlines() if "(INJECTED)" in line), "")
        # What failed, for the report: the call with the board's path taken out.
        where = re.sub(r"\(\d+<(.*?)>.*", r" \1", met.replace(str(board.path) + "/", ""))[:80]
        said = named(board, command, output, log_before)
        put_back(board)
        statuses = [again(board)[0] for again in recovery]
        if not reported(command, error, met, status, said):
            wrong[n] = [where, f"exit status {status}, {'named' if said else 'not named'}"]
        elif miss := miscounted(board, command, tmp_path / f"leaf{n}"):
            wrong[n] = [where, *miss[:4], f"{len(miss)} in all"]
        elif damage := damaged_bases(board, command):
            wrong[n] = [where, *damage[:4]]
        elif any(statuses):
            wrong[n] = [where, f"recovery exit status {statuses}"]
        shutil.rmtree(board.path)
    assert not wrong, f"{command} with {step} at number {sorted(wrong)} of {chosen}: {wrong}"
