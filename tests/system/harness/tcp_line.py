"""A board's line on a TCP port, kept by scripts/lib/tcp-line as `scripts/run` keeps it, and the people who call it.

    with TcpLine(board, 2323) as line, board.start("vandrel", "-daemon"):
        Caller(line).log_in("Ann Smith")    # each call is socat joining a Wire to the port
"""

import contextlib
import itertools
import os
import select
import signal
import subprocess
import tty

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


class ProgramEnd:
    """The end of the line that a program opens, as it opens a modem's device."""

    def __init__(self, link):
        self.link = link
        self.fd = os.open(link, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(self.fd)
        self._pending = b""

    def close(self):
        os.close(self.fd)

    def command(self, text):
        """Sends a command to the modem and returns its response, past any RING."""
        self.write(text.encode() + b"\r")
        while (said := self.response()) == "RING":
            pass
        return said

    def response(self):
        """The next line that the modem says."""
        def line():
            while b"\n" in self._pending:
                said, self._pending = self._pending.split(b"\n", 1)
                if said.strip():
                    return said.strip().decode()
            if select.select([self.fd], [], [], 0.05)[0]:
                self._pending += os.read(self.fd, 4096)
            return None
        return wait_until(line, "the modem to say something")

    def write(self, data):
        """All of it, waiting as long as the line cannot take more, as a program with one thread does."""
        view = memoryview(data)
        while view:
            view = view[os.write(self.fd, view):]

    def read_some(self):
        """What has arrived, without waiting."""
        if not select.select([self.fd], [], [], 0)[0]:
            return b""
        return os.read(self.fd, 65536)

    def dropped(self):
        """Whether the far end has gone, without a look at what it sent."""
        poller = select.poll()
        poller.register(self.fd, select.POLLIN)
        return any(event & select.POLLHUP for _, event in poller.poll(0))

    def hung_up(self):
        """Whether the far end has gone: the pty has lost its other side."""
        try:
            return select.select([self.fd], [], [], 0)[0] and os.read(self.fd, 65536) == b""
        except OSError:
            return True
