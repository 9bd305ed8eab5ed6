"""An echo that passes through the hub to many links: the same mail tossed to 30 links and to 400. Where a process
may have no more than 1,024 descriptors, 400 are more packets than a toss keeps open at once. The figure is the
time for each copy of a message, one link's."""

import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

from harness import BIN
from harness.board import PASS_THROUGH, Board
from harness.mail import echomail, make_packet

MESSAGES, RUNS = 200, 3
HUB, FEED = "2:999/1", "2:999/2"
TEXT = ["The quick brown fox jumps over a lazy dog while modems sing at night."] * 16


def leaves(count):
    return [f"2:{1000 + number // 1000}/{number % 1000 + 1}" for number in range(count)]


def make_backlog(directory, messages):
    directory.mkdir()
    make_packet(directory, *(echomail("PASSING", f"{number:08x}", FEED, HUB, TEXT) for number in range(messages)))
    return directory


def seconds(backlog, links, limit=""):
    """With `limit`, the options of ulimit that set the number of descriptors."""
    with tempfile.TemporaryDirectory() as directory:
        board = Board(directory)
        board.areas.add(Key="PASSING", EchoTag="PASSING", Storage=int(PASS_THROUGH))
        board.link("PASSING", FEED, *leaves(links))
        shutil.copytree(backlog, board / "inbound", dirs_exist_ok=True)
        os.sync()
        start = time.monotonic()
        subprocess.run(["sh", "-c", f'{limit and f"ulimit {limit}; "}exec "$0" toss -daemon', BIN / "vandrel"],
                       cwd=directory, check=True, stdout=subprocess.DEVNULL)
        elapsed = time.monotonic() - start
        assert not list((board / "inbound").glob("*.pkt"))
        assert len(list(Path(directory, "outbound").rglob("*.xpr"))) == links
        return elapsed


with tempfile.TemporaryDirectory() as packets:
    backlog = make_backlog(Path(packets, "once"), MESSAGES)
    twice = make_backlog(Path(packets, "twice"), 2 * MESSAGES)
    contenders = {
        "30 links": (backlog, 30, MESSAGES, ""),
        "400 links": (backlog, 400, MESSAGES, ""),
        "400 links, twice the mail": (twice, 400, 2 * MESSAGES, ""),
        # The usual setting: the process may raise its own limit.
        "400 links, 1,024 files": (backlog, 400, MESSAGES, "-Sn 1024"),
        "400 links, 1,024 at most": (backlog, 400, MESSAGES, "-n 1024"),
    }
    best = {name: min(seconds(mail, links, limit) for _ in range(RUNS)) / (links * messages) * 1e6
            for name, (mail, links, messages, limit) in contenders.items()}

print(f"{MESSAGES} messages, best of {RUNS} runs, per copy of a message")
for name, micros in best.items():
    print(f"{name:26}{micros:8.1f} us")
# A copy to one of 400 links carries a SEEN-BY of 400 entries, about twice the bytes of one to one of 30.
for first, second, target in (("400 links", "30 links", 1.5), ("400 links, 1,024 files", "30 links", 1.5),
                              ("400 links, 1,024 at most", "30 links", None),
                              ("400 links, twice the mail", "400 links", 1.2)):
    bound = f" (at most {target})" if target else ""
    print(f"{first + ' / ' + second:40}{best[first] / best[second]:5.2f}{bound}")
