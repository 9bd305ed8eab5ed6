"""Mail sessions between two boards, and with ifcico."""

import os
import random
import re
import subprocess
import zipfile
import zlib

import pytest
from harness import mail, wait_until
from harness.board import Board
from harness.ifcico import Ifcico
from harness.line import Line, connect
from harness.msgbase import Message, Packet

HOME, FAR = "2:999/1", "2:999/2"
SESSION_END = "End of WaZOO/EMSI Session"
ATTACHMENT = random.Random(1).randbytes(30_000)


def node_file(address, extension):
    return f"03e7{int(address[-1]):04x}.{extension}"


def packet(directory, sender, receiver, *words):
    work = directory / "work"
    work.mkdir()
    text = directory / "text"
    text.write_text("Some news\n")
    subprocess.run(["crashwrite", "DIR", work, "FROMNAME", "Ann", "FROMADDR", sender, "TONAME", "Bob",
                    "TOADDR", receiver, "SUBJECT", "Hello", "TEXT", text, *words],
                   check=True, capture_output=True)
    (made,) = work.iterdir()
    contents = made.read_bytes()
    made.unlink()
    text.unlink()
    work.rmdir()
    return contents


def hold_mail(outbound, sender, receiver):
    """Queues a netmail packet, a bundle of echomail and an attached file."""
    bundle, attachment = outbound / "0000ffff.mo0", outbound / "attach.bin"
    (outbound / node_file(receiver, "hut")).write_bytes(packet(outbound, sender, receiver))
    with zipfile.ZipFile(bundle, "w") as archive:
        archive.writestr("12345678.pkt", packet(outbound, sender, receiver, "AREA", "SAMPLE.ECHO"))
    attachment.write_bytes(ATTACHMENT)
    (outbound / node_file(receiver, "hlo")).write_text(f"#{bundle}\n^{attachment}\n")


def files_in(directory):
    return {path.name: path.read_bytes() for path in directory.iterdir() if path.is_file()}


def befriend(board, address, password="SECRET", **fields):
    board.nodes.add(**{"Address": address, "Phone": "555-0000", "SessionPassword": password, **fields})
    board.link("SAMPLE.ECHO", address)


def assert_tossed(board):
    board.wait_for_log("2 packet(s): 1 NETmail, 1 ECHOmail, 0 Dupes, 0 Bad")
    assert files_in(board / "protected") == {"attach.bin": ATTACHMENT}
    assert files_in(board / "outbound") == {"0000ffff.mo0": b""}


@pytest.fixture
def far(tmp_path):
    return Board(tmp_path / "Far", FAR)


@pytest.fixture
def poll(board, far, cleanup):
    """Has `board` call `far`, and gives the two lines. Both listen for the same four seconds, so on a busy machine
    the caller could speak too late: a mail-only event keeps the answering side listening."""
    far.events.set("All day", MailOnly=1)

    def start():
        answering = cleanup.enter_context(Line(far))
        calling = cleanup.enter_context(Line(board, "poll", FAR))
        return calling, answering

    return start


def exchange(calling, answering):
    wires = calling.wire, answering.wire
    connect(calling, answering)
    assert calling.wait_exit() == 0
    answering.board.wait_for_log("Building the outbound queue", count=2)
    return b"".join(wire.received for wire in wires)


@pytest.mark.parametrize("settings, method, spoken", [
    ({}, "ZedZap", b"EMSI_DAT"),
    ({"UseEMSI": 0}, "ZedZap", b"\x1f\x6f\x00"),
    ({"UseJanus": 1}, "Janus", b"EMSI_DAT"),
    ({"UseEMSI": 0, "UseJanus": 1}, "Janus", b"\x1f\x6f\x00"),
], ids=["emsi", "yoohoo", "janus", "yoohoo-janus"])
def test_two_boards_exchange_mail_and_toss_it(board, far, poll, settings, method, spoken):
    for own, address, other in (board, HOME, FAR), (far, FAR, HOME):
        own.configure(**settings)
        befriend(own, other)
        hold_mail(own / "outbound", address, other)

    assert spoken in exchange(*poll())
    for own in board, far:
        assert_tossed(own)
        assert f"Session method: {method}" in own.log()
        assert re.search(r"Received: 3/\d+ Sent: 3/", own.log())


@pytest.mark.parametrize("janus", [0, 1])
def test_what_a_session_brings_and_the_mail_for_links_are_the_owners_only(board, far, poll, cleanup, janus):
    """Packets hold a link's password, whatever the umask of the account that runs the board."""
    cleanup.callback(os.umask, os.umask(0))
    board.events.set("All day", ImportProtected=0)
    for own, address, other in (board, HOME, FAR), (far, FAR, HOME):
        own.configure(UseJanus=janus)
        befriend(own, other)
        hold_mail(own / "outbound", address, other)
    board.link("SAMPLE.ECHO", "2:999/3")

    def modes(paths):
        return {path.name: oct(path.stat().st_mode & 0o777) for path in paths}

    exchange(*poll())
    received = modes((board / "protected").iterdir())
    assert len(received) == 3
    mail.process(board, "toss", "scan")
    written = modes((board / "outbound").glob("*.xpr"))
    assert len(written) == 1
    assert received | written == dict.fromkeys(received | written, "0o600")


