"""A sample board in a directory of its own, on which the system tests and the benchmarks run the programs.

Records are reached by the names of their fields, through the programs' own classes (tests/board_tool):

    board.configure(SystemName="Alpha", UseJanus=1)
    board.nodes.add(Address="2:999/2", SessionPassword="SECRET")
    board.link("SAMPLE.ECHO", "2:999/2")
    board.run("vandrel", "toss", "-daemon")
    assert board.areas["ECHO"].ActiveMsgs == 1 and "Import From" in board.log()
"""

import contextlib
import json
import os
import subprocess
import time
from pathlib import Path
from types import SimpleNamespace

from . import BIN, BUILD, DRIVERS, PATIENCE, wait_until
from .terminal import Terminal

JAM, SQUISH, NEWSGROUP, MSG, ADEPT, HUDSON, PASS_THROUGH = 0, 1, 2, 3, 4, 5, 7
EVERY_DAY, NO_DAY = 0x7F, 366
CALLER_LEVEL = 10
ASSUME_ANSI, PROBE_FOR_ANSI = 1, 2


def encode(value):
    if isinstance(value, bytes):
        return value
    return str(int(value) if isinstance(value, bool) else value).encode("cp437")


def key_of(record):
    return next(iter(vars(record).values()))


class Table:
    """The records of one data file. `defaults` gives the fields that a new record has unless a test says otherwise."""

    def __init__(self, board, name, scope="", defaults=lambda fields: {}):
        self.board, self.name, self.scope, self.defaults = board, name, scope, defaults

    def _call(self, verb, key="", records=()):
        values = b"\0".join(b"".join(b"%s=%s\0" % (encode(f), encode(v)) for f, v in r.items()) for r in records)
        command = [bytes(DRIVERS / "board-tool"), *map(encode, (self.name, self.scope, verb, key))]
        done = subprocess.run(command, cwd=self.board.path, input=values, capture_output=True)
        assert done.returncode == 0, f"cannot {verb} {self.name} {key}: {done.stderr.decode(errors='replace')}"
        return [SimpleNamespace(**json.loads(line.decode("cp437"))) for line in done.stdout.splitlines()]

    def add(self, **fields):
        self.extend([fields])

    def extend(self, records):
        if records := [{**self.defaults(fields), **fields} for fields in records]:
            self._call("add", records=records)

    def set(self, key, /, **fields):
        self._call("set", key, [fields])

    def delete(self, key):
        self._call("delete", key)

    def clear(self):
        for key in self.keys():
            self.delete(key)

    def all(self):
        return self._call("list")

    def keys(self):
        return [key_of(record) for record in self.all()]

    def __getitem__(self, key):
        return {key_of(record): record for record in self.all()}[key]


def area_defaults(fields):
    key = fields["Key"]
    return dict(Display=key, Storage=JAM, Path=f"msgbase/{key.lower()}", EchoMailKludges="EchoTag" in fields)


def event_defaults(_):
    return dict(WeekDays=EVERY_DAY, Length=24 * 60, LastDay=NO_DAY)


def user_defaults(fields):
    name = fields["Name"]
    return dict(RealName=name, City="Testville", MailBox=name.lower().replace(" ", ""), Level=CALLER_LEVEL,
                LimitClass="CALLER", ScreenHeight=24, ScreenWidth=80, InUserList=1)


