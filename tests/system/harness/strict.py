"""Strict readers of the four formats, written from their published layouts: each lists what another program that trusts
a base's own counts and offsets would stumble over. An empty list is a base that every program reads alike.

    assert not faults_of(Storage.SQUISH, board / "msgbase/big")
"""

import struct
from pathlib import Path

from .msgbase import Storage

JAM_BASE, JAM_HEADER, JAM_INDEX = struct.Struct("<4sIIIII1000s"), struct.Struct("<4sHHI16I"), struct.Struct("<II")
JAM_DELETED, JAM_UNUSED = 0x80000000, 0xFFFFFFFF
SQUISH_BASE = struct.Struct("<HHIIIII80sIIIIIIHH124s")
SQUISH_FRAME, SQUISH_INDEX = struct.Struct("<IIIIIIHH"), struct.Struct("<III")
SQUISH_ID, SQUISH_UNUSED = 0xAFAE4453, 0xFFFFFFFF
MESSAGE_FRAME, FREE_FRAME = 0, 1
HUDSON_INFO, HUDSON_INDEX, HUDSON_HEADER = struct.Struct("<HHH200H"), struct.Struct("<HB"), struct.Struct("<10H")
HUDSON_HEADER_SIZE, HUDSON_TO_SIZE, HUDSON_BLOCK, HUDSON_DELETED = 187, 36, 256, 0xFFFF
MSG_HEADER_SIZE = 190


def _read(path):
    path = Path(path)
    return path.read_bytes() if path.exists() else b""


def _records(data, record):
    return [record.unpack_from(data, offset) for offset in range(0, len(data) - record.size + 1, record.size)]


def jam_faults(prefix):
    prefix = Path(prefix)
    headers, index, texts = (_read(f"{prefix}.{extension}") for extension in ("jhr", "jdx", "jdt"))
    if not headers:
        return [] if not index else ["an index without a header file"]
    if len(headers) < JAM_BASE.size:
        return [f"a header file of {len(headers)} bytes"]
    signature, _, _, active, _, base_number, _ = JAM_BASE.unpack_from(headers)
    faults = [] if signature == b"JAM\0" else ["no signature in the base header"]
    if len(index) % JAM_INDEX.size:
        faults.append(f"an index of {len(index)} bytes")
    live = 0
    for place, (_, offset) in enumerate(_records(index, JAM_INDEX)):
        if offset == JAM_UNUSED:
            continue
        if offset + JAM_HEADER.size > len(headers):
            faults.append(f"index entry {place} points past the header file")
            continue
        signature, revision, _, subfields, *fields = JAM_HEADER.unpack_from(headers, offset)
        number, attribute, text_offset, text_length = fields[9], fields[10], fields[12], fields[13]
        if signature != b"JAM\0" or revision != 1:
            faults.append(f"index entry {place} points at no message header")
            continue
        if number != base_number + place:
            faults.append(f"message {number} at index place {place} of a base numbered from {base_number}")
        if offset + JAM_HEADER.size + subfields > len(headers) or text_offset + text_length > len(texts):
            faults.append(f"message {number} runs past its files")
        live += not attribute & JAM_DELETED
    if live != active:
        faults.append(f"{active} active messages in the base header, {live} in the index")
    return faults


def _squish_chain(data, first, faults, kind):
    frames, offset, previous = [], first, 0
    while offset:
        if offset in frames or offset + SQUISH_FRAME.size > len(data):
            faults.append(f"the {kind} chain loops or runs past the data file at {offset}")
            break
        frame_id, following, back, _, _, _, frame_type, _ = SQUISH_FRAME.unpack_from(data, offset)
        if frame_id != SQUISH_ID or frame_type != kind_type(kind) or back != previous:
            faults.append(f"a broken frame in the {kind} chain at {offset}")
            break
        frames.append(offset)
        previous, offset = offset, following
    return frames


def kind_type(kind):
    return MESSAGE_FRAME if kind == "message" else FREE_FRAME


