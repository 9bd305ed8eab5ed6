"""vandrel TOSS SCAN PACK: between boards, against CrashMail, and with mail that is not what it seems."""

import contextlib
import os
import shutil
import subprocess
import zipfile
from datetime import datetime

import pytest

from harness import BIN, PATIENCE
from harness.board import PASS_THROUGH, Board
from harness.crashmail import CrashMail
from harness.mail import add_echo, area_base, carry, echomail, make_packet, process, special_base
from harness.msgbase import Message, Packet, Storage

US, THEM = "2:999/1", "2:999/2"
LONG_LINE = "A paragraph that nobody may break. " * 40 + "Grüße."


@pytest.fixture
def board(tmp_path):
    board = Board(tmp_path / "board")
    add_echo(board, "TEST", THEM)
    return board


def make_bundle(path, **members):
    with zipfile.ZipFile(path, "w") as bundle:
        for name, file in members.items():
            bundle.write(file, name)
    return path


def test_echomail_crosses_a_pass_through_hub_once(tmp_path):
    a, b, c = (Board(tmp_path / name, f"2:999/{node}") for node, name in enumerate("abc", 1))
    add_echo(a, "TEST", "2:999/2")
    add_echo(b, "TEST", "2:999/1", "2:999/3", storage=PASS_THROUGH)
    add_echo(c, "TEST", "2:999/2")
    area_base(a, "TEST").post(Message(subject="Across", text=["\x01MSGID: 2:999/1 1", LONG_LINE], flags={"local"}))

    process(a)
    (bundle,) = carry(a, "2:999/2", b / "protected")
    assert zipfile.is_zipfile(bundle)
    again = shutil.copy(bundle, tmp_path)
    process(b)
    assert not carry(b, "2:999/1", tmp_path)
    carry(b, "2:999/3", c / "protected")
    process(c)

    (message,) = area_base(c, "TEST").messages()
    assert (message.subject, message.body) == ("Across", [LONG_LINE])
    assert message.lines_after("SEEN-BY: ") == message.lines_after("\x01PATH: ") == ["999/1 2 3"]
    assert c.names("outbound") == []

    shutil.copy(again, b / "protected")
    process(b)
    assert "1 packet(s): 0 NETmail, 1 ECHOmail, 1 Dupes, 0 Bad" in b.log()
    assert special_base(b, "Dupes").subjects() == ["Across"]
    assert not carry(b, "2:999/3", tmp_path) and b.names("protected") == []


def test_mail_goes_both_ways_with_crashmail(board, tmp_path):
    peer = CrashMail(tmp_path / "peer", THEM, [US], ["TEST"], Storage.MSG, password="SECRET", zipped=True)
    board.nodes.add(Address=THEM, InPacketPassword="SECRET", OutPacketPassword="SECRET")
    written = datetime(2021, 7, 5, 12, 34, 56)  # both ways to the second

    def echo(origin):
        return Message(subject=f"From {origin}", text=[f"\x01MSGID: {origin} 1", LONG_LINE], origin=origin,
                       written=written, flags={"local"})

    def netmail(origin, destination):
        return Message("Pat Point", "Bob Boss", f"For {destination}", [LONG_LINE], origin, destination,
                       {"local", "private"}, written)

    def essentials(m):
        return m.sender, m.receiver, m.subject, m.body[0], m.written, "private" in m.flags

    ours, theirs = netmail(f"{US}.7", THEM), netmail(THEM, f"{US}.7")
    area_base(board, "TEST").post(echo(US))
    special_base(board, "NetMail").post(ours)
    peer.base("TEST").post(echo(THEM))
    peer.base("NETMAIL").post(Message(flags={"sent"}), theirs)  # it never scans 1.msg

    process(board)
    peer.scan()
    (bundle,), (packet,) = peer.outbound.glob("*.??0"), peer.outbound.glob("*.out")
    shutil.move(bundle, board / "protected")
    shutil.move(packet, board / "protected/netmail.pkt")
    carry(board, THEM, peer.inbound)
    peer.toss(secure=True)
    process(board, "toss")

    for received, sent in ((peer.base("TEST"), echo(US)), (area_base(board, "TEST"), echo(THEM))):
        assert essentials(received.messages()[-1]) == essentials(sent)
    there, here = peer.base("NETMAIL").messages()[-1], special_base(board, "NetMail").messages()[-1]
    assert (essentials(there), essentials(here)) == (essentials(ours), essentials(theirs))
    assert (there.origin, there.destination) == ("0:999/1.7", "0:999/2")  # within a zone, *.MSG names none
    assert (here.origin, here.destination) == (theirs.origin, theirs.destination)
    assert b"\n" not in area_base(board, "TEST").path.with_suffix(".jdt").read_bytes()


