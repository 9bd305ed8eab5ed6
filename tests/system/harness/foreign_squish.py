"""Another tosser writing into a Squish base, byte by byte from the published format.

Like the tossers that keep a base open over a whole run, it opens the two files once, and then, for each message,
waits for the lock on the first byte of the data file and writes through the descriptors that it has. Whatever
replaces those files under it loses what it writes.

    with SquishTosser(prefix) as tosser:
        tosser.add("Subject", arrived=datetime(2020, 1, 1))
"""

import fcntl
import os
import struct
from datetime import datetime

ENCODING = "cp437"
FRAME_ID = 0xAFAE4453
BASE_HEADER = struct.Struct("<HHIIIII80sIIIIIIHH124s")
FRAME = struct.Struct("<IIIIIIHH")
MESSAGE = struct.Struct("<I36s36s72s4H4HIIHI9II20s")
INDEX = struct.Struct("<III")
LOCAL, NUMBER_VALID = 0x100, 0x20000


def _dos(moment):
    date = moment.day | moment.month << 5 | (moment.year - 1980) << 9
    return date | (moment.second // 2 | moment.minute << 5 | moment.hour << 11) << 16


def _hash(name):
    value = 0
    for byte in name.lower().encode(ENCODING):
        value = ((value << 4) + byte) & 0xFFFFFFFF
        if top := value & 0xF0000000:
            value = (value | top >> 24) & 0x0FFFFFFF
    return value & 0x7FFFFFFF


class SquishTosser:
    def __init__(self, prefix):
        self.data = os.open(f"{prefix}.sqd", os.O_RDWR)
        self.index = os.open(f"{prefix}.sqi", os.O_RDWR)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        os.close(self.index)
        os.close(self.data)

    def add(self, subject, arrived=None, receiver="All"):
        """Stores a message whose first line of text is "The text of SUBJECT.", and returns its number."""
        arrived = arrived or datetime.now()
        fcntl.lockf(self.data, fcntl.LOCK_EX, 1, 0)
        try:
            header = list(BASE_HEADER.unpack(os.pread(self.data, BASE_HEADER.size, 0)))
            count, number, last, end = header[2], header[6], header[9], header[12]
            controls = f"\x01MSGID: 2:999/3 {number:08x}\0".encode(ENCODING)
            text = f"The text of {subject}.\r{'x' * 300}\r".encode(ENCODING)
            message = MESSAGE.pack(LOCAL | NUMBER_VALID, b"Other Tosser", receiver.encode(ENCODING),
                                   subject.encode(ENCODING), 2, 999, 3, 0, 0, 0, 0, 0, _dos(arrived), _dos(arrived), 0,
                                   0, *[0] * 9, number, b"")
            length = len(message) + len(controls) + len(text)
            frame = FRAME.pack(FRAME_ID, 0, last, length, length, len(controls), 0, 0)
            os.pwrite(self.data, frame + message + controls + text, end)
            if last:
                os.pwrite(self.data, struct.pack("<I", end), last + 4)
            os.pwrite(self.index, INDEX.pack(end, number, _hash(receiver)), count * INDEX.size)
            header[2] = header[3] = count + 1
            header[6] = number + 1
            header[8] = header[8] or end
            header[9] = end
            header[12] = end + FRAME.size + length
            os.pwrite(self.data, BASE_HEADER.pack(*header), 0)
        finally:
            fcntl.lockf(self.data, fcntl.LOCK_UN, 1, 0)
        return number
