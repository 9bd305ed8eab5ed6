"""What the system tests and the benchmarks share."""

import os
import time
from pathlib import Path

BUILD = Path(os.environ["VANDREL_BUILD"])
BIN = BUILD / "bin"
DRIVERS = BUILD / "drivers"
PEERS = BUILD / "peers"

# How long anything may take before a test gives up. It is generous: only a failing test waits it out.
PATIENCE = 60


def wait_until(condition, what, patience=PATIENCE):
    """Returns the first true value of `condition()`. `what` names it, or is a function that does."""
    deadline = time.monotonic() + patience
    while not (result := condition()):
        assert time.monotonic() < deadline, f"still waiting for {what() if callable(what) else what}"
        time.sleep(0.02)
    return result
