"""Each command, killed at each of its durable steps in turn, leaves every message once in its base, once at each link
and once in each user's mailbox after the guide's recovery.

A step is one kind of system call: strace kills the program at its Nth call of it, for N = 1, 2, 3 ... until the
program ends by itself. The writes of the state files are counted apart, among the writes of those files alone."""

import os
import shutil
import subprocess
from collections import Counter
from pathlib import Path

import pytest

from harness import BIN, PATIENCE
from harness.board import PASS_THROUGH, Board, Table
from harness.console import Operator
from harness.mail import (add_echo, area_base, carried_subjects, echomail, make_packet, make_packets_one_bundled,
                          process, special_base)
from harness.msgbase import Message, Storage
from harness.terminal import alt

HUB, FEED, LEAF = "2:999/1", "2:999/2", "2:999/3"
USER = "Una User"
STORAGES = [Storage.JAM, Storage.SQUISH, Storage.MSG, Storage.HUDSON]

# For the toss past the 1,000 identities of a ring in one area, in two packets, one of them in a bundle, and for the
# scan past the thousand after which it stores a mark.
BIG = [f"big {n}" for n in range(1050)]
PASSING = [f"passing {n}" for n in range(6)]
TRANSIT = [f"transit {n}" for n in range(4)]
PERSONAL = [f"personal {n}" for n in range(2)]
LOCAL = [f"local {n}" for n in range(5)]
# What is deleted from BIG before `vmbase -P`.
DELETED = {f"big {n}" for n in range(0, 200, 7)}
# Where the user stopped reading BIG before `vmbase -P`: a pack that renumbers must keep him at that message.
READ_UP_TO = "big 150"
# Echomail of an area that did not exist when it came, in the bad base.
LATER = [f"later {n}" for n in range(300)]

STATE_FILES = ["dupes.dat", "dupes.idx", "setaside.dat", "msg.dat", "msgtags.dat", "echotoss.log", "pktname.dat",
               "outbound/03e70003.flo"]
# Each with the system call that strace counts, and whether only the calls on the state files count. A state file
# that is rewritten whole goes to a work file first, and the rename is the moment that counts.
STEPS = {
    "rename": ("rename", False),
    "unlink": ("unlink", False),
    "fdatasync": ("fdatasync", False),
    "fsync": ("fsync", False),
    "state-write": ("pwrite64", True),
}
NIGHTLY = ("vandrel", "toss", "scan", "pack", "-daemon")


def copy_of(board, path):
    """Another board with the same files and records."""
    shutil.copytree(board.path, path)
    copy = Board.__new__(Board)
    copy.__dict__.update(vars(board), path=path)
    for name, table in vars(board).items():
        if isinstance(table, Table):
            setattr(copy, name, Table(copy, table.name, table.scope, table.defaults))
    return copy


def hub_with_mail(path, storage):
    hub = Board(path)
    add_echo(hub, "BIG", FEED, LEAF, storage=storage)
    add_echo(hub, "PASSING", FEED, LEAF, storage=PASS_THROUGH)
    hub.users.add(Name=USER)
    mail = [echomail("BIG", subject, FEED, HUB) for subject in BIG]
    mail += [echomail("PASSING", subject, FEED, HUB) for subject in PASSING]
    mail += [Message(subject=subject, origin=FEED, destination=LEAF, receiver="Leaf Sysop") for subject in TRANSIT]
    mail += [Message(subject=subject, origin=FEED, destination=HUB, receiver=USER) for subject in PERSONAL]
    # Each packet holds some of everything.
    make_packets_one_bundled(hub / "inbound", mail)
    return hub


def hub_with_bad_mail(path, storage):
    hub = Board(path)
    # The console runs without a line.
    hub.configure(ModemPort="", NewsServer="", MailServer="")
    hub.events.clear()
    make_packet(hub / "inbound", *(echomail("LATER", subject, FEED, HUB) for subject in LATER))
    process(hub, "toss", status=1)
    add_echo(hub, "LATER", FEED, LEAF, storage=storage)
    return hub


@pytest.fixture(scope="module")
def starts(request, tmp_path_factory):
    """The board as each command finds it."""
    storage = request.param
    root = tmp_path_factory.mktemp(f"Walk{storage.name}")
    boards = {"toss": hub_with_mail(root / "toss", storage),
              "import-bad": hub_with_bad_mail(root / "import-bad", storage),
              "tossed": hub_with_mail(root / "tossed", storage)}

    def following(name, earlier, *words):
        board = boards[name] = copy_of(boards[earlier], root / name)
        if words:
            process(board, *words)
        return board

    scan = following("scan", "tossed", "toss")
    area_base(scan, "BIG").post(*(Message(subject=subject, flags={"local"}) for subject in LOCAL))
    following("pack", "scan", "scan")
    packed = following("vmbase", "pack", "pack")
    base = area_base(packed, "BIG")
    base.delete(*(message.number for message in base.messages() if message.subject in DELETED))
    packed.message_tags(USER).add(Area="BIG", LastRead=number_of(base, READ_UP_TO))
    return boards


