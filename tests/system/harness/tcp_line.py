"""A board's line on a TCP port, kept by scripts/lib/tcp-line as `scripts/run` keeps it, and the people who call it.

    with TcpLine(board, 2323) as line, board.start("vandrel", "-daemon"):
        Caller(line).log_in("Ann Smith")    # each call is socat joining a Wire to the port
"""

import contextlib
import itertools
import os
import signal
import subprocess

from . import BUILD, wait_until
from .line import Wire

SCRIPT = BUILD / "scripts/tcp-line"


class TcpLine:
    def __init__(self, board, port, number=1):
        self.board, self.port, self._calls = board, port, itertools.count(1)
        self._stack = contextlib.ExitStack()
        link = board / f"line{number}"
        # In a session of its own, so that its SIGTERM ends only what it started.
        self.process = self._stack.enter_context(subprocess.Popen(
            [SCRIPT, "serve", str(port), link.name], cwd=board.path, start_new_session=True,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self._stack.callback(self._stop)
        wait_until(link.exists, f"{link.name} from the script")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self._stack.close()

    def _stop(self):
        with contextlib.suppress(ProcessLookupError):
            os.kill(self.process.pid, signal.SIGTERM)
        self.process.wait()

    def call(self, wait=False):
        """A new call, as a caller's terminal program makes it. The board may still be in caller detection."""
        assert not wait, "a caller on this line does not see the modem's CONNECT"
        link = self.board / f"caller{next(self._calls)}"
        wire = Wire(link)
        self._stack.callback(wire.close)
        # Once: a caller who comes while the line is in a call is held until it is free, never turned away.
        dialler = subprocess.Popen(["socat", f"OPEN:{link},rawer", f"TCP:127.0.0.1:{self.port}"],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._stack.enter_context(dialler)
        self._stack.callback(dialler.kill)
        return wire