@pytest.mark.parametrize("emsi", [1, 0])
@pytest.mark.parametrize("address, password", [(HOME, "GUESS"), (f"{HOME}@madeup", "")])
def test_an_impostor_gets_neither_mail_nor_the_password(board, far, poll, emsi, address, password):
    board.set_addresses(address)
    board.configure(UseEMSI=emsi)
    befriend(board, FAR, password)
    far.configure(UseEMSI=emsi)
    befriend(far, HOME)
    hold_mail(far / "outbound", FAR, HOME)
    held = files_in(far / "outbound")

    spoken = exchange(*poll())
    far.wait_for_log(f"password for {HOME}")
    assert files_in(far / "outbound") == held
    assert b"SECRET" not in spoken.upper() + (far.log() + board.log()).upper().encode("cp437")


@pytest.mark.parametrize("addresses, packet_password", [([HOME], b"PACKETS"), (["2:999/5", HOME], b"")],
                         ids=["proven", "borrowed"])
def test_a_file_request_brings_the_open_file_and_a_report(board, far, poll, addresses, packet_password):
    board.set_addresses(*addresses)
    board.events.set("All day", ImportProtected=0)
    befriend(board, FAR)
    befriend(far, HOME, OutPacketPassword="PACKETS")
    far.nodes.add(Address="2:999/5", OutPacketPassword="NOTYOURS")
    far.file_areas.add(Key="MEMBERS", DownloadLevel=100)
    far.add_file("GENERAL", "open.zip", b"for all")
    far.add_file("MEMBERS", "closed.zip", b"for some")
    board.write(f"outbound/{node_file(FAR, 'req')}", "OPEN.ZIP\r\n\r\nclosed.zip\r\n")

    exchange(*poll())
    received = files_in(board / "protected")
    assert received.pop("open.zip") == b"for all"
    ((name, report),) = received.items()
    assert re.fullmatch(r"[0-9a-f]{8}\.pkt", name) and report[26:34].rstrip(b"\0") == packet_password
    assert b"closed.zip              * Not found *" in report
    assert not files_in(board / "outbound") and not files_in(far / "protected")
    request_size, sent = len("OPEN.ZIP\r\n\r\nclosed.zip\r\n"), len(b"for all") + len(report)
    assert f"Received: 1/{request_size} Sent: 2/{sent} " in far.log()
    assert f"Received: 2/{sent} Sent: 1/{request_size} " in board.log()


@pytest.mark.parametrize("janus", [0, 1])
def test_a_cut_call_leaves_the_unsent_files_queued(board, far, poll, janus):
    board.nodes.add(Address=FAR, Phone="555-0000")
    for own in board, far:
        own.configure(UseJanus=janus)
    first, big, last = (board.write(f"outbound/{name}", bytes(size)) for name, size in
                        [("first.bin", 10), ("big.bin", 1_000_000), ("last.bin", 10)])
    flow = board.write(f"outbound/{node_file(FAR, 'hlo')}", f"^{first}\n^{big}\n^{last}\n")

    calling, answering = poll()
    near, other = calling.wire, answering.wire
    other.forward(near.send)
    near.forward(other.send, limit=100_000)
    wait_until(lambda: len(near.received) > 100_000, lambda: f"the transfer in\n{board.log()}")
    calling.hang_up()
    answering.hang_up()

    # No success, and the log says why.
    assert calling.wait_exit() == 1
    far.wait_for_log(SESSION_END)
    assert "The session ended before all its files were moved" in board.log()
    assert flow.read_text().split() == [f"^{big}", f"^{last}"]
    assert big.exists() and last.exists() and not first.exists()


def test_a_janus_file_that_a_kill_cut_short_is_continued_by_the_next_session(board, far, poll):
    board.nodes.add(Address=FAR, Phone="555-0000")
    for own in board, far:
        own.configure(UseJanus=1)
    data = random.Random(3).randbytes(3_000_000)
    big = board.write("outbound/big.bin", data)
    board.write(f"outbound/{node_file(FAR, 'hlo')}", f"^{big}\n")

    # The far end dies in the middle of the file, as on a power cut.
    calling, answering = poll()
    near, other = calling.wire, answering.wire
    other.forward(near.send)
    near.forward(other.send, limit=1_500_000)
    arrived = far / "inbound/big.bin"
    wait_until(lambda: arrived.exists() and arrived.stat().st_size >= 500_000,
               lambda: f"a part of the file\n{far.log()}")
    answering.process.kill()
    answering.process.wait()
    calling.hang_up()
    assert calling.wait_exit() == 1
    assert "was cut short at " in board.log() and "Received: 0/0 Sent: 0/0" in board.log()
    kept = arrived.stat().st_size
    assert 0 < kept < len(data) and arrived.read_bytes() == data[:kept]

    calling, answering = poll()
    connect(calling, answering)
    assert calling.wait_exit() == 0
    far.wait_for_log(SESSION_END)
    assert f"Synchronizing to offset {kept}" in board.log()
    assert files_in(far / "inbound") == {"big.bin": data}
    assert not big.exists()


