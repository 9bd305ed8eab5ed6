"""What a caller waits for in an area of 100,000 messages, beside one of 100."""

import statistics
import tempfile
import time
from pathlib import Path

from harness import mail
from harness.board import Board
from harness.caller import Caller, add_user, keep_midnight_away
from harness.line import Line
from harness.msgbase import Message, Storage

SIZES = {"SMALL": 100, "LARGE": 100_000}
RUNS = 5
MENU = "»"  # the end of its prompt
TEXT = ["The quick brown fox jumps over a lazy dog while modems sing at night."] * 10

# The keys of each action, and the text that shows its end.
ACTIONS = {
    "open": ("A{area}\r", MENU),
    "read the last": ("RL", "More ["),
    "step": ("yN", "More ["),
    "leave": ("yX", MENU),
    "pick list of all": ("L1\r", "X to exit"),
    "leave it": ("X", MENU),
    "search all text": ("SCRnowhere\r", MENU),
}


def seconds_for(wire, keys, end):
    position, start = len(wire.received), time.monotonic()
    wire.send(keys)
    while wire.received.find(end.encode("cp437"), position) < 0:
        assert time.monotonic() < start + 60, wire.received[position:]
        time.sleep(0.0002)
    seconds = time.monotonic() - start
    time.sleep(0.05)
    return seconds


def measure(board):
    times = {(action, area): [] for action in ACTIONS for area in SIZES}
    with Line(board) as line:
        caller = Caller(line).log_in("Ann Smith")
        caller.choose("M", "Messages")
        for area in [*SIZES] * RUNS:
            for action, (keys, end) in ACTIONS.items():
                times[action, area].append(seconds_for(caller.wire, keys.format(area=area), end))
    return {key: statistics.median(values) for key, values in times.items()}


for storage in Storage.JAM, Storage.SQUISH:
    with tempfile.TemporaryDirectory() as directory:
        board = Board(Path(directory) / "Board")
        keep_midnight_away(board)
        add_user(board, "Ann Smith", FullScreenLists=1)
        for area, size in SIZES.items():
            board.areas.add(Key=area, Storage=int(storage))
            mail.area_base(board, area).post(*[Message(text=TEXT)] * size)

        median = measure(board)
        print(f"{storage.name:18}{'small':>10}{'large':>10}{'ratio':>8}")
        for action in (action for action in ACTIONS if not action.startswith("leave")):
            small, large = median[action, "SMALL"], median[action, "LARGE"]
            print(f"  {action:16}{small * 1000:7.1f} ms{large * 1000:7.1f} ms{large / small:8.1f}")
