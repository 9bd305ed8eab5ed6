"""What a line costs while nobody calls: as a daemon and with its console, beside socat waiting on a pty."""

import contextlib
import shutil
import tempfile
import time
from pathlib import Path

from harness.board import Board
from harness.line import Line

SECONDS = 30


def cpu_seconds(pid):
    return int(Path(f"/proc/{pid}/schedstat").read_text().split()[0]) / 1e9


def peak_megabytes(pid):
    status = dict(line.split(":", 1) for line in Path(f"/proc/{pid}/status").read_text().splitlines())
    return int(status["VmHWM"].split()[0]) / 1024


with tempfile.TemporaryDirectory() as directory, contextlib.ExitStack() as stack:
    waiting = {}
    for name in "daemon", "console":
        board = Board(Path(directory) / name)
        waiting[name] = stack.enter_context(Line(board, console=name == "console")).pid
        board.wait_for_log("queue record(s)", count=2)
    waiting["socat"] = stack.enter_context(board.start(shutil.which("socat"), "PTY,raw,echo=0", "PTY,raw,echo=0")).pid

    time.sleep(1)
    before = {name: cpu_seconds(pid) for name, pid in waiting.items()}
    time.sleep(SECONDS)
    print(f"over {SECONDS} s")
    for name, pid in waiting.items():
        share = (cpu_seconds(pid) - before[name]) / SECONDS
        print(f"{name:8} {share:8.4%} of a core, {peak_megabytes(pid):4.1f} MB at most")
