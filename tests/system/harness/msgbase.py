"""Posts and lists the messages of any base or packet, through the system's own engines.

    area = Base(Storage.JAM, board_directory / "msg/test")
    area.post(Message(subject="Hello", text=["World"], flags={"local"}))
    assert [message.subject for message in area.messages()] == ["Hello"]
"""

import subprocess
from dataclasses import dataclass, field
from datetime import datetime
from enum import IntEnum
from pathlib import Path

from harness import DRIVERS, PATIENCE

ENCODING = "cp437"


class Storage(IntEnum):
    JAM = 0
    SQUISH = 1
    MSG = 3
    ADEPT = 4
    HUDSON = 5


class Kind(IntEnum):
    LOCAL = 0
    ECHO = 1
    NETMAIL = 2


def _this_minute():
    return datetime.now().replace(second=0, microsecond=0)


@dataclass
class Message:
    sender: str = "Ann Author"
    receiver: str = "All"
    subject: str = "Test"
    text: list = field(default_factory=lambda: ["Hello"])  # all lines, the kludges too
    origin: str = ""  # read back without a point 0, and empty for none
    destination: str = ""
    flags: set = field(default_factory=set)  # "private", "local", "kill_sent", "file_attach", ...
    written: datetime = field(default_factory=_this_minute)  # None when it is not a date
    arrived: datetime = field(default_factory=_this_minute)
    reply_to: int = 0
    next_reply: int = 0
    number: int = 0  # only when read

    @property
    def body(self):
        """The lines that a reader sees."""
        return [line for line in self.text if not line.startswith(("\x01", "SEEN-BY:", "AREA:"))]

    def lines_after(self, prefix):
        """The rest of each line that begins with `prefix`, such as "SEEN-BY: "."""
        return [line.removeprefix(prefix) for line in self.text if line.startswith(prefix)]


def _parse_date(text):
    try:
        return datetime(*map(int, text.split()))
    except ValueError:
        return None


def _parse_address(text):
    return "" if text == "0:0/0.0" else text.removesuffix(".0")


_PARSERS = {
    "sender": str,
    "receiver": str,
    "subject": str,
    "origin": _parse_address,
    "destination": _parse_address,
    "written": _parse_date,
    "arrived": _parse_date,
    "reply_to": int,
    "next_reply": int,
    "number": int,
}


def _to_lines(message):
    for name in _PARSERS:
        if value := getattr(message, name):
            yield f"{name} {value:%Y %m %d %H %M %S}" if isinstance(value, datetime) else f"{name} {value}"
        elif name in ("origin", "destination"):
            yield name
    yield from (f"flag {flag}" for flag in message.flags)
    yield from (f"text {line}" for line in message.text)
    yield "end"


def _from_lines(lines):
    message = Message(text=[])
    for line in lines:
        name, _, value = line.partition(" ")
        if name == "end":
            yield message
            message = Message(text=[])
        elif name == "text":
            message.text.append(value)
        elif name == "flag":
            message.flags.add(value)
        elif name:
            setattr(message, name, _PARSERS[name](value))


class _Store:
    def __init__(self, *arguments):
        self._arguments = [str(argument) for argument in arguments]

    def _run(self, command, lines=()):
        request = "".join(f"{line}\n" for line in lines).encode(ENCODING)
        tool = [DRIVERS / "msgbase_tool", command, *self._arguments]
        result = subprocess.run(tool, input=request, capture_output=True, timeout=PATIENCE)
        assert result.returncode == 0, f"cannot {command} {self._arguments}: {result.stderr}"
        return result.stdout.decode(ENCODING).split("\n")

    def post(self, *messages):
        self._run("post", (line for message in messages for line in _to_lines(message)))
        return self

    def messages(self):
        """Fails if it cannot be opened, or holds anything that cannot be read."""
        return list(_from_lines(self._run("list")))

    def subjects(self):
        return [message.subject for message in self.messages()]


class Base(_Store):
    """`path` is the files' name without extension, or the directory of a *.MSG or Hudson base."""

    def __init__(self, storage, path, board=1, kind=Kind.LOCAL):
        self.storage, self.path = Storage(storage), Path(path)
        (self.path if storage in (Storage.MSG, Storage.HUDSON) else self.path.parent).mkdir(parents=True, exist_ok=True)
        super().__init__(int(storage), path, board, int(kind))

    def delete(self, *numbers):
        self._run("delete", numbers)

    def pack(self):
        self._run("pack")


class Packet(_Store):
    """The addresses and the password are those of the header, should the packet be new."""

    def __init__(self, path, origin="", destination="", password=""):
        self.path = Path(path)
        super().__init__("packet", path, origin, destination, password)

    def envelope(self):
        """The origin, the destination and the password in its header."""
        return tuple(self._run("envelope"))
