"""A person who calls the sample board.

    add_user(board, "Ann Smith")
    with Line(board) as line:
        caller = Caller(line).log_in("Ann Smith")   # or .register("Ann Smith"); both end at the main menu
        caller.choose("M", "Messages")              # a hot key, and the menu whose prompt follows
        caller.press("W")
        caller.answer("Subject", "Hello")           # waits for the question, then types the line
        assert "saved" in caller.at_prompt("Messages")
        caller.log_off()

What these return is the text up to the match, without colours. `caller.wire` is the raw line.
"""

import re
import time
import zlib

from . import wait_until
from .board import encode

PASSWORD = "secret"
PROMPT_END = "? for the menu » "

# Each would run a command, show the file "secret" or append to the file "victim" if it were taken for display codes.
HOSTILE_TEXTS = ["\x0fC>ran ", r"\x0f\x43>ran\x20", "\x17Lsecret ", r"\027\114secret\040", "\x0fOvictim \x0fP",
                 r"\017\117victim \017\120"]


def plain(text):
    return re.sub(r"\x1b\[[0-9;]*[A-Za-z]|\r", "", text)


def add_user(board, name, **fields):
    """A user with ANSI, colour and hot keys, whose password is PASSWORD."""
    board.users.add(**{**dict(Name=name, Password=PASSWORD, Ansi=1, Color=1, HotKeys=1), **fields})


def keep_midnight_away(board):
    """The sample event starts anew at midnight, which would cut short a call that a test makes late in the evening."""
    if "All day" in board.events.keys():
        board.events.set("All day", WeekDays=1 << int(time.strftime("%w")))


def iemsi_packet(name, password=PASSWORD, alias="", city="Testville", terminal="ANSI", requests="HOT"):
    fields = [name, alias, city, "", "", password, "", f"{terminal},24,80,0", "ZMO", "ASCII8", requests, "Test", ""]
    escaped = (re.sub(rb"[^ -~]", lambda byte: b"\\%02x" % byte[0][0], encode(field).replace(b"\\", b"\\\\"))
               for field in fields)
    text = b"".join(b"{%s}" % field.replace(b"}", b"}}") for field in escaped)
    body = b"EMSI_ICI%04X%s" % (len(text), text)
    return b"**%s%08X\r" % (body, zlib.crc32(body) ^ 0xFFFFFFFF)


class Caller:
    def __init__(self, line, iemsi=None):
        """Calls in. `iemsi` holds the arguments of the login packet that the terminal sends."""
        keep_midnight_away(line.board)
        self.wire = line.call(wait=False)
        self._read = 0  # how much of the text lies before the last match
        self._start = self.wire.position
        if iemsi:
            self.wire.send(iemsi_packet(**iemsi))

    def text(self):
        """All that this call has shown."""
        return plain(self.wire.received[self._start:].decode("cp437"))

    def expect(self, wanted):
        """Waits for a text behind the last match, in any case."""
        return self._match(re.escape(wanted))

    def at_prompt(self, menu=""):
        """Waits for the prompt of the menu whose name begins like this."""
        return self._match(rf"(?m)^{re.escape(menu)}[^\n]*{re.escape(PROMPT_END)}")

    def _match(self, pattern):
        search = re.compile(pattern, re.IGNORECASE).search
        found = wait_until(lambda: search(self.text(), self._read), lambda: f"{pattern} in\n{self.text()[self._read:]}")
        start, self._read = self._read, found.end()
        return found.string[start:found.end()]

    def press(self, keys):
        self.wire.send(keys)

    def answer(self, question, line=""):
        shown = self.expect(question)
        self.wire.type(line)
        return shown

    def confirm(self, question, key):
        """For the questions that take a single key."""
        shown = self.expect(question)
        self.press(key)
        return shown

    def choose(self, key, menu=""):
        self.press(key)
        return self.at_prompt(menu)

    def skip_to_now(self):
        """Moves the wire's own place behind all that has come. Do this before `wire.run` or `wire.expect`."""
        self.wire.position = len(self.wire.received)

    def zmodem(self, question, *command, cwd):
        """Answers the question with Z, and runs sz or rz. Returns its exit status."""
        self.expect(question)
        self.skip_to_now()
        self.press("Z")
        return self.wire.run(command, cwd=cwd)

    def download_tagged(self, directory):
        """From the file menu, and back to it."""
        self.press("D")
        self.confirm("tagged file(s)", "y")
        self.answer("to download (#")
        assert self.zmodem("download option", "rz", cwd=directory) == 0
        return self.at_prompt("Files")

    def give_password(self, name, password=PASSWORD):
        self.answer("your name", name)
        self.answer("[Y,n]?")
        self.answer("Password:", password)

    def pass_welcome(self):
        self.answer("Press [Enter]")
        self.at_prompt("Main")
        return self

    def log_in(self, name, password=PASSWORD):
        """With mail waiting, use give_password and go on by hand."""
        self.give_password(name, password)
        return self.pass_welcome()

    def register(self, name, password=PASSWORD, city="Testville", alias=""):
        """Says yes to ANSI and hot keys, and no to the full-screen editor."""
        self.answer("your name", name)
        self.confirm("[y,N]?", "y")
        self.answer("city", city)
        self.answer("Choose a password", password)
        self.answer("once more", password)
        self.confirm("ANSI", "y")
        self.confirm("editor", "n")
        self.answer("an alias", alias)
        self.confirm("hot keys", "y")
        self.answer("Press [Enter]")
        return self.pass_welcome()

    def enter_area(self, key):
        """From the main menu to the prompt of a message area."""
        self.choose("M", "Messages")
        self.press("A")
        self.answer("? for a list", key)
        self.at_prompt(f"Messages {key}")
        return self

    def read_next(self):
        """At that prompt: the next message, which must be a short one."""
        self.press("N")
        return self.confirm("More [", "y") + self.at_prompt("Messages")

    def log_off(self):
        self.press("G")
        self.confirm("=help]?", "y")
        self.expect("thank you for calling")
        self.wire.wait_dropped()
