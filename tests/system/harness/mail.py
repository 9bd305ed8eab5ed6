"""Mail on a Board: its bases, mail arriving in its inbound, and what a call would carry away."""

import itertools
import shutil
import zipfile

from .board import HUDSON, MSG
from .msgbase import Base, Kind, Message, Packet, Storage

_serial = itertools.count(1)


def process(board, *words, **options):
    """One batch pass without a console; by default a toss, an export and a pack."""
    return board.run("vandrel", *(words or ("toss", "scan", "pack")), "-daemon", **options)


def area_base(board, key):
    area = board.areas[key]
    return Base(Storage(area.Storage), board / area.Path, area.Board, Kind.ECHO if area.EchoTag else Kind.LOCAL)


def special_base(board, name):
    """`name` is NetMail, EMail, Bad or Dupes."""
    config = vars(board.config())
    kind = Kind.NETMAIL if name.endswith("Mail") else Kind.LOCAL
    return Base(Storage(config[f"{name}Storage"]), board / config[f"{name}Path"], kind=kind)


def add_echo(board, tag, *links, storage=Storage.JAM):
    """An echo area whose key is its tag."""
    board.areas.add(Key=tag, EchoTag=tag, Storage=int(storage), Board=1)
    if storage in (MSG, HUDSON):
        (board / board.areas[tag].Path).mkdir()
    board.link(tag, *links)


def echomail(tag, subject, origin, destination, text=("Hello",)):
    """A message as the link `origin` would forward it."""
    net_and_node = origin.partition(":")[2]
    lines = [f"AREA:{tag}", f"\x01MSGID: {origin} {subject}", *text, f"SEEN-BY: {net_and_node}",
             f"\x01PATH: {net_and_node}"]
    return Message(subject=subject, text=lines, origin=origin, destination=destination)


def make_packet(directory, *messages, password=""):
    """A new packet between the addresses of its first message."""
    path = directory / f"{next(_serial):08x}.pkt"
    return Packet(path, messages[0].origin, messages[0].destination, password).post(*messages).path


def carry(board, address, inbound):
    """Does to the board's mail for a node of its zone what a call does, and returns the files that arrived."""
    net, node = map(int, address.partition(":")[2].split("/"))
    stem = f"{net:04x}{node:04x}"
    arrived = [shutil.move(packet, inbound / f"{next(_serial):08x}.pkt")
               for packet in sorted((board / "outbound").glob(f"{stem}.?ut"))]
    for flow in sorted((board / "outbound").glob(f"{stem}.?lo")):
        for line in flow.read_text().splitlines():
            file = board / line.lstrip("#^")
            arrived.append(shutil.copy(file, inbound / file.name))
            if line.startswith("#"):
                file.write_bytes(b"")
            elif line.startswith("^"):
                file.unlink()
        flow.unlink()
    return arrived


def carried_subjects(board, address, inbound):
    """What a call carries to the node, into the new directory `inbound`: the subjects of its messages, bundles
    unpacked, once for each copy."""
    inbound.mkdir()
    for file in carry(board, address, inbound):
        if zipfile.is_zipfile(file):
            zipfile.ZipFile(file).extractall(inbound)
            file.unlink()
    return [subject for packet in inbound.glob("*.pkt") for subject in Packet(packet).subjects()]


def make_packets_one_bundled(directory, mail):
    """Two packets of every other message each, one of them in a bundle, 0000abcd.mo0."""
    packet = make_packet(directory, *mail[0::2])
    with zipfile.ZipFile(directory / "0000abcd.mo0", "w") as bundle:
        bundle.write(packet, packet.name)
    packet.unlink()
    make_packet(directory, *mail[1::2])
