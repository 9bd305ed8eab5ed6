"""Between boards: links made by the robots, files that travel with a TIC, and nodelists."""

import binascii
import zlib
from pathlib import Path

import pytest

from harness.board import Board
from harness.line import Line, Modem
from harness.mail import area_base, carry, process, special_base
from harness.msgbase import Message

HUB, LEAF = "2:999/1", "2:999/2"


def ask(leaf, hub, robot, password, *commands, refused=False):
    """Sends a request from the leaf, and returns the bodies of the replies by their subjects."""
    netmail = special_base(leaf, "NetMail")
    netmail.post(Message(receiver=robot, subject=password, text=commands, origin=LEAF, destination=HUB, flags={"local"}))
    known = len(netmail.messages())
    process(leaf)
    carry(leaf, HUB, hub / "protected")
    process(hub, status=int(refused))
    carry(hub, LEAF, leaf / "protected")
    process(leaf)
    return {reply.subject: "\n".join(reply.body) for reply in netmail.messages()[known:]}


def test_a_node_links_itself(board, tmp_path):
    leaf = Board(tmp_path / "Leaf", LEAF)
    leaf.link("SAMPLE.ECHO", HUB)
    board.nodes.add(Address=LEAF, AreaMgrPassword="SESAME")
    board.file_areas.set("GENERAL", EchoTag="FILES")

    for password in "guess", "":
        replies = ask(leaf, board, "Areafix", password, "+SAMPLE.ECHO", refused=True)
        assert "isn't authorized" in replies["EchoMail changes report"]
    assert board.links("SAMPLE.ECHO").all() == []

    replies = ask(leaf, board, "Areafix", "sesame", "+sample.echo", "%list", "%help")
    assert "Area SAMPLE.ECHO has been added." in replies["EchoMail changes report"]
    assert "1 available area(s)." in replies["List of available echomail areas"]
    assert "%PACKER" in replies["Areafix help"]

    area_base(board, "ECHO").post(Message(subject="Welcome", flags={"local"}))
    replies = ask(leaf, board, "Raid", "sesame", "+files", "%help")
    assert "Area FILES has been added." in replies["FileEcho changes report"]
    assert "file echoes" in replies["Raid help"]
    assert area_base(leaf, "ECHO").subjects() == ["Welcome"]


RING = ["2:999/1", "2:999/2", "2:999/3"]


# Among three boards that each link the two others, or along a ring whose last board also links the first.
@pytest.mark.parametrize("links", [
    {address: [other for other in RING if other != address] for address in RING},
    {RING[0]: [RING[1]], RING[1]: [RING[0], RING[2]], RING[2]: [RING[1], RING[0]]},
], ids=["mesh", "ring"])
def test_a_file_reaches_each_board_of_a_ring_once(tmp_path, links):
    boards = {address: Board(tmp_path / address[-1], address, SecureMail=1) for address in RING}
    for address, board in boards.items():
        others = [dict(Address=other) for other in [*links[address], "2:999/9"]]
        board.file_areas.set("GENERAL", EchoTag="FILES")
        board.file_links("FILES").extend(others)
        board.nodes.extend({**other, "TicPassword": "RING"} for other in others)

    contents = bytes(range(256)) * 1000
    boards[HUB].write("known/tool.zip", contents)
    boards[HUB].write("known/AB.TIC", "Area FILES\r\nFrom 2:999/9\r\nFile TOOL.ZIP\r\nReplaces TOOL.ZIP\r\n"
                                      f"Desc A tool\r\nPw ring\r\nSeenby 2:999/9\r\nCRC {zlib.crc32(contents):08X}\r\n")
    carried, passed = [], []
    for address, board in boards.items():
        process(board, "tic")
        for other in RING:
            arrived = carry(board, other, boards[other] / "protected")
            carried += arrived
            tics = [file.read_text().splitlines() for file in map(Path, arrived) if file.suffix == ".tic"]
            for tic in tics:
                assert "Replaces TOOL.ZIP" in tic
                assert {f"Seenby {sender}" for sender in [*passed, address]} <= set(tic)
        passed.append(address)

    assert len(carried) == 4
    for board in boards.values():
        assert (board / "files/general/tool.zip").read_bytes() == contents
        assert board.files("GENERAL").keys() == ["tool.zip"]
        assert board.names("known") == board.names("protected") == board.names("outbound") == []


