"""A full-screen program on a real pty, seen as its user sees it."""

import os

import pexpect
import pyte

from . import wait_until

ENTER, ESC, TAB, BACKSPACE = "\r", "\x1b", "\t", "\x7f"
UP, DOWN, RIGHT, LEFT, HOME, END = (f"\x1bO{letter}" for letter in "ABCDHF")
INSERT, DELETE, PAGE_UP, PAGE_DOWN = (f"\x1b[{number}~" for number in "2356")


def alt(letter):
    return ESC + letter


class Terminal:
    def __init__(self, command, cwd=None, columns=80, rows=25, env=None):
        # The plain xterm entry uses a repeat sequence that pyte does not know.
        environment = {**os.environ, "TERM": "xterm-xfree86", "LC_ALL": "C.UTF-8", **(env or {})}
        environment = {name: value for name, value in environment.items() if name not in ("LINES", "COLUMNS")}
        program, *arguments = map(str, command)
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.process = pexpect.spawn(program, arguments, cwd=cwd, env=environment, dimensions=(rows, columns))
        self.process.delaybeforesend = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.process.close(force=True)

    def text(self):
        """The screen, after taking in all that the program has written."""
        try:
            while True:
                self.stream.feed(self.process.read_nonblocking(65536, timeout=0))
        except (pexpect.TIMEOUT, pexpect.EOF):
            return "\n".join(self.screen.display)

    def send(self, *keys):
        self.process.send("".join(keys))

    def resize(self, columns, rows):
        self.screen.resize(rows, columns)
        self.process.setwinsize(rows, columns)

    def hang_up(self):
        """Takes the terminal away, as when its window is closed."""
        with open(os.devnull, "rb") as nothing:
            os.dup2(nothing.fileno(), self.process.child_fd, inheritable=False)

    def wait_for(self, text):
        wait_until(lambda: text in self.text(), lambda: f"{text!r} on\n{self.text()}")

    def wait_gone(self, text):
        wait_until(lambda: text not in self.text(), lambda: f"{text!r} to leave\n{self.text()}")

    def wait_exit(self):
        """The exit status, once the program has ended by itself."""
        wait_until(lambda: self.text() and not self.process.isalive(), lambda: f"the end of\n{self.text()}")
        return self.process.exitstatus