@pytest.mark.parametrize("janus", [0, 1], ids=["zmodem", "janus"])
def test_mail_that_a_kill_cut_short_is_never_tossed_and_the_next_session_brings_it_once(board, far, poll, janus):
    board.nodes.add(Address=FAR, Phone="555-0000")
    for own in board, far:
        own.configure(UseJanus=janus)
    filler = random.Random(4).randbytes(6_000).hex()
    letters = [Message(receiver="Sysop", subject=f"Letter {n}", origin=HOME, destination=FAR,
                       text=[filler[k:k + 70] for k in range(0, len(filler), 70)]) for n in range(200)]
    Packet(board / f"outbound/{node_file(FAR, 'hut')}", HOME, FAR).post(*letters)

    # The far end dies in the middle of the packet, and its next pass looks at what arrived.
    calling, answering = poll()
    near, other = calling.wire, answering.wire
    other.forward(near.send)
    near.forward(other.send, limit=1_500_000)
    inbound = far / "inbound"
    wait_until(lambda: sum(path.stat().st_size for path in inbound.iterdir() if path.is_file()) >= 500_000,
               lambda: f"a part of the packet\n{far.log()}")
    answering.process.kill()
    answering.process.wait()
    calling.hang_up()
    assert calling.wait_exit() == 1
    mail.process(far, "toss")
    assert mail.special_base(far, "NetMail").subjects() == []

    calling, answering = poll()
    connect(calling, answering)
    assert calling.wait_exit() == 0
    far.wait_for_log(SESSION_END)
    mail.process(far, "toss")
    assert sorted(mail.special_base(far, "NetMail").subjects()) == sorted(letter.subject for letter in letters)


@pytest.mark.parametrize("emsi", [True, False], ids=["emsi", "yoohoo"])
@pytest.mark.parametrize("we_call", [True, False], ids=["calling", "called"])
def test_exchanging_mail_with_ifcico(board, tmp_path, cleanup, emsi, we_call):
    peer = Ifcico(tmp_path / "peer", "secret", emsi)
    befriend(board, FAR)
    hold_mail(board / "outbound", HOME, FAR)
    hold_mail(peer.outbound, FAR, HOME)
    sent = set(files_in(board / "outbound").values()) - {(board / f"outbound/{node_file(FAR, 'hlo')}").read_bytes()}

    if we_call:
        peer.answer(cleanup.enter_context(Line(board, "poll", FAR)))
    else:
        # It calls for no hold mail, and takes none along.
        for held in list(peer.outbound.glob("*.h??")):
            held.rename(held.with_suffix(".c" + held.suffix[2:]))
        # It also says nothing until it has been greeted, and no YooHoo while it is offered EMSI.
        board.events.set("All day", MailOnly=1)
        board.configure(UseEMSI=emsi)
        peer.call(cleanup.enter_context(Line(board)))

    assert_tossed(board)
    assert set(files_in(peer.inbound).values()) == sent, peer.log()
    assert not (peer.outbound / "attach.bin").exists()
    assert (board / "lastemsi.dat").exists() == emsi


@pytest.mark.parametrize("process_tic", [1, 0])
def test_a_file_echo_that_a_session_brings_is_filed_when_the_event_says_so(board, far, poll, process_tic):
    befriend(board, FAR)
    befriend(far, HOME)
    board.file_areas.set("GENERAL", EchoTag="FILES")
    board.file_links("FILES").add(Address=FAR)
    board.events.set("All day", ProcessTic=process_tic)
    contents = random.Random(2).randbytes(5000)
    outbound = far / "outbound"
    (outbound / "tool.zip").write_bytes(contents)
    (outbound / "0001abcd.tic").write_text(
        f"Area FILES\r\nFrom {FAR}\r\nFile TOOL.ZIP\r\nDesc A tool\r\nCRC {zlib.crc32(contents):08X}\r\n")
    (outbound / node_file(HOME, "hlo")).write_text(f"^{outbound / '0001abcd.tic'}\n^{outbound / 'tool.zip'}\n")

    exchange(*poll())
    board.wait_for_log("Building the outbound queue", count=2)
    if process_tic:
        board.wait_for_log("Deleting")
        assert (board / "files/general/tool.zip").read_bytes() == contents
        assert board.names("protected") == []
    else:
        assert board.names("protected") == ["0001abcd.tic", "tool.zip"]
        assert "Processing inbound TICs" not in board.log()
