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
        number, finish = self.begin(subject, arrived, receiver)
        finish()
        return number

    def begin(self, subject, arrived=None, receiver="All"):
        """As `add`, but under the lock only the frame's header goes into the file, with the base header and the
        index that name the frame; the rest of the message is written by the function that it returns with the
        number, after the lock is let go."""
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
            os.pwrite(self.data, frame, end)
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
        return number, lambda: os.pwrite(self.data, message + controls + text, end + FRAME.size)


def _walk(data, first, last, frame_type, what, whole):
    """The offsets of a chain from `first`, which must be frames of the type. With `whole`, each is linked back to the
    one before, and the last is `last`."""
    offsets, previous, offset = [], 0, first
    while offset:
        assert offset not in offsets, f"the {what} chain runs in a circle at {offset}"
        assert 256 <= offset <= len(data) - FRAME.size, f"the {what} chain leaves the file at {offset}"
        frame_id, following, back, *_, kind, _ = FRAME.unpack_from(data, offset)
        assert frame_id == FRAME_ID and kind == frame_type, f"the {what} chain holds another kind of frame at {offset}"
        assert back == previous or not whole, f"the frame at {offset} of the {what} chain links back to {back}, not {previous}"
        offsets.append(offset)
        previous, offset = offset, following
    assert previous == last or not whole, f"the {what} chain ends at {previous}, and the header names {last}"
    return offsets


def read_strictly(prefix, whole=True):
    """The subjects of a base as a strict reader of the published format finds them, in the order of its index.

    Every entry that the header counts names a message frame in the chain of messages, under a number above the one
    before, and neither chain holds a frame of the other kind. With `whole`, as a base is once nothing is under way in
    it, both chains are also linked both ways and end where the header says, and every message frame in the chain is
    in the index."""
    data = open(f"{prefix}.sqd", "rb").read()
    index = open(f"{prefix}.sqi", "rb").read()
    header = BASE_HEADER.unpack_from(data)
    length, count, high, first, last, first_free, last_free, end, frame_size = (header[0], header[2], header[3],
                                                                                header[8], header[9], header[10],
                                                                                header[11], header[12], header[15])
    assert (length, frame_size) == (256, FRAME.size)
    assert count == high, f"the header counts {count} messages and {high} as the highest"
    assert end <= len(data), "the header names more than the data file holds"
    assert len(index) >= count * INDEX.size, f"the header counts {count} entries, the index has {len(index) // 12}"
    messages = _walk(data, first, last, 0, "message", whole)
    free = _walk(data, first_free, last_free, 1, "free", whole)
    assert not set(messages) & set(free)
    subjects, previous = [], 0
    for place in range(count):
        offset, number, _ = INDEX.unpack_from(index, place * INDEX.size)
        assert previous < number < 0xFFFFFFFF, f"entry {place} has the number {number:#x} after {previous}"
        assert offset in messages, f"entry {place} ({number}) names no frame in the chain of messages"
        subject = MESSAGE.unpack_from(data, offset + FRAME.size)[3]
        subjects.append(subject.split(b"\0")[0].decode(ENCODING))
        previous = number
    if whole:
        assert len(messages) == count, f"the chain holds {len(messages)} messages, the index {count}"
    return subjects