def test_a_node_that_a_diff_brings_is_dialled(board, cleanup):
    directory = board.config().NodelistPath
    lines = [";A Nodelist for day 100", "Zone,2,Zone,Here,Zed,555-0000,9600"]
    for net in range(1, 301):
        lines += [f"Host,{net},Net,Here,Hal,555-0001,9600"]
        lines += [f",{node},Board,Here,Sue,555-0002,9600,CM,XA" for node in range(1, 100)]
    board.write(f"{directory}NODELIST.100", "\r\n".join([*lines, "\x1a"]))
    diff = [lines[0], "D1", "A1", ";A Nodelist for day 107", f"C{len(lines) - 1}", "A1", ",100,New,Here,Ned,555-0199,9600"]
    board.write(f"{directory}nodediff.107", "\r\n".join([*diff, "\x1a"]))
    board.nodelists.add(Nodelist="nodelist", Nodediff="nodediff")

    process(board, "nodelist")
    assert "30002 total nodes, 301 record(s) written" in board.log()

    board.configure(Init1="ATZ")
    modem = Modem(cleanup.enter_context(Line(board, "poll", "300/100")))
    modem.initialise()
    assert modem.command() == "ATDT555-0199"


def published(day, *lines):
    """A list as the network publishes it: the CRC-16 of what follows its first line, and the end-of-file byte."""
    body = "".join(f"{line}\r\n" for line in lines).encode("cp437")
    return f";A Nodelist for day {day} : {binascii.crc_hqx(body, 0):05d}\r\n".encode() + body + b"\x1a"


def test_a_diff_gives_the_published_list_or_none(board):
    directory = board / board.config().NodelistPath
    nodes = [f",{node},Board,Here,Sue,555-{node:04d},9600,CM" for node in range(1, 40)]
    old = published(100, "Zone,2,Zone,Here,Zed,555-0000,9600", "Host,999,Net,Here,Hal,555-0001,9600", *nodes)
    new = published(107, "Zone,2,Zone,Here,Zed,555-0000,9600", "Host,999,Net,Here,Hal,555-0001,9600", *nodes[1:],
                    ",100,New,Here,Ned,555-0199,9600")
    first_line = old.split(b"\r\n")[0]
    diff = b"\r\n".join([first_line, b"D1", b"A1", new.split(b"\r\n")[0], b"C2", b"D1", b"C38", b"A1",
                          b",100,New,Here,Ned,555-0199,9600", b"\x1a"])
    board.nodelists.add(Nodelist="nodelist", Nodediff="nodediff")

    (directory / "nodelist.100").write_bytes(old)
    (directory / "nodediff.107").write_bytes(diff.replace(b"Ned,", b"Ted,"))
    process(board, "nodelist", status=1)
    assert sorted(path.name for path in directory.glob("node*.1*")) == ["nodediff.107.bad", "nodelist.100"]
    assert (directory / "nodelist.100").read_bytes() == old
    assert "nodediff.107 makes nodelist.107 with the CRC" in board.log()
    assert "nodelist.100 stays, and the diff is kept as nodediff.107.bad" in board.log()

    (directory / "nodediff.107").write_bytes(diff)
    process(board, "nodelist")
    assert sorted(path.name for path in directory.glob("node*.1*")) == ["nodediff.107.bad", "nodelist.107"]
    assert (directory / "nodelist.107").read_bytes() == new

    # A list that comes whole is compiled whatever its CRC, and the log says so.
    (directory / "nodelist.114").write_bytes(new.replace(b"Ned,", b"Ted,"))
    process(board, "nodelist", status=1)
    assert "nodelist.114 has the CRC" in board.log()
    assert "41 total nodes, 2 record(s) written" in board.log()
