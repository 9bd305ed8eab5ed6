"""A JAM base as other programs write it, byte by byte from the published format.

Unlike this system's own bases, it keeps most control lines in subfields, closes no subfield with a NUL,
fills in the CRCs and ends its lines with CR alone.
"""

import fcntl
import os
import struct
import zlib
from datetime import datetime

ENCODING = "cp437"
LOCAL, SENT = 0x1, 0x10
# The subfields, and the control lines that this system reads them into.
ORIGIN, DESTINATION, SENDER, RECEIVER, MSGID, REPLY, SUBJECT, PID = range(8)
KLUDGE, SEEN_BY, PATH, FLAGS, TIME_ZONE = range(2000, 2005)
KLUDGES = [(MSGID, "2:999/1 12345678"), (REPLY, "2:999/2 87654321"), (PID, "Other 1.0"),
           (KLUDGE, "CHRS: CP437 2"), (FLAGS, "NPD"), (TIME_ZONE, "0200"), (KLUDGE, "TID: Other 2.1")]
PREFIXES = {MSGID: "\x01MSGID: ", REPLY: "\x01REPLY: ", PID: "\x01PID: ", KLUDGE: "\x01", FLAGS: "\x01FLAGS ",
            TIME_ZONE: "\x01TZUTC: "}
KLUDGE_LINES = [PREFIXES[kind] + text for kind, text in KLUDGES]
BODY = ["A message from another program.", "", "--- Other 2.1", " * Origin: Elsewhere (2:999/1)"]


def crc(text):
    """The format's CRC-32: of the lower-cased text, without the final inversion."""
    return zlib.crc32(text.lower().encode(ENCODING)) ^ 0xFFFFFFFF


def _subfield(kind, text):
    data = text.encode(ENCODING)
    return struct.pack("<HHI", kind, 0, len(data)) + data


def write_base(prefix, subjects, written=datetime(2024, 7, 5, 0, 15), attribute=LOCAL, threads=None):
    """A base of one local message for each subject, with KLUDGES in subfields and BODY as its text.

    With `threads`, a message's (MSGID, REPLY or None, (reply to, first reply, next reply)) for each subject, in place
    of the two identifiers of KLUDGES and no links."""
    stamp = int(written.timestamp())
    headers, texts, index = bytearray(), bytearray(), bytearray()
    for number, subject in enumerate(subjects, 1):
        msgid, reply, links = threads[number - 1] if threads else (KLUDGES[0][1], KLUDGES[1][1], (0, 0, 0))
        ids = [(MSGID, msgid)] + ([(REPLY, reply)] if reply else [])
        fields = [(SENDER, "Ann Other"), (RECEIVER, "All"), (SUBJECT, subject), (ORIGIN, "2:999/1"), *ids, *KLUDGES[2:]]
        subfields = b"".join(_subfield(kind, text) for kind, text in fields)
        text = "".join(f"{line}\r" for line in BODY).encode(ENCODING)
        offset = 1024 + len(headers)
        header = struct.pack("<4sHHIIIIIIIIIIIIIIIII", b"JAM\0", 1, 0, len(subfields), 0, crc(msgid),
                             crc(reply) if reply else 0, *links, stamp, 0, stamp, number, attribute, 0, len(texts),
                             len(text), 0, 0)
        headers += header + subfields
        texts += text
        index += struct.pack("<II", crc("All"), offset)
    base = struct.pack("<4sIIIII", b"JAM\0", stamp, len(subjects), len(subjects), 0, 1).ljust(1024, b"\0")
    for extension, contents in ((".jhr", base + headers), (".jdt", texts), (".jdx", index), (".jlr", b"")):
        prefix.with_name(prefix.name + extension).write_bytes(contents)


class HeaderKeepingWriter:
    """Another tosser with the base open: it reads the base header when it opens the base, numbers each new message
    by the base number that it read and the message's place in the index, and writes its copy of the header back
    after each message. It adds under a record lock on the first byte of the header file."""

    def __init__(self, prefix):
        self._files = {extension: prefix.with_name(prefix.name + extension) for extension in (".jhr", ".jdt", ".jdx")}
        self._header = bytearray(self._files[".jhr"].read_bytes()[:1024])

    def add(self, subject):
        with open(self._files[".jhr"], "r+b") as headers, open(self._files[".jdt"], "ab") as texts, \
                open(self._files[".jdx"], "r+b") as index:
            fcntl.lockf(headers, fcntl.LOCK_EX, 1, 0)
            active, _, base_number = struct.unpack_from("<III", self._header, 12)
            number = base_number + os.fstat(index.fileno()).st_size // 8
            fields = [(SENDER, "Ann Other"), (RECEIVER, "All"), (SUBJECT, subject), (ORIGIN, "2:999/1")]
            subfields = b"".join(_subfield(kind, text) for kind, text in fields)
            text = "".join(f"{line}\r" for line in BODY).encode(ENCODING)
            text_offset = texts.seek(0, os.SEEK_END)
            texts.write(text)
            offset = headers.seek(0, os.SEEK_END)
            stamp = int(datetime.now().timestamp())
            headers.write(struct.pack("<4sHHIIIIIIIIIIIIIIIII", b"JAM\0", 1, 0, len(subfields), 0, 0, 0, 0, 0, 0, stamp,
                                      0, stamp, number, LOCAL, 0, text_offset, len(text), 0, 0) + subfields)
            index.seek(0, os.SEEK_END)
            index.write(struct.pack("<II", crc("All"), offset))
            struct.pack_into("<I", self._header, 12, active + 1)
            headers.seek(0)
            headers.write(self._header)
            fcntl.lockf(headers, fcntl.LOCK_UN, 1, 0)
        return number