def number_of(base, subject):
    return next(message.number for message in base.messages() if message.subject == subject)


def strace(board, step, n):
    """The command line that has strace kill a program at its nth call of the step's system call."""
    syscall, state_only = STEPS[step]
    paths = [option for name in STATE_FILES for option in ("-P", board / name)] if state_only else []
    return ["/usr/bin/strace", "-o", "/dev/null", *paths, "-e", f"trace={syscall}",
            "-e", f"inject={syscall}:signal=KILL:when={n}"]


def traced_env():
    # LeakSanitizer cannot stop a program that strace already traces.
    return {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}


def run(board, command, prefix=()):
    """The exit status; None when the program was killed."""
    program, *arguments = command
    done = subprocess.run([*prefix, BIN / program, *arguments], cwd=board.path, capture_output=True,
                          env={**os.environ, **(traced_env() if prefix else {})}, timeout=PATIENCE)
    return None if done.returncode == -9 else done.returncode


def import_bad(board, prefix=()):
    """Mail, Import from bad msgs. at the console, then leaving it."""
    with board.terminal(prefix[0] if prefix else "vandrel", *prefix[1:], *([BIN / "vandrel"] if prefix else []),
                        env=traced_env() if prefix else None) as terminal:
        operator = Operator(terminal)
        operator.open("Import from bad msgs.")
        operator.send(alt("x"))
        status = terminal.wait_exit()
        return None if terminal.process.signalstatus == 9 else status


def batch(*command):
    return lambda board, prefix=(): run(board, command, prefix)


# Each command with what runs it, and what the recovery runs after the files set aside went back.
COMMANDS = {
    "toss": (batch("vandrel", "toss", "-daemon"), [batch(*NIGHTLY)]),
    "scan": (batch("vandrel", "scan", "-daemon"), [batch(*NIGHTLY)]),
    "pack": (batch("vandrel", "pack", "-daemon"), [batch(*NIGHTLY)]),
    "vmbase": (batch("vmbase", "-P"), [batch("vmbase", "-P"), batch(*NIGHTLY)]),
    "import-bad": (import_bad, [import_bad, batch(*NIGHTLY)]),
}


def put_back(hub):
    """The guide's recovery: every file that was set aside goes back under a name that the tosser picks up."""
    for number, file in enumerate(sorted((hub / "inbound").glob("bad_pkt.*"))):
        file.rename(file.with_name(f"retry{number:04d}.pkt"))
    for number, file in enumerate(sorted((hub / "inbound").glob("bad_arc.*"))):
        file.rename(file.with_name(f"{0xffff0000 + number:08x}.mo0"))


def expected(command):
    """Each place with the mail it must hold once."""
    if command == "import-bad":
        return {"LATER": LATER, "Bad": [], "leaf": LATER}
    echo = BIG + (LOCAL if command != "toss" else [])
    return {
        # The leaf got its copies of what was deleted before it was.
        "BIG": [subject for subject in echo if command != "vmbase" or subject not in DELETED],
        "NetMail": TRANSIT + PERSONAL,
        "EMail": PERSONAL,
        "leaf": echo + PASSING + TRANSIT,
    }


def found_in(board, place, leaf):
    if place == "leaf":
        return carried_subjects(board, LEAF, leaf)
    base = special_base(board, place) if place in ("NetMail", "EMail", "Bad") else area_base(board, place)
    return base.subjects()


def miscounted(board, command, leaf):
    """What is not once where it belongs, as (place, subject, times)."""
    wrong = []
    for place, wanted in expected(command).items():
        found = Counter(found_in(board, place, leaf))
        wrong += [(place, subject, found[subject]) for subject in wanted if found[subject] != 1]
        wrong += [(place, subject, times) for subject, times in found.items() if subject not in wanted]
    if command == "vmbase":
        pointer = board.message_tags(USER)["BIG"].LastRead
        if pointer != number_of(area_base(board, "BIG"), READ_UP_TO):
            wrong.append((USER, "last read", pointer))
    return wrong


def cases():
    for storage in STORAGES:
        for command in COMMANDS:
            for step in STEPS:
                yield pytest.param(storage, command, step, id=f"{storage.name}-{command}-{step}")


@pytest.mark.parametrize("starts, command, step", cases(), indirect=["starts"])
def test_every_moment_of_a_command_is_safe_to_die(starts, tmp_path, command, step):
    first, recovery = COMMANDS[command]
    wrong, n, ended = {}, 0, False
    while not ended:
        n += 1
        board = copy_of(starts[command], tmp_path / f"run{n}")
        status = first(board, strace(board, step, n))
        ended = status is not None
        put_back(board)
        # A pass that repeated nothing ends with 0.
        statuses = [status for status in [status, *(again(board) for again in recovery)] if status]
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
        statuses = [run(board, ("vandrel", "import", "-daemon")), run_night(board, BIN)]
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