def test_bad_mail_is_set_aside_and_the_good_mail_beside_it_is_tossed(board, tmp_path):
    def packet(*subjects, directory=tmp_path, tag="TEST"):
        return make_packet(directory, *(echomail(tag, subject, THEM, US) for subject in subjects))

    inbound = board / "inbound"
    board.nodes.add(Address=THEM, NewEchoMail=1)
    waiting = packet("waiting", directory=inbound)
    cut = packet("before the cut", "cut", directory=inbound)
    cut.write_bytes(cut.read_bytes()[:-20])
    board.write("inbound/empty.pkt", "")
    board.write("inbound/garbage.pkt", "x" * 100)
    board.write("inbound/a.tutorial.z01", "not mail")
    packet("no tag", directory=inbound, tag=" ")
    packet("odd tag", directory=inbound, tag="A B\x1b[2J%n")
    packet("path tag", directory=inbound, tag="../../ESCAPE")

    make_bundle(inbound / "1.mo0", **{waiting.name: packet("same name"), "../climb.pkt": packet("climber")})
    make_bundle(inbound / "$(touch owned) `touch owned`;'\".tu1", **{"a.pkt": packet("shell name")})
    make_bundle(inbound / "*.we2", **{"a.pkt": packet("wildcard name")})
    make_bundle(inbound / "2.th3", **{"readme.txt": waiting})
    damaged = make_bundle(inbound / "3.fr4", **{"a.pkt": packet("damaged")})
    damaged.write_bytes(damaged.read_bytes().replace(b"Hello", b"Jello"))
    board.write("inbound/4.sa5", "no archive")

    process(board, "toss", status=1)

    assert sorted(area_base(board, "TEST").subjects()) == ["before the cut", "climber", "same name", "shell name",
                                                           "waiting"]
    assert special_base(board, "Bad").subjects() == ["no tag", "odd tag"]
    assert area_base(board, "../../ESCAPE").path.parent == board / "msgbase"
    kept = [name.partition(".")[0] for name in board.names("inbound")]
    assert kept == ["a", *["bad_arc"] * 4, *["bad_pkt"] * 3]
    assert sum(line.startswith("!") for line in board.log().splitlines()) == 7
    assert "\x1b" not in board.log()
    assert not list(tmp_path.rglob("owned")) and not list(tmp_path.rglob("climb.pkt"))


