"""Each command, killed at each of its durable steps in turn, leaves every message once in its base, once at each link
and once in each user's mailbox after the guide's recovery, and the next night's pass, which tosses mail for another
area, has sent what waited.

A step is one kind of system call: strace kills the program at its Nth call of it, for N = 1, 2, 3 ... until the
program ends by itself. The writes of the state files are counted apart, among the writes of those files alone."""

import os
import shutil
import subprocess
from collections import Counter
from pathlib import Path

import pytest

from harness import BIN, PATIENCE
from harness.board import Board
from harness.mail import add_echo, area_base, carried_subjects, echomail, make_packets_one_bundled
from harness.msgbase import Message
from harness.walk import (COMMANDS, FEED, HUB, LEAF, LOCAL, STORAGES, copy_of, miscounted, put_back, run,
                          starting_boards, traced_env)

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


# Beside the tests, as the guide is printed.
GUIDE = Path(__file__).parents[1] / "docs" / "guide.md"
# More echomail than the area keeps, so that a purge before the scan would take some of it from the links.
NIGHT_MAIL = [f"night {n}" for n in range(60)]
NIGHT_KEPT = 20
NIGHT_STEPS = ["fdatasync", "fsync", "ftruncate"]


def nightly_script():
    """The script of the guide's Nightly maintenance, as the guide prints it."""
    lines = GUIDE.read_text().split("\n")
    start = next(n for n, line in enumerate(lines) if "A script for every night" in line) + 2
    end = next(n for n in range(start, len(lines)) if lines[n] and not lines[n].startswith("    "))
    return "\n".join(line[4:] for line in lines[start:end]).strip() + "\n"


@pytest.fixture(scope="module")
def night(tmp_path_factory):
    """The board before a night: echomail of the uplink in the inbound, and its own unsent mail."""
    hub = Board(tmp_path_factory.mktemp("Night") / "hub")
    add_echo(hub, "TONIGHT", FEED, LEAF)
    hub.areas.set("TONIGHT", MaxMessages=NIGHT_KEPT)
    area_base(hub, "TONIGHT").post(*(Message(subject=subject, flags={"local"}) for subject in LOCAL))
    make_packets_one_bundled(hub / "inbound", [echomail("TONIGHT", subject, FEED, HUB) for subject in NIGHT_MAIL])
    (hub / "nightly").write_text(nightly_script())
    (hub / "nightly").chmod(0o755)
    return hub


def run_night(board, programs):
    done = subprocess.run([board / "nightly"], capture_output=True, timeout=PATIENCE * 4,
                          env={**os.environ, **traced_env(), "PATH": f"{programs}:/usr/bin:/bin"})
    return done.returncode


def programs_with_vandrel_killed(directory, step, n, goes_on):
    """The programs of the script, of which vandrel is killed at its nth call of the step's system call and notes its status.
    With `goes_on`, it ends with 1 after the kill, so that the script goes on as after a pass that left mail."""
    directory.mkdir()
    for program in ("vmbase", "vfile", "vuser"):
        (directory / program).symlink_to(BIN / program)
    vandrel = directory / "vandrel"
    killed = "[ $status = 137 ] && exit 1\n" if goes_on else ""
    vandrel.write_text(f"#!/bin/sh\n/usr/bin/strace -o /dev/null -e trace={step} -e inject={step}:signal=KILL:when={n} "
                       f"{BIN / 'vandrel'} \"$@\"\nstatus=$?\necho $status >{directory / 'status'}\n{killed}"
                       "exit $status\n")
    vandrel.chmod(0o755)
    return directory


@pytest.mark.parametrize("goes_on", [False, True], ids=["as-printed", "going-on"])
@pytest.mark.parametrize("step", NIGHT_STEPS)
def test_a_night_whose_mail_pass_is_killed_sends_every_echomail_once(night, tmp_path, step, goes_on):
    wrong, n, ended = {}, 0, False
    while not ended:
        n += 1
        board = copy_of(night, tmp_path / f"run{n}")
        programs = programs_with_vandrel_killed(tmp_path / f"programs{n}", step, n, goes_on)
        status = run_night(board, programs)
        ended = (programs / "status").read_text().strip() != "137"
        # The guide's recovery, and the next night.
        put_back(board)
        statuses = [run(board, ("vandrel", "import", "-daemon"))[0], run_night(board, BIN)]
        leaf = Counter(carried_subjects(board, LEAF, tmp_path / f"leaf{n}"))
        feed = Counter(carried_subjects(board, FEED, tmp_path / f"feed{n}"))
        miss = [(subject, leaf[subject]) for subject in NIGHT_MAIL + LOCAL if leaf[subject] != 1]
        miss += [(subject, feed[subject]) for subject in LOCAL if feed[subject] != 1]
        if miss:
            wrong[n] = [*miss[:4], f"{len(miss)} in all"]
        elif status != (0 if ended else 1 if goes_on else 137) or any(statuses):
            wrong[n] = [f"exit status {status} then {statuses}"]
        shutil.rmtree(board.path)
    assert n > 1 and not wrong, f"the mail pass killed at {step} number {sorted(wrong)} of {n - 1}: {wrong}"
