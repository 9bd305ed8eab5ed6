"""64 MB over a pty with ZModem: Vandrel in the place of sz -8, and then in the place of rz."""

import filecmp
import os
import random
import signal
import tempfile
import time
from pathlib import Path

from harness.transfer import TransferLine

SIZE = 64 * 2**20
RUNS = 5


def measure(source, start_near, far_command):
    """The seconds until the sender has ended, and the CPU seconds of the program at the near end."""
    with tempfile.TemporaryDirectory() as directory, TransferLine(directory) as line:
        start = time.monotonic()
        near = start_near(line)
        # Behind a relay, as at a real call: on the bare pty the far program's settings would be the near end's too.
        far = line.peer(*far_command)
        if far_command[0] == "sz":
            # Its last flush can swallow the farewell, for which a receiver would go on waiting.
            far.wait()
            os.kill(near.pid, signal.SIGKILL)
        usage = os.wait4(near.pid, 0)[2]
        elapsed = time.monotonic() - start
        assert filecmp.cmp(source, Path(directory) / source.name, shallow=False)
        return elapsed, usage.ru_utime + usage.ru_stime


def compare(title, source, ours, reference, far_command):
    contenders = (
        lambda line: line.driver(*ours),
        lambda line: line.start(reference, stdin=line.near, stdout=line.near),
    )
    runs = [[measure(source, contender, far_command) for contender in contenders] for _ in range(RUNS)]
    best = [[min(figures) for figures in zip(*results)] for results in zip(*runs)]
    for quantity, own, other in zip(("time", "CPU"), *best):
        print(f"{title:9} {quantity:4} {own:5.2f} s, {reference[0]} {other:5.2f} s, ratio {own / other:.2f}")


with tempfile.TemporaryDirectory() as outbound:
    file = Path(outbound) / "random.bin"
    file.write_bytes(random.Random(1).randbytes(SIZE))
    compare("sending", file, ["send-z", file], ["sz", "-8", file], ["rz"])
    compare("receiving", file, ["receive-z", "."], ["rz"], ["sz", "-8", file])
    print(f"Best of {RUNS}. Only Vandrel syncs a received file to disk.")
