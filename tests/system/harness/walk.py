"""The walks over the durable steps of the mail commands: a hub with mail of every kind as each command finds it, the
commands, the guide's recovery, and the count of every message once where it belongs.

A walk runs a command under strace, which kills it or makes one system call fail at its Nth call, and recovers as the
guide says; the next night's pass, which tosses mail for another area, must send what waited as well."""

import os
import shutil
import subprocess
from collections import Counter

from . import BIN, PATIENCE
from .board import PASS_THROUGH, Board, Table
from .console import Operator
from .mail import (add_echo, area_base, carried_subjects, echomail, make_packet, make_packets_one_bundled, process,
                   special_base)
from .msgbase import Message, Storage
from .strict import faults_of
from .terminal import alt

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
# What `vmbase -K` keeps of BIG, and the file of the board that names those messages.
KEPT = 100
KEPT_LIST = "kept-by-purge.txt"
# Echomail of an area that did not exist when it came, in the bad base.
LATER = [f"later {n}" for n in range(300)]
# The next night's mail, for an area that the command never saw.
OTHER = [f"other {n}" for n in range(3)]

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


def add_later_areas(board, storage):
    """The area of the next night's mail, and one that only local mail reaches, both scanned after the others."""
    for tag in ("OTHER", "QUIET"):
        add_echo(board, tag, FEED, LEAF, storage=storage)


def hub_with_mail(path, storage):
    board = Board(path)
    add_echo(board, "BIG", FEED, LEAF, storage=storage)
    add_echo(board, "PASSING", FEED, LEAF, storage=PASS_THROUGH)
    add_later_areas(board, storage)
    board.users.add(Name=USER)
    mail = [echomail("BIG", subject, FEED, HUB) for subject in BIG]
    mail += [echomail("PASSING", subject, FEED, HUB) for subject in PASSING]
    mail += [Message(subject=subject, origin=FEED, destination=LEAF, receiver="Leaf Sysop") for subject in TRANSIT]
    mail += [Message(subject=subject, origin=FEED, destination=HUB, receiver=USER) for subject in PERSONAL]
    # Each packet holds some of everything.
    make_packets_one_bundled(board / "inbound", mail)
    return board


def hub_with_bad_mail(path, storage):
    board = Board(path)
    add_later_areas(board, storage)
    # The console runs without a line.
    board.configure(ModemPort="", NewsServer="", MailServer="")
    board.events.clear()
    make_packet(board / "inbound", *(echomail("LATER", subject, FEED, HUB) for subject in LATER))
    process(board, "toss", status=1)
    add_echo(board, "LATER", FEED, LEAF, storage=storage)
    return board


# Each board that a command starts from, after the one that it is made from.
EARLIER = {"scan": "tossed", "pack": "scan", "vmbase": "pack", "purge": "vmbase"}


def starting_boards(storage, root, only=None):
    """The board as each command finds it; with `only`, that board and those that it is made from."""
    needed = {only} if only else {"toss", "import-bad", "tossed", *EARLIER}
    while missing := {EARLIER[name] for name in needed if name in EARLIER} - needed:
        needed |= missing
    boards = {}
    for name, make in (("toss", hub_with_mail), ("import-bad", hub_with_bad_mail), ("tossed", hub_with_mail)):
        if name in needed:
            boards[name] = make(root / name, storage)

    def following(name, earlier, *words):
        if name not in needed:
            return None
        board = boards[name] = copy_of(boards[earlier], root / name)
        if words:
            process(board, *words)
        return board

    # Each of the chain is needed only where the one after it is.
    if not (scan := following("scan", "tossed", "toss")):
        return boards
    area_base(scan, "QUIET").post(*(Message(subject=subject, flags={"local"}) for subject in LOCAL))
    # As after mail that another program wrote: the scan scans every area.
    (scan / "echotoss.log").unlink()
    following("pack", "scan", "scan")
    if not (packed := following("vmbase", "pack", "pack")):
        return boards
    base = area_base(packed, "BIG")
    base.delete(*(message.number for message in base.messages() if message.subject in DELETED))
    packed.message_tags(USER).add(Area="BIG", LastRead=number_of(base, READ_UP_TO))
    if not (purge := following("purge", "vmbase")):
        return boards
    purge.areas.set("BIG", MaxMessages=KEPT)
    # The newest in the order of the base, which is the order in which they were tossed. A purge leaves Hudson alone.
    subjects = area_base(purge, "BIG").subjects()
    (purge / KEPT_LIST).write_text("\n".join(subjects if storage == Storage.HUDSON else subjects[-KEPT:]))
    return boards


def number_of(base, subject):
    return next((message.number for message in base.messages() if message.subject == subject), None)


def traced_env():
    # LeakSanitizer cannot stop a program that strace already traces.
    return {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}


