"""A board's line on a pty, and whatever is at its far end: a caller, a modem, another board or another mailer.

    with Line(board) as line:              # Line(board, console=True) also has line.console, a Terminal
        call = line.call()                 # back when caller detection is over
        call.expect("name")                # reads on behind the last match
        call.type("Ann Example")           # with Enter
        call.wait_for("Main menu")         # on the caller's 80x25 screen
        call.run(["rz"], cwd=downloads)    # lends the call to a program
        call.wait_dropped()                # or line.hang_up()

A local session needs none of this, and no detection either: board.terminal("vandrel", "-l").
"""

import contextlib
import os
import select
import subprocess
import threading
import time
import tty

import pyte

from . import PATIENCE, wait_until
from .board import encode


def in_background(work):
    thread = threading.Thread(target=work, daemon=True)
    thread.start()
    return thread


class Wire:
    """The far end of a new pty, which `link` then names. All that the program sends is kept in `received`."""

    def __init__(self, link):
        self.master, slave = os.openpty()
        tty.setraw(slave)
        os.set_blocking(self.master, False)
        os.symlink(os.ttyname(slave), f"{link}.new")
        os.replace(f"{link}.new", link)
        os.close(slave)

        self.received = bytearray()
        self.position = 0  # behind the last match
        self.dropped = False  # the program has closed its end since it last sent something
        self.screen = pyte.Screen(80, 25)
        self._stream, self._shown = pyte.Stream(self.screen), 0
        self.closed = False
        self._writing = threading.Lock()
        self._reader = in_background(self._read)

    def _read(self):
        while not self.closed:
            try:
                if select.select([self.master], [], [], 0.05)[0]:
                    self.received += os.read(self.master, 65536)
                    self.dropped = False
            except BlockingIOError:
                pass
            except OSError:
                self.dropped = True
                time.sleep(0.01)

    def close(self):
        if not self.closed:
            self.closed = True
            self._reader.join()
            with self._writing:
                os.close(self.master)

    def send(self, *parts):
        """Bytes, or text in CP437."""
        data = b"".join(map(encode, parts))
        with self._writing:
            while data and not self.closed:
                try:
                    data = data[os.write(self.master, data):]
                except BlockingIOError:
                    time.sleep(0.002)

    def type(self, *lines):
        for line in lines:
            self.send(line, "\r")

    def unread(self):
        return self.received[self.position:].decode("cp437")

    def expect(self, wanted):
        """Waits for a text behind the last match, and returns all up to its end."""
        wanted, start = encode(wanted), self.position
        wait_until(lambda: self.received.find(wanted, start) >= 0, lambda: f"{wanted!r} in {self.unread()[-3000:]!r}")
        self.position = self.received.find(wanted, start) + len(wanted)
        return self.received[start:self.position].decode("cp437")

    def text(self):
        """The screen of an ANSI terminal at this end."""
        new = bytes(self.received[self._shown:])
        self._shown += len(new)
        self._stream.feed(new.decode("cp437").replace("\f", "\x1b[2J\x1b[H"))
        return "\n".join(self.screen.display)

    def wait_for(self, text):
        wait_until(lambda: text in self.text(), lambda: f"{text!r} on\n{self.text()}")

    def wait_dropped(self):
        """Waits until the program hangs up, and returns what it sent behind the last match."""
        wait_until(lambda: self.dropped, lambda: f"the hang-up behind {self.unread()[-3000:]!r}")
        return self.unread()

    def forward(self, write, until=lambda: False, limit=None):
        """Hands what arrives behind the last match to `write`, in the background, up to the byte numbered `limit`."""

        def copy(position=self.position):
            with contextlib.suppress(OSError, ValueError):
                while not self.closed:
                    done = until()
                    if data := bytes(self.received[position:limit]):
                        position += len(data)
                        write(data)
                    elif done:
                        break
                    else:
                        time.sleep(0.002)

        return in_background(copy)

    def bridge(self, peer):
        """Joins this end to a socket, until the other side of that closes or the program hangs up."""
        sending = self.forward(peer.sendall, until=lambda: self.dropped)
        deadline = time.monotonic() + 2 * PATIENCE
        with contextlib.suppress(ConnectionError):
            while not self.dropped:
                assert time.monotonic() < deadline, f"the call does not end: {self.unread()[-300:]!r}"
                if select.select([peer], [], [], 0.05)[0]:
                    if not (data := peer.recv(65536)):
                        return
                    self.send(data)
            sending.join()

    def run(self, command, **options):
        """Runs a program such as sz or rz at this end, and returns its exit status."""
        pipes = dict(stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
        with subprocess.Popen(list(map(str, command)), **pipes, **options) as program:
            self.forward(program.stdin.write, until=lambda: program.poll() is not None)
            output = in_background(lambda: [self.send(data) for data in iter(lambda: program.stdout.read(65536), b"")])
            try:
                return program.wait(PATIENCE)
            finally:
                program.kill()
                output.join(PATIENCE)
                self._shown = len(self.received)


class Line:
    """vandrel, serving the line `number` of a board. Further arguments go on its command line.
    The sample board has no modem, so it answers a dial command itself. With init strings, play one on `wire`."""

    def __init__(self, board, *arguments, console=False, number=1, env=None):
        self.board, self._link, self._used = board, board / f"line{number}", False
        self.wire = Wire(self._link)
        self._stack = contextlib.ExitStack()
        arguments = [f"-n{number}", f"-pline{number}", *arguments]
        if console:
            self.console = self._stack.enter_context(board.terminal("vandrel", *arguments, env=env))
            self.pid = self.console.process.pid
        else:
            self.process = self._stack.enter_context(board.start("vandrel", "-daemon", *arguments, env=env))
            self.pid = self.process.pid

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self._stack.close()
        self.wire.close()

    def call(self, wait=True):
        """Calls in, after ending any earlier call. Without `wait` it is back at the start of caller detection."""
        if self._used:
            self.hang_up()
        self._used = True
        self.wire.send("ATD\r")
        self.wire.expect("CONNECT ")
        self.wire.expect("\r\n")
        if wait:
            self.wire.expect("\r\n\r\n")
        return self.wire

    def hang_up(self):
        """Drops the carrier. That takes the pty with it, so the line finds a new one."""
        old, self.wire, self._used = self.wire, Wire(self._link), False
        old.close()

    def wait_exit(self):
        return self.console.wait_exit() if hasattr(self, "console") else self.process.wait(PATIENCE)


class Modem:
    """Plays a Hayes modem for a line whose board has an init string."""

    def __init__(self, line):
        self.line = line

    def command(self):
        return self.line.wire.expect("\r").strip()

    def say(self, *responses):
        self.line.wire.send(*(f"\r\n{response}\r\n" for response in responses))

    def initialise(self, command="ATZ"):
        self.line.wire.expect(f"{command}\r")
        self.say("OK")


def connect(one, other):
    """A cable between two lines. Each is hung up when the other drops the call."""
    wires = one.wire, other.wire
    for near, far, far_line in (wires[0], wires[1], other), (wires[1], wires[0], one):

        def carry(near=near, far=far, far_line=far_line):
            near.forward(far.send, until=lambda: near.dropped and near.received).join()
            if far is far_line.wire and not far.closed:
                far_line.hang_up()

        in_background(carry)
