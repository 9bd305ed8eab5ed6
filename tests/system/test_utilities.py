"""The maintenance programs beside the main one. Their own rules are tested in unit/utils."""

import subprocess
import time
from zipfile import ZipFile

import pytest
from harness import BIN
from harness.caller import Caller, add_user
from harness.line import Line
from harness.mail import add_echo, area_base, carry, process
from harness.msgbase import Message, Packet, Storage

LINK = "2:999/2"


def exported(board, directory):
    process(board, "scan", "pack")
    [bundle] = carry(board, LINK, directory)
    with ZipFile(bundle) as archive:
        packets = [Packet(archive.extract(name, directory)) for name in archive.namelist()]
    return [subject for packet in packets for subject in packet.subjects()]


@pytest.mark.parametrize("storage", Storage, ids=lambda storage: storage.name)
def test_the_export_after_maintenance_sends_exactly_the_new_messages(board, tmp_path, storage):
    add_echo(board, "TALK", LINK, storage=storage)
    board.areas.set("TALK", MaxMessages=3)
    base = area_base(board, "TALK")

    def post(*subjects):
        base.post(*(Message(subject=subject, flags={"local"}) for subject in subjects))

    old = ["Deleted", "Surplus", "Topic", "Re: Topic"]
    post(*old)
    assert exported(board, tmp_path) == old
    base.delete(next(message.number for message in base.messages() if message.subject == "Deleted"))
    post("Before")

    assert " * Done" in board.run("vmbase", "-PK", "-L")
    post("After")
    assert exported(board, tmp_path) == ["Before", "After"]


@pytest.mark.parametrize("storage", [Storage.JAM, Storage.SQUISH, Storage.MSG], ids=lambda storage: storage.name)
def test_a_purge_keeps_the_echomail_that_the_scan_has_not_sent(board, tmp_path, storage):
    add_echo(board, "TALK", LINK, storage=storage)
    add_echo(board, "ALONE", storage=storage)
    board.areas.set("TALK", MaxMessages=2)
    board.areas.set("ALONE", MaxMessages=2)
    talk, alone = area_base(board, "TALK"), area_base(board, "ALONE")

    def post(base, *subjects):
        base.post(*(Message(subject=subject, flags={"local"}) for subject in subjects))

    post(talk, "sent 1", "sent 2", "sent 3")
    assert exported(board, tmp_path) == ["sent 1", "sent 2", "sent 3"]
    waiting = [f"waiting {n}" for n in range(4)]
    post(talk, *waiting)
    post(alone, "one", "two", "three")

    said = board.run("vmbase", "-K")
    assert talk.subjects() == waiting and alone.subjects() == ["two", "three"]
    assert "Kept:     4, which the scan has yet to send" in said
    assert exported(board, tmp_path) == waiting
    board.run("vmbase", "-K")
    assert talk.subjects() == waiting[2:]


def test_a_purge_finds_the_export_mark_where_another_program_renumbered_the_base(board, tmp_path):
    add_echo(board, "TALK", LINK, storage=Storage.MSG)
    board.areas.set("TALK", MaxMessages=2)
    base = area_base(board, "TALK")
    sent = [f"sent {n}" for n in range(7)]
    base.post(*(Message(subject=subject, flags={"local"}) for subject in sent))
    assert exported(board, tmp_path) == sent
    # As another program packs: the two lowest go, and the others move down by two.
    numbers = sorted(int(file.stem) for file in base.path.glob("*.msg") if file.stem != "1")
    for number in numbers[:2]:
        (base.path / f"{number}.msg").unlink()
    for number in numbers[2:]:
        (base.path / f"{number}.msg").rename(base.path / f"{number - 2}.msg")
    waiting = [f"waiting {n}" for n in range(4)]
    base.post(*(Message(subject=subject, flags={"local"}) for subject in waiting))

    board.run("vmbase", "-K")
    assert base.subjects() == waiting
    assert exported(board, tmp_path) == waiting


def test_a_user_who_survives_a_purge_and_a_pack_logs_in_where_he_left_off(board):
    add_user(board, "Gone Away", LastCall=1)
    add_user(board, "Bob Stays", LastCall=int(time.time()))
    base = area_base(board, "ECHO").post(*(Message(text=[text]) for text in ("Read before.", "Still unread.")))
    board.message_tags("Bob Stays").add(Area="ECHO", Tagged=1, LastRead=base.messages()[0].number)

    assert " * Done" in board.run("vuser", "-D30", "-M100", "-P")
    assert board.users.keys() == ["Bob Stays"]
    with Line(board) as line:
        caller = Caller(line).log_in("Bob Stays").enter_area("ECHO")
        assert "Still unread." in caller.read_next()
        caller.log_off()
    assert board.message_tags("Bob Stays")["ECHO"].Tagged == 1


@pytest.mark.parametrize("program", ["vmbase", "vfile", "vuser"])
def test_a_utility_explains_itself_and_needs_no_terminal_library(board, program):
    banner = f"{program.upper()}; Vandrel v2.99.39 - "
    assert banner in board.run(program).partition(" * Command-line parameters:")[0]
    assert "curses" not in subprocess.check_output(["ldd", BIN / program], text=True)


def test_a_hudson_pack_that_cannot_move_the_marks_says_so_and_the_next_one_moves_them(board):
    add_echo(board, "TALK", LINK, storage=Storage.HUDSON)
    base = area_base(board, "TALK")
    base.post(*(Message(subject=f"m{n}") for n in range(1, 7)))
    base.delete(1, 2)
    board.areas.set("TALK", LastSent=6, HighWaterMark=6)
    environment = {"ASAN_OPTIONS": "detect_leaks=0"}
    # The first write into msg.dat is the one that stores the moved marks, once the packed files are in place.
    output = board.run("/usr/bin/strace", "-o", "/dev/null", "-P", board / "msg.dat", "-e", "trace=pwrite64", "-e",
                       "inject=pwrite64:error=EIO:when=1", BIN / "vmbase", "-ATALK", "-P", status=1, env=environment)
    assert "Cannot pack the area TALK" in output, output
    assert [message.number for message in base.messages()] == [1, 2, 3, 4]

    assert " * Done" in board.run("vmbase", "-I")
    assert (board.areas["TALK"].LastSent, board.areas["TALK"].HighWaterMark) == (4, 4)
    assert board.names(board.areas["TALK"].Path) == ["msghdr.bbs", "msgidx.bbs", "msginfo.bbs", "msgtoidx.bbs",
                                                     "msgtxt.bbs"]