def squish_faults(prefix):
    data, index = _read(f"{prefix}.sqd"), _read(f"{prefix}.sqi")
    if not data:
        return [] if not index else ["an index without a data file"]
    if len(data) < SQUISH_BASE.size:
        return [f"a data file of {len(data)} bytes"]
    header = SQUISH_BASE.unpack_from(data)
    count, first, last, first_free, end = header[2], header[8], header[9], header[10], header[12]
    faults = [] if end <= len(data) else [f"the end of data {end} past the file's {len(data)} bytes"]
    messages = _squish_chain(data, first, faults, "message")
    _squish_chain(data, first_free, faults, "free")
    if messages and messages[-1] != last:
        faults.append(f"the last frame is {last}, the chain ends at {messages[-1]}")
    if len(messages) != count:
        faults.append(f"{count} messages in the base header, {len(messages)} frames in the chain")
    if len(index) % SQUISH_INDEX.size:
        faults.append(f"an index of {len(index)} bytes")
    used = [(offset, number) for offset, number, _ in _records(index, SQUISH_INDEX) if number != SQUISH_UNUSED]
    if len(used) != count:
        faults.append(f"{count} messages in the base header, {len(used)} in the index")
    chain = set(messages)
    faults += [f"index entry {number} on no message frame" for offset, number in used if offset not in chain]
    numbers = [number for _, number in used]
    if numbers != sorted(set(numbers)):
        faults.append("index numbers out of order or given twice")
    return faults


def msg_faults(directory):
    faults = []
    for path in Path(directory).glob("*.[mM][sS][gG]"):
        if not path.stem.isdigit() or int(path.stem) == 0:
            faults.append(f"{path.name} is not named by a message number")
        elif path.stat().st_size < MSG_HEADER_SIZE:
            faults.append(f"{path.name} holds {path.stat().st_size} bytes, less than a header")
    return faults


def hudson_faults(directory):
    directory = Path(directory)
    info, index, to_index, headers, texts = (_read(directory / f"msg{name}.bbs")
                                             for name in ("info", "idx", "toidx", "hdr", "txt"))
    if not (info or index or headers):
        return []
    if len(info) != HUDSON_INFO.size:
        return [f"msginfo.bbs of {len(info)} bytes"]
    low, high, total, *active = HUDSON_INFO.unpack(info)
    count = len(headers) // HUDSON_HEADER_SIZE
    faults = []
    if len(headers) % HUDSON_HEADER_SIZE or len(index) != count * HUDSON_INDEX.size \
            or len(to_index) != count * HUDSON_TO_SIZE:
        faults.append(f"{len(headers)} bytes of headers, {len(index)} of index and {len(to_index)} of receivers")
    blocks = -(-len(texts) // HUDSON_BLOCK)
    live, seen = [0] * 200, set()
    for place, (number, board) in enumerate(_records(index, HUDSON_INDEX)[:count]):
        if number == HUDSON_DELETED:
            continue
        stored, *_, start, length = HUDSON_HEADER.unpack_from(headers, place * HUDSON_HEADER_SIZE)[:6]
        if stored != number or headers[place * HUDSON_HEADER_SIZE + 26] != board:
            faults.append(f"index entry {place} names message {number} of board {board}, its header another")
        if start + length > blocks:
            faults.append(f"the text of message {number} runs past msgtxt.bbs")
        if number in seen or not low <= number <= high or not 1 <= board <= 200:
            faults.append(f"message {number} of board {board} given twice or outside {low} to {high}")
        seen.add(number)
        if 1 <= board <= 200:
            live[board - 1] += 1
    if live != active or total != sum(live):
        boards = [board + 1 for board in range(200) if live[board] != active[board]]
        faults.append(f"msginfo.bbs counts {total} messages, the index {sum(live)}; boards {boards} differ")
    return faults


def faults_of(storage, path):
    """`path` is the files' name without extension, or the directory of a *.MSG or Hudson base."""
    return {Storage.JAM: jam_faults, Storage.SQUISH: squish_faults, Storage.MSG: msg_faults,
            Storage.HUDSON: hudson_faults}[storage](path)
