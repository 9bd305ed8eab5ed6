"""64 MB over a pty with ZModem: Vandrel in the place of sz -8, and then in the place of rz."""

import filecmp
import os
import random
import tempfile
import time
from pathlib import Path

from harness.transfer import TransferLine

SIZE = 64 * 2**20
RUNS = 5


def measure(source, ours, theirs):
    """Seconds from the start to the end of the near program, and the CPU seconds that it used."""
    with tempfile.TemporaryDirectory() as directory, TransferLine(directory) as line:
        start = time.monotonic()
        near = ours(line)
        far = line.start(theirs, stdin=line.far, stdout=line.far)
        _, status, usage = os.wait4(near.pid, 0)
        elapsed = time.monotonic() - start
        far.wait()
        assert status == 0 and filecmp.cmp(source, Path(directory) / source.name, shallow=False)
        return elapsed, usage.ru_utime + usage.ru_stime


def compare(title, source, operation, argument, reference, peer):
    contenders = (
        lambda line: line.driver(operation, argument),
        lambda line: line.start(reference, stdin=line.near, stdout=line.near),
    )
    runs = [[measure(source, contender, peer) for contender in contenders] for _ in range(RUNS)]
    ours, theirs = ([min(figures) for figures in zip(*results)] for results in zip(*runs))
    for index, quantity in enumerate(("time", "CPU")):
        print(f"{title:9} {quantity:4} {ours[index]:5.2f} s, {reference[0]} {theirs[index]:5.2f} s,"
              f" ratio {ours[index] / theirs[index]:.2f}")


with tempfile.TemporaryDirectory() as outbound:
    file = Path(outbound) / "random.bin"
    file.write_bytes(random.Random(1).randbytes(SIZE))
    print(f"best of {RUNS} runs")
    compare("sending", file, "send-z", file, ["sz", "-8", file], ["rz"])
    compare("receiving", file, "receive-z", ".", ["rz"], ["sz", "-8", file])
