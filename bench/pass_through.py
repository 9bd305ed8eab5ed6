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

# Ten times the mail to the 30 links, so that both take about as long, and the start of the program is as small a
# part of either.
MESSAGES, RUNS = 200, 5
HUB, FEED = "2:999/1", "2:999/2"
TEXT = ["The quick brown fox jumps over a lazy dog while modems sing at night."] * 16


def leaves(count):
    return [f"2:{1000 + number // 1000}/{number % 1000 + 1}" for number in range(count)]


def seen_by(nodes):
    """SEEN-BY lines of the feed and of nodes 1 to `nodes` of net 1001, which are none of the links."""
    lines, line = [], "SEEN-BY: 999/2"
    for entry in ["1001/1", *map(str, range(2, nodes + 1))][:nodes]:
        if len(line) + 1 + len(entry) > 70:
            lines.append(line)
            line = "SEEN-BY:"
        line += " " + entry
    return [*lines, line]


def make_backlog(directory, messages, seen=0):
    """With `seen`, the mail has been seen by so many other nodes."""
    directory.mkdir()
    mail = [echomail("PASSING", f"{number:08x}", FEED, HUB, TEXT) for number in range(messages)]
    for message in mail:
        message.text = [line for line in message.text if not line.startswith("SEEN-BY:")]
        message.text[-1:-1] = seen_by(seen)
    make_packet(directory, *mail)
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
    more = make_backlog(Path(packets, "more"), 10 * MESSAGES)
    widely_seen = make_backlog(Path(packets, "seen"), 10 * MESSAGES, 370)
    contenders = {
        "30 links": (more, 30, 10 * MESSAGES, ""),
        # Each copy as long as one to 400 links.
        "30 links, seen by 370 more": (widely_seen, 30, 10 * MESSAGES, ""),
        "400 links": (backlog, 400, MESSAGES, ""),
        "400 links, twice the mail": (twice, 400, 2 * MESSAGES, ""),
        # The usual setting: the process may raise its own limit.
        "400 links, 1,024 files": (backlog, 400, MESSAGES, "-Sn 1024"),
        "400 links, 1,024 at most": (backlog, 400, MESSAGES, "-n 1024"),
    }
    best = {name: min(seconds(mail, links, limit) for _ in range(RUNS)) / (links * messages) * 1e6
            for name, (mail, links, messages, limit) in contenders.items()}

print(f"{MESSAGES} messages to 400 links, {10 * MESSAGES} to 30, best of {RUNS} runs, per copy of a message")
for name, micros in best.items():
    print(f"{name:26}{micros:8.1f} us")
# A copy to one of 400 links carries a SEEN-BY of 400 entries, about twice the bytes of one to one of 30: the copies
# to 30 links that have been seen by 370 more are as long.
SAME_BYTES = "30 links, seen by 370 more"
for first, second, target in (("400 links", SAME_BYTES, 1.5), ("400 links, 1,024 files", SAME_BYTES, 1.5),
                              ("400 links, 1,024 at most", SAME_BYTES, 1.5), ("400 links", "30 links", None),
                              ("400 links, twice the mail", "400 links", 1.2)):
    bound = f" (at most {target})" if target else ""
    print(f"{first + ' / ' + second:54}{best[first] / best[second]:5.2f}{bound}")
