"""The work for one message must not grow with the base: 100,000 messages against 10,000, in each format."""

import subprocess
import tempfile

from harness import BUILD
from harness.msgbase import Base, Storage

SMALL, LARGE = 10_000, 100_000
STEPS = ("add", "read by position", "purge and pack")
RUNS = 3
TARGET = 1.5


def run(storage, count):
    with tempfile.TemporaryDirectory() as directory:
        command = [BUILD / "bench/msgbase_bench", str(int(storage)), Base(storage, f"{directory}/area").path, str(count)]
        return [float(seconds) for seconds in subprocess.check_output(command).split()]


def microseconds_per_message(storage, count):
    """For each step, the best of several runs."""
    return [min(step) / count * 1e6 for step in zip(*(run(storage, count) for _ in range(RUNS)))]


print(f"{'microseconds per message':26}{SMALL:>9,}{LARGE:>9,}   ratio (at most {TARGET})")
for storage in (Storage.JAM, Storage.SQUISH, Storage.MSG, Storage.ADEPT):
    for step, small, large in zip(STEPS, *(microseconds_per_message(storage, count) for count in (SMALL, LARGE))):
        print(f"{storage.name:8}{step:18}{small:9.1f}{large:9.1f}{large / small:8.2f}", flush=True)