def run(board, command, prefix=()):
    """The exit status and what the program wrote; the status is None when the program was killed."""
    program, *arguments = command
    done = subprocess.run([*prefix, BIN / program, *arguments], cwd=board.path, capture_output=True,
                          env={**os.environ, **(traced_env() if prefix else {})}, timeout=PATIENCE)
    output = (done.stdout + done.stderr).decode("cp437")
    return None if done.returncode == -9 else done.returncode, output


def import_bad(board, prefix=()):
    """Mail, Import from bad msgs. at the console, then leaving it."""
    with board.terminal(prefix[0] if prefix else "vandrel", *prefix[1:], *([BIN / "vandrel"] if prefix else []),
                        env=traced_env() if prefix else None) as terminal:
        operator = Operator(terminal)
        operator.open("Import from bad msgs.")
        operator.send(alt("x"))
        status = terminal.wait_exit()
        return None if terminal.process.signalstatus == 9 else status, ""


def batch(*command):
    return lambda board, prefix=(): run(board, command, prefix)


def next_night(board, prefix=()):
    """The nightly pass, with mail for an area that the command never saw."""
    make_packet(board / "inbound", *(echomail("OTHER", subject, FEED, HUB) for subject in OTHER))
    return run(board, NIGHTLY, prefix)


# Each command with the board it starts from, what runs it, and what the recovery runs after the files set aside went
# back. Whatever a command leaves, the next night's pass sends, whichever areas it tosses. The scan alone starts from
# mail that no program named, which only a scan of all areas finds: its recovery is that, and the next night follows.
COMMANDS = {
    "toss": ("toss", batch("vandrel", "toss", "-daemon"), [next_night]),
    "scan": ("scan", batch("vandrel", "scan", "-daemon"), [batch(*NIGHTLY), next_night]),
    "pack": ("pack", batch("vandrel", "pack", "-daemon"), [next_night]),
    "vmbase": ("vmbase", batch("vmbase", "-P"), [batch("vmbase", "-P"), next_night]),
    "purge": ("purge", batch("vmbase", "-K"), [batch("vmbase", "-K"), next_night]),
    "link": ("vmbase", batch("vmbase", "-L"), [batch("vmbase", "-L"), next_night]),
    "import-bad": ("import-bad", import_bad, [import_bad, next_night]),
}


def put_back(board):
    """The guide's recovery: every file that was set aside goes back under a name that the tosser picks up."""
    for number, file in enumerate(sorted((board / "inbound").glob("bad_pkt.*"))):
        file.rename(file.with_name(f"retry{number:04d}.pkt"))
    for number, file in enumerate(sorted((board / "inbound").glob("bad_arc.*"))):
        file.rename(file.with_name(f"{0xffff0000 + number:08x}.mo0"))


def expected(command, board=None):
    """Each place with the mail it must hold once. The purge's board tells what the purge keeps."""
    if command == "import-bad":
        return {"LATER": LATER, "Bad": [], "OTHER": OTHER, "leaf": LATER + OTHER}
    local = LOCAL if command != "toss" else []
    vmbase = command in ("vmbase", "purge", "link")
    kept = [subject for subject in BIG if not vmbase or subject not in DELETED]
    return {
        "BIG": (board / KEPT_LIST).read_text().splitlines() if command == "purge" else kept,
        "QUIET": local,
        "OTHER": OTHER,
        "NetMail": TRANSIT + PERSONAL,
        "EMail": PERSONAL,
        # The leaf got its copies of what was deleted before it was.
        "leaf": BIG + local + PASSING + TRANSIT + OTHER,
    }


def found_in(board, place, leaf):
    if place == "leaf":
        return carried_subjects(board, LEAF, leaf)
    base = special_base(board, place) if place in ("NetMail", "EMail", "Bad") else area_base(board, place)
    return base.subjects()


def miscounted(board, command, leaf):
    """What is not once where it belongs, as (place, subject, times)."""
    wrong = []
    for place, wanted in expected(command, board).items():
        found = Counter(found_in(board, place, leaf))
        wrong += [(place, subject, found[subject]) for subject in wanted if found[subject] != 1]
        wrong += [(place, subject, times) for subject, times in found.items() if subject not in wanted]
    # The message where the user stopped outlives the purge.
    if command in ("vmbase", "purge", "link") and READ_UP_TO in expected(command, board)["BIG"]:
        pointer = board.message_tags(USER)["BIG"].LastRead
        if pointer != number_of(area_base(board, "BIG"), READ_UP_TO):
            wrong.append((USER, "last read", pointer))
    return wrong


def damaged_bases(board, command):
    """What a strict reader finds wrong in the bases that the command wrote, as (place, fault)."""
    places = [area for area in ("BIG", "QUIET", "OTHER", "LATER") if area in expected(command, board)]
    bases = [area_base(board, area) for area in places]
    for name in ("NetMail", "EMail", "Bad", "Dupes"):
        places.append(name)
        bases.append(special_base(board, name))
    return [(place, fault) for place, base in zip(places, bases) for fault in faults_of(base.storage, base.path)]
