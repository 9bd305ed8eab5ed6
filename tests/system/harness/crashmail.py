"""CrashMail as the other end of a mail link: an independent tosser with a directory of its own.

    peer = CrashMail(tmp_path / "peer", "2:999/2", links=["2:999/1"], areas=["TEST"])
    peer.receive(packet)          # into its inbound
    peer.toss()
    peer.base("TEST").messages()
"""

import shutil
import subprocess
from pathlib import Path

from harness import PATIENCE
from harness.msgbase import ENCODING, Base, Kind, Storage

_FORMATS = {Storage.JAM: "JAM", Storage.MSG: "MSG"}
# It silently cuts paths as long as a test's, so it gets its directory as an open descriptor.
_HOME = "/proc/self/fd/9"


def _run(*command, cwd):
    result = subprocess.run([*map(str, command)], cwd=cwd, capture_output=True, timeout=10 * PATIENCE)
    assert result.returncode == 0, (result.stdout + result.stderr).decode(ENCODING)


def crashwrite(directory, origin, destination, text=("Hello",), **options):
    """Makes a packet of one message in `directory`, and returns its path.

    The options are crashwrite's own, in lower case: fromname, toname, subject, area (netmail without it),
    pktfromaddr, pkttoaddr, password.
    """
    directory = Path(directory)
    directory.mkdir(parents=True, exist_ok=True)
    before = set(directory.iterdir())
    body = directory / "crashwrite.txt"
    body.write_text("".join(f"{line}\n" for line in text), ENCODING)
    options = {"dir": ".", "fromaddr": origin, "toaddr": destination, "text": body.name, **options}
    _run("crashwrite", *(word for name, value in options.items() for word in (name.upper(), value)), cwd=directory)
    body.unlink()
    (packet,) = set(directory.iterdir()) - before
    return packet


class CrashMail:
    """A system that exchanges all its `areas` with all its `links`, and routes netmail straight to them.

    With `zipped` it sends echomail in bundles; it unpacks them in any case. `settings` are further lines for
    its configuration.
    """

    def __init__(self, directory, address, links=(), areas=(), storage=Storage.JAM, password="", zipped=False,
                 settings=()):
        self.directory = Path(directory)
        self.address = address
        self.storage = storage
        self.inbound = self.directory / "inbound"
        self.outbound = self.directory / "outbound"
        self._received = 0
        for name in ("inbound", "outbound", "tmp", "msg"):
            (self.directory / name).mkdir(parents=True, exist_ok=True)

        packer = "ZIP" if zipped else ""
        lines = [
            'SYSOP "Peer"',
            f'LOGFILE "{_HOME}/log"',
            f'DUPEFILE "{_HOME}/dupes" 10000',
            "DUPEMODE BAD",
            f"DEFAULTZONE {address.partition(':')[0]}",
            f'INBOUND "{_HOME}/inbound"',
            f'OUTBOUND "{_HOME}/outbound"',
            f'TEMPDIR "{_HOME}/tmp"',
            f'CREATEPKTDIR "{_HOME}/tmp"',
            f'PACKETDIR "{_HOME}/outbound"',
            f'STATSFILE "{_HOME}/stats"',
            "IMPORTSEENBY",
            "JAM_MAXOPEN 64",
            'PACKER "ZIP" "zip -jq %a %f" "unzip -joq %a" "PK"',
            *settings,
            f"AKA {address}",
            'DOMAIN "FidoNet"',
            *(f'NODE {link} "{packer}" "{password}"' for link in links),
            *(f'ROUTE "{link.partition(".")[0]}.*" "{link}" {address}' for link in links),
            self._area("NETMAIL", "NETMAIL"),
            self._area("AREA", "BAD"),
        ]
        for tag in areas:
            lines += [self._area("AREA", tag), *(f"EXPORT {link}" for link in links)]
        (self.directory / "prefs").write_text("".join(f"{line}\n" for line in lines))

    def _area(self, keyword, tag):
        return f'{keyword} "{tag}" {self.address} {_FORMATS[self.storage]} "{_HOME}/msg/{self.base(tag).path.name}"'

    def base(self, tag):
        """The base of an echo tag, "NETMAIL" or "BAD"."""
        kind = Kind.NETMAIL if tag == "NETMAIL" else Kind.ECHO
        return Base(self.storage, self.directory / "msg" / tag.lower(), kind=kind)

    def receive(self, *files):
        """Copies packets and bundles to its inbound. Packets get the kind of name that it looks for."""
        for file in map(Path, files):
            self._received += 1
            is_packet = file.suffix.lower() in (".pkt", ".xpr", ".out", ".cut", ".dut", ".hut")
            shutil.copy(file, self.inbound / (f"{self._received:08x}.pkt" if is_packet else file.name))

    def toss(self, secure=False):
        self._crashmail("toss", *([] if secure else ["nosecurity"]))

    def scan(self):
        """Exports the messages that are local and unsent. It passes over 1.msg, also in the netmail base."""
        assert self.storage == Storage.MSG, "its scan skips messages of a JAM base, even of one that it wrote itself"
        self._crashmail("scan")

    def command(self, *words):
        """What runs it with these words, from its directory."""
        return ["sh", "-c", 'exec crashmail settings prefs "$@" 9<.', "sh", *words]

    def _crashmail(self, *words):
        _run(*self.command(*words), cwd=self.directory)

    def mail(self):
        """The packets and bundles in its outbound."""
        files = (path for path in self.directory.glob("outbound*/**/*") if path.is_file())
        return sorted(path for path in files if not path.suffix.lower().endswith("lo"))

    def log(self):
        return (self.directory / "log").read_text(ENCODING)
