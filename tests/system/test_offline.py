"""Offline packets between the sample board and independent programs."""

import zipfile

import pytest
from harness.board import Board
from harness.caller import Caller, add_user
from harness.crashmail import CrashMail
from harness.foreign_jam import BODY, KLUDGE_LINES, write_base
from harness.line import Line
from harness.mail import area_base, carry, process
from harness.msgbase import Message, Packet, Storage
from harness.multimail import MultiMail

ANN = "Ann Smith"
QWK, BLUE_WAVE, POINT = "WBP"


@pytest.fixture
def board(tmp_path):
    board = Board(tmp_path / "Board")
    add_user(board, ANN, MailBox="ann $(touch ran)")
    board.areas.add(Key="CHAT", Display="Small talk")
    board.message_tags(ANN).extend(dict(Area=key, Tagged=1) for key in ("ECHO", "CHAT"))
    area_base(board, "ECHO").post(Message(subject="From afar", text=["Echoed words", "SEEN-BY: 1/2"]))
    area_base(board, "CHAT").post(Message(subject="Not for Ann", receiver="Carol", flags={"private"}),
                                  Message(subject="Just for Ann", receiver=ANN, flags={"private"}, text=["Near words"]))
    return board


@pytest.fixture
def line(board, cleanup):
    return cleanup.enter_context(Line(board))


@pytest.fixture
def caller(line):
    return at_offline_menu(line)


def at_offline_menu(line):
    caller = Caller(line).log_in(ANN)
    caller.choose("O", "Offline")
    return caller


def start_download(caller, kind):
    caller.press(kind)
    caller.confirm("download these messages", "y")
    caller.answer("compression option", "z")
    caller.expect("download option")
    caller.skip_to_now()
    caller.press("Z")


def download(caller, kind, directory):
    directory.mkdir()
    start_download(caller, kind)
    assert caller.wire.run(["rz"], cwd=directory) == 0
    assert "DOWNLOAD COMPLETE" in caller.at_prompt("Offline")
    (packet,) = directory.iterdir()
    return packet


def upload(caller, *archives):
    caller.press("U")
    caller.expect("upload option")
    caller.skip_to_now()
    caller.press("Z")
    assert caller.wire.run(["sz", *archives]) == 0
    return caller.at_prompt("Offline")


def unpacked(packet):
    with zipfile.ZipFile(packet) as archive:
        return b"".join(map(archive.read, archive.namelist())).decode("cp437")


@pytest.mark.parametrize("kind", [QWK, BLUE_WAVE])
def test_multimail_reads_a_packet_and_its_replies_land_in_their_areas(board, caller, kind, tmp_path):
    packet = download(caller, kind, tmp_path / "first")
    assert "Not for Ann" not in unpacked(packet)
    with MultiMail(tmp_path / "reader", packet) as reader:
        for subject, text in (("From afar", "Echoed words"), ("Just for Ann", "Near words")):
            letter = reader.read_next_area()
            assert "(1 of 1)" in letter and subject in letter and text in letter and "SEEN-BY" not in letter
            reader.reply()
        replies = reader.leave()
    assert upload(caller, replies).count("CONFIRMED") == 2

    for key, subject in (("ECHO", "From afar"), ("CHAT", "Just for Ann")):
        reply = area_base(board, key).messages()[-1]
        assert (reply.sender.title(), reply.receiver, reply.body[0]) == (ANN, "Ann Author", "Written offline.")
        assert reply.subject.endswith(subject)
        assert bool(reply.lines_after("\x01MSGID: ")) == (key == "ECHO")

    second = unpacked(download(caller, kind, tmp_path / "second"))
    assert second.count("Written offline.") == 2 and " words" not in second
    assert board.names("home") == board.names("temp") == [] and not (board / "ran").exists()