@pytest.mark.parametrize("storage, victim, damage", [
    (Storage.SQUISH, ".sqd", lambda data: data[:len(data) // 2]),
    (Storage.SQUISH, ".sqi", lambda data: b"x" * len(data)),
    (Storage.HUDSON, "msghdr.bbs", lambda data: b"x" * len(data)),
], ids=["sqd cut", "sqi garbage", "Hudson headers garbage"])
def test_a_damaged_base_takes_no_mail(board, storage, victim, damage):
    add_echo(board, "DAMAGED", THEM, "2:999/3", storage=storage)
    make_packet(board / "inbound", *(echomail("DAMAGED", f"early {n}", THEM, US) for n in range(4)))
    process(board, "toss")
    base = area_base(board, "DAMAGED")
    file = base.path / victim if storage == Storage.HUDSON else base.path.with_name(base.path.name + victim)
    file.write_bytes(damage(file.read_bytes()))
    damaged = file.read_bytes()

    make_packet(board / "inbound", echomail("DAMAGED", "late", THEM, US))
    process(board, "toss", "scan", status=1)
    # Its mail waits in its packet until the base is repaired.
    assert special_base(board, "Bad").subjects() == [] and file.read_bytes() == damaged
    assert [name.partition(".")[0] for name in board.names("inbound")] == ["bad_pkt"]
    assert any(line.startswith("!") and "VAND Unable to open msgbase/damaged" in line for line in board.log().splitlines())
    assert [subject for packet in (board / "outbound").glob("*.xpr") for subject in Packet(packet).subjects()] == []


def test_a_packet_with_a_wrong_password_is_kept_until_the_password_is_mended(board):
    board.configure(SecureMail=1)
    board.nodes.add(Address=THEM, InPacketPassword="NEW")
    make_packet(board / "inbound", echomail("TEST", "Sent with the old one", THEM, US), password="OLD")
    # For cron and systemd, until the operator has seen to it.
    process(board, "toss", status=1)
    assert board.names("inbound") == ["bad_pkt.001"]
    assert "VAND Invalid Packet Password, kept as inbound/bad_pkt.001\n" in board.log()
    assert area_base(board, "TEST").subjects() == [] and "OLD" not in board.log()

    process(board, "toss", status=1)
    assert "VAND inbound/bad_pkt.001 was set aside by an earlier pass\n" in board.log()
    board.nodes.set(THEM, InPacketPassword="OLD")
    # The simplest name that ends in .pkt.
    (board / "inbound/bad_pkt.001").rename(board / "inbound/bad_pkt.001.pkt")
    process(board, "toss")
    assert area_base(board, "TEST").subjects() == ["Sent with the old one"] and board.names("inbound") == []


def test_echomail_that_names_a_protected_link_is_trusted_only_from_the_protected_inbound(board, tmp_path):
    board.nodes.add(Address=THEM, SessionPassword="SESSION")
    board.link("TEST", "2:999/3")
    forged = make_packet(tmp_path, echomail("TEST", "Forged", THEM, US), Message(subject="Note", origin=THEM,
                                                                                   destination="2:999/3"))
    for inbound in ("inbound", "known"):
        shutil.copy(forged, board / inbound)
    process(board, "toss", "scan", status=1)
    assert area_base(board, "TEST").subjects() == []
    assert special_base(board, "Bad").subjects() == ["Forged", "Forged"]
    assert special_base(board, "NetMail").subjects() == ["Note", "Note"]
    assert board.log().count("VAND Not from a protected session\n") == 2
    assert board.names("outbound") == []

    shutil.copy(forged, board / "protected")
    process(board, "toss", "scan")
    assert area_base(board, "TEST").subjects() == ["Forged"]
    assert Packet(board / "outbound/03e70003.xpr").subjects() == ["Forged"]


def test_passes_that_start_together_take_turns(board):
    board.link("TEST", "2:999/3")
    subjects = [f"{packet}.{message}" for packet in range(10) for message in range(20)]
    for start in range(0, len(subjects), 20):
        make_packet(board / "inbound", *(echomail("TEST", subject, THEM, US) for subject in subjects[start:][:20]))
    with contextlib.ExitStack() as stack:
        lines = [stack.enter_context(board.start("vandrel", f"-n{n}", "toss", "scan", "-daemon")) for n in (1, 2, 3)]
        assert [line.wait(PATIENCE) for line in lines] == [0, 0, 0]
    assert area_base(board, "TEST").subjects() == Packet(board / "outbound/03e70003.xpr").subjects() == subjects


def test_a_daemon_needs_no_terminal_and_finds_its_system_directory(board, tmp_path):
    board.configure(SystemPath="../board", KnownInbound="inbound/", ImportCommand="touch ran")
    make_packet(board / "inbound", echomail("TEST", "By cron", THEM, US))
    (elsewhere := tmp_path / "elsewhere").mkdir()
    done = subprocess.run([BIN / "vandrel", "IMPORT", "-daemon", "-n3", "../board/config.dat"], cwd=elsewhere,
                          stdin=subprocess.DEVNULL, capture_output=True, env={**os.environ, "TERM": ""})
    assert (done.returncode, done.stdout, done.stderr) == (0, b"", b"")
    messages = [line[:1] + line[23:] for line in board.log(3).splitlines()]
    assert messages[:3] == ["+Begin, v2.99.39 (Linux)", "+Message-base sharing is enabled", "+Import From inbound/"]
    assert messages[-3:] == ["+1 packet(s): 0 NETmail, 1 ECHOmail, 0 Dupes, 0 Bad", ":End", ""]
    assert messages.count("+Import From inbound/") == 1 and not (board / "ran").exists()


def test_the_console_lists_each_message(board):
    board.configure(ProcessLog=1)
    board.link("TEST", "2:999/3", "2:999/4")
    netmail = Message(origin=THEM, destination="2:999/3")
    make_packet(board / "inbound", *(echomail(tag, "Listed", THEM, US) for tag in ("TEST", "TEST", "OTHER")), netmail)
    with board.terminal("vandrel", "toss", "scan", "pack") as console:
        # OTHER has no area.
        assert console.wait_exit() == 1
    assert [" ".join(line.split()) for line in board.read("process.log").splitlines()[3:-1]] == [
        "1 TEST JAM 1",
        "2 TEST (Duplicate) 1",
        "3 OTHER (Bad area) 1",
        "4 NetMail JAM 1",
        "1 Netmail JAM 2:999/3",
        "1 TEST JAM 2:999/3 4",
    ]