class Board:
    """What make-board writes: the address 2:999/1, the inbounds inbound/, known/ and protected/, outbound/,
    the message areas LOCAL and ECHO (tag SAMPLE.ECHO), the file area GENERAL, the compressor Z, the limit class
    CALLER and the event "All day". Further arguments are fields of the configuration."""

    def __init__(self, path, address=None, **config):
        self.path = Path(path).absolute()
        subprocess.run([BUILD / "sample/make-board", self.path], check=True)

        self.addresses = Table(self, "addresses")
        self.events = Table(self, "events", defaults=event_defaults)
        self.packers = Table(self, "packers", defaults=lambda _: dict(Linux=1))
        self.nodes = Table(self, "nodes")
        self.nodelists = Table(self, "nodelists")
        self.node_flags = Table(self, "node_flags")
        self.ok_files = Table(self, "ok_files")
        self.areas = Table(self, "areas", defaults=area_defaults)
        self.file_areas = Table(self, "file_areas", defaults=self._file_area_defaults)
        self.users = Table(self, "users", defaults=user_defaults)  # Password= sets the password
        self.limits = Table(self, "limits")
        self.protocols = Table(self, "protocols", defaults=lambda _: dict(Active=1))

        if address:
            self.set_addresses(address)
        # The sample board probes every caller's terminal, which a test that does not answer would have to wait out.
        self.configure(**{"AnsiAtLogon": ASSUME_ANSI, **config})

    # Records

    def configure(self, line=1, **fields):
        Table(self, "config", line).set("", **fields)

    def config(self, line=1):
        return Table(self, "config", line).all()[0]

    def set_addresses(self, *addresses):
        (self / "address.dat").unlink()
        self.addresses.extend(dict(Address=address) for address in addresses)

    def links(self, tag):
        return Table(self, "links", tag)

    def file_links(self, tag):
        return Table(self, "file_links", tag)

    def link(self, tag, *addresses, **marks):
        self.links(tag).extend(dict(Address=address, **marks) for address in addresses)

    def menu(self, name):
        return Table(self, "menu", name)

    def message_tags(self, user):
        return Table(self, "message_tags", user)

    def file_tags(self, user):
        return Table(self, "file_tags", user)

    def files(self, area=""):
        """The file base, of one area or of all. Dates count seconds since 1970."""
        return Table(self, "files", area)

    def add_file(self, area, name, contents, **fields):
        """Puts a file into an area's directory and into the file base."""
        stored = self.file_areas[area]
        path, now = stored.DownloadPath + name, int(time.time())
        size = self.write(path, contents).stat().st_size
        self.files(area).add(**{**dict(Name=name, Path=path, Size=size, FileDate=now, UploadDate=now), **fields})
        self.file_areas.set(area, ActiveFiles=stored.ActiveFiles + 1)

    def _file_area_defaults(self, fields):
        directory = f"files/{fields['Key'].lower()}/"
        (self / directory).mkdir(exist_ok=True)
        return dict(Display=fields["Key"], DownloadPath=directory, UploadPath=directory)

    # Plain files

    def __truediv__(self, name):
        return self.path / name

    def write(self, name, contents):
        path = self / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(encode(contents))
        return path

    def read(self, name):
        return (self / name).read_bytes().decode("cp437")

    def names(self, directory):
        return sorted(os.listdir(self / directory))

    def log(self, line=1):
        name = f"vand{line}.log"
        return self.read(name) if (self / name).exists() else ""

    def wait_for_log(self, text, count=1, line=1):
        wait_until(lambda: self.log(line).count(text) >= count, lambda: f"{text!r} in\n{self.log(line)}")

    # Programs: one of the five by its name, or any other by its absolute path

    def run(self, program, *arguments, status=0, input="", env=None, **options):
        """Runs a program to its end and returns what it wrote. A `status` of None accepts any."""
        done = subprocess.run(**self._process(program, arguments, env), input=encode(input), timeout=PATIENCE,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **options)
        output = done.stdout.decode("cp437")
        assert status in (None, done.returncode), f"{program} ended with {done.returncode}\n{output}\n{self.log()}"
        return output

    @contextlib.contextmanager
    def start(self, program, *arguments, env=None, **options):
        """A program in the background, which is killed if it is still running at the end."""
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        with subprocess.Popen(**self._process(program, arguments, env), **{**quiet, **options}) as process:
            try:
                yield process
            finally:
                process.kill()

    def terminal(self, program, *arguments, **options):
        return Terminal([BIN / program, *arguments], cwd=self.path, **options)

    def _process(self, program, arguments, env):
        environment = {**os.environ, "TERM": "xterm", **(env or {})}
        return dict(args=[BIN / program, *map(str, arguments)], cwd=self.path, env=environment)
