"""A hub's backlog: 50,000 messages of 1.3 kB, 1,000 to a packet, tossed into 50 areas in runs of 25.

Vandrel's times include putting everything on disk before it deletes a packet. CrashMail's include no sync.
The floor is bench/toss_floor: it only reads the packets, files their messages by area and writes what the
toss stores, with one write and one sync for each file.
"""

import os
import random
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

from harness import BIN, BUILD
from harness.board import Board
from harness.crashmail import CrashMail
from harness.mail import echomail, make_packet
from harness.msgbase import Storage

MESSAGES, PER_PACKET, RUN_LENGTH, AREAS = 50_000, 1_000, 25, 50
HUB, FEED, LEAVES = "2:999/1", "2:999/2", ["2:999/3", "2:999/4", "2:999/5"]
RUNS = 5
OTHERS = ("CrashMail", "CrashMail, three links", "floor")  # the contenders that are not Vandrel
WORDS = "the quick brown fox jumps over a lazy dog while modems sing at night".split()


def tags_of(areas):
    return [f"ECHO{area}" for area in range(areas)]


def make_backlog(directory, messages, areas):
    chance, tags = random.Random(1), tags_of(areas)
    lines = [" ".join(chance.choices(WORDS, k=20))[:64] for _ in range(1_000)]

    def message(number):
        text = [*chance.choices(lines, k=17), "--- Editor", f" * Origin: The feed ({FEED})"]
        return echomail(tags[number // RUN_LENGTH % areas], f"{number:08x}", FEED, HUB, text)

    directory.mkdir()
    for first in range(0, messages, PER_PACKET):
        make_packet(directory, *map(message, range(first, first + PER_PACKET)))
    return directory


def measure(command, directory, backlog, inbound):
    """Seconds, and megabytes of memory at most."""
    shutil.copytree(backlog, inbound, dirs_exist_ok=True)
    os.sync()
    start = time.monotonic()
    # A direct child would count this process's memory as its own.
    done = subprocess.run(["/usr/bin/time", "-f%M", *command], cwd=directory, check=True, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    elapsed = time.monotonic() - start
    assert not os.listdir(inbound)
    return elapsed, int(done.stderr.split()[-1]) / 1024


def vandrel(backlog, messages=MESSAGES, areas=AREAS, storage=Storage.JAM, leaves=()):
    with tempfile.TemporaryDirectory() as directory:
        board = Board(directory)
        board.areas.extend(dict(Key=tag, EchoTag=tag, Storage=int(storage)) for tag in tags_of(areas))
        for tag in tags_of(areas):
            board.link(tag, FEED, *leaves)
        words = ["toss", "scan"] if leaves else ["toss"]
        result = measure([BIN / "vandrel", *words, "-daemon"], directory, backlog, board / "inbound")
        assert sum(area.ActiveMsgs for area in board.areas.all()) == messages
        assert not leaves or f"{messages * len(leaves)} ECHOmail message(s) forwarded" in board.log()
        return result


def floor(backlog):
    with tempfile.TemporaryDirectory() as directory:
        inbound, bases = Path(directory, "inbound"), Path(directory, "bases")
        bases.mkdir()
        result = measure([BUILD / "bench/toss_floor", inbound, bases], directory, backlog, inbound)
        assert len(list(bases.glob("*.jhr"))) == AREAS
        return result


def crashmail(backlog, leaves=()):
    with tempfile.TemporaryDirectory() as directory:
        peer = CrashMail(directory, HUB, [FEED, *leaves], tags_of(AREAS))
        result = measure(peer.command("toss", "nosecurity"), directory, backlog, peer.inbound)
        assert len(peer.base("ECHO0").messages()) == MESSAGES // AREAS
        return result


with tempfile.TemporaryDirectory() as packets:
    spread, spread_twice, single, single_twice = (
        make_backlog(Path(packets, f"{areas}-{messages}"), messages, areas)
        for areas in (AREAS, 1) for messages in (MESSAGES, 2 * MESSAGES))
    contenders = {
        "JAM": lambda: vandrel(spread),
        "CrashMail": lambda: crashmail(spread),
        "floor": lambda: floor(spread),
        "Squish": lambda: vandrel(spread, storage=Storage.SQUISH),
        "twice the mail": lambda: vandrel(spread_twice, 2 * MESSAGES),
        "one area": lambda: vandrel(single, areas=1),
        "one area, twice the mail": lambda: vandrel(single_twice, 2 * MESSAGES, areas=1),
        "three links": lambda: vandrel(spread, leaves=LEAVES),
        "CrashMail, three links": lambda: crashmail(spread, LEAVES),
    }
    rounds = [[run() for run in contenders.values()] for _ in range(RUNS)]

print(f"best of {RUNS} runs")
best, memory = {}, {}
for name, results in zip(contenders, zip(*rounds)):
    best[name], memory[name] = min(seconds for seconds, _ in results), max(megabytes for _, megabytes in results)
    print(f"{name:26}{best[name]:6.2f} s{memory[name]:6.1f} MB")
for first, second, target in (("JAM", "CrashMail", 0.2), ("Squish", "JAM", 1.2), ("JAM", "floor", 1.5),
                              ("twice the mail", "JAM", 2.1), ("one area, twice the mail", "one area", 2.1),
                              ("three links", "CrashMail, three links", 0.4)):
    print(f"{first + ' / ' + second:40}{best[first] / best[second]:5.2f} (at most {target})")
most = max(megabytes for name, megabytes in memory.items() if name not in OTHERS)
print(f"{'Vandrel, peak memory':40}{most:5.1f} MB (at most 64)")