def test_crashmail_tosses_a_point_packet_and_answers_with_its_own(board, caller, tmp_path):
    point = CrashMail(tmp_path / "point", "2:999/1.1", links=["2:999/1"], areas=["SAMPLE.ECHO", "CHAT"], zipped=True,
                      storage=Storage.MSG)
    point.receive(download(caller, POINT, tmp_path / "down"))
    point.toss()
    assert point.base("SAMPLE.ECHO").subjects()[-1] == "From afar", point.log()
    assert point.base("CHAT").subjects() == ["Just for Ann"]

    point.base("SAMPLE.ECHO").post(Message(sender="Sysop", subject="From my point", flags={"local"}))
    point.scan()
    assert upload(caller, *point.mail()).count("CONFIRMED") == 1
    reply = area_base(board, "ECHO").messages()[-1]
    assert (reply.sender, reply.subject, reply.lines_after("SEEN-BY:")) == (ANN, "From my point", [])

    board.link("SAMPLE.ECHO", "2:999/2")
    process(board)
    uplink = CrashMail(tmp_path / "uplink", "2:999/2", links=["2:999/1"], areas=["SAMPLE.ECHO"])
    carry(board, "2:999/2", uplink.inbound)
    uplink.toss()
    assert "From my point" in uplink.base("SAMPLE.ECHO").subjects()


def test_a_point_packet_keeps_the_kludges_of_a_base_that_another_program_wrote(board, caller, tmp_path):
    write_base(board / board.areas["ECHO"].Path, ["Foreign"])
    bundle = download(caller, POINT, tmp_path / "down")
    zipfile.ZipFile(bundle).extractall(tmp_path / "packets")
    (message,) = [message for packet in (tmp_path / "packets").iterdir() for message in Packet(packet).messages()
                  if message.subject == "Foreign"]
    assert [line for line in message.text if line.startswith("\x01") and "PATH" not in line] == KLUDGE_LINES
    assert message.body == BODY


def test_hostile_archives_touch_nothing_outside_their_directory(board, caller, tmp_path):
    def upl_record(text_file):
        return bytes(164) + text_file.ljust(13, b"\0") + b"CHAT".ljust(143, b"\0")

    secret = board.write("s", "TOP SECRET")
    link = zipfile.ZipInfo("link.txt")
    link.external_attr = 0o120777 << 16
    path = tmp_path / "`touch ran`;touch ran;.mo0"
    with zipfile.ZipFile(path, "w") as archive:
        archive.writestr("offline.upl", bytes(256) + b"".join(map(upl_record, [b"../../../s", b"link.txt", b"$(>ran).t"])))
        archive.writestr(link, str(secret))
        archive.writestr("$(>ran).t", "Harmless")
        archive.writestr("../../../escaped.txt", "Out")

    shown = upload(caller, path)
    assert shown.count("not stored") == 2 and shown.count("CONFIRMED") == 1
    assert area_base(board, "CHAT").messages()[-1].text == ["Harmless"]
    assert secret.read_text() == "TOP SECRET"
    assert not [*tmp_path.rglob("ran"), *tmp_path.rglob("escaped.txt")]


def test_a_packet_that_does_not_arrive_is_offered_again(board, line, caller, tmp_path):
    before = board.message_tags(ANN).all()
    # The receiver skips a name that it has.
    (tmp_path / "old").mkdir()
    for name in ("offline.QWK", "offline.qwk"):
        (tmp_path / "old" / name).write_text("Yesterday's")
    start_download(caller, QWK)
    caller.wire.run(["rz"], cwd=tmp_path / "old")
    assert "NO FILES DOWNLOADED" in caller.confirm("download the file again", "n")
    caller.at_prompt("Offline")

    start_download(caller, QWK)
    caller.wire.expect("**\x18B00")
    line.hang_up()
    board.wait_for_log("Carrier lost")

    caller = at_offline_menu(line)
    assert board.message_tags(ANN).all()[:2] == before and board.names("home") == []
    caller.press(QWK)
    caller.expect("Total messages found: 2")
