"""The operator in vread, on a board that also serves callers and exchanges echomail."""

import resource
import shutil
import signal
from zipfile import ZipFile

import pytest
from harness import BIN, mail
from harness.caller import Caller, add_user
from harness.line import Line
from harness.msgbase import Message, Packet
from harness.terminal import DOWN, END, ENTER, ESC, HOME, LEFT, RIGHT, UP, Terminal, alt

LINK = "2:999/2"
F1, CTRL_HOME, CTRL_END = "\x1bOP", "\x1b[1;5H", "\x1b[1;5F"


@pytest.fixture(autouse=True)
def talk(board):
    """The last area of the list, with three messages from a link."""
    add_user(board, "Sysop")
    mail.add_echo(board, "TALK", LINK)
    return mail.area_base(board, "TALK").post(*(
        Message(sender="John Doe", subject=subject, flags={"sent"},
                text=[f"\x01MSGID: {LINK} 0000000{number}", f"{subject} are ripe.", "SEEN-BY: 999/1 2"])
        for number, subject in enumerate(["Apples", "Pears", "Plums"])))


def go_through(reader, *steps):
    for keys, shown in steps:
        reader.send(keys)
        reader.wait_for(shown)


def counts(total, new):
    return f" TALK            {total:5}  {new:5}  TALK"


def enter_talk(reader, new=3):
    reader.wait_for(counts(3, new))
    reader.send(END, ENTER)
    reader.wait_gone("Area List")


def leave(reader):
    go_through(reader, ("x", "Are you really sure ?"))
    reader.send(ENTER)
    assert reader.wait_exit() == 0


def test_reading_from_another_directory_moves_the_pointer_that_the_board_uses(board, tmp_path):
    board.configure(SystemPath=f"../{board.path.name}/")
    elsewhere = tmp_path / "Elsewhere"
    elsewhere.mkdir()
    with Terminal([BIN / "vread"], cwd=elsewhere, env={"VAND_CONFIG": str(board / "config.dat")}) as reader:
        enter_talk(reader)
        assert "MSGID" not in reader.text()
        go_through(reader, ("", "1 of 3 (2 left)"), ("wv", f"MSGID: {LINK}"), (CTRL_END, "Plums are ripe."),
                   (CTRL_HOME, "Apples are ripe."), (F1, "Press any key"), (" l", "Message List"),
                   (END + ENTER, "Plums are ripe."), (LEFT + "w", "Pears are ripe."), ("a", counts(3, 1)))
        reader.send(ESC)
        reader.wait_gone("Area List")
        leave(reader)
    [export] = elsewhere.iterdir()
    assert export.name == "reader.out"
    assert [line for line in export.read_text("cp437").splitlines() if "ripe" in line or "MSGID" in line] == [
        "Apples are ripe.", f"@MSGID: {LINK} 00000001", "Pears are ripe."]

    with Line(board) as line:
        caller = Caller(line).log_in("Sysop").enter_area("TALK")
        assert "Plums are ripe." in caller.read_next()
        caller.log_off()
    with board.terminal("vread") as reader:
        enter_talk(reader, new=0)
        reader.wait_for("3 of 3 (0 left)")


def test_what_the_operator_writes_and_answers_is_exported(board, tmp_path):
    with board.terminal("vread") as reader:
        enter_talk(reader)
        go_through(reader, ("q", "New Message"), ("o", " JD> Apples are ripe."),
                   (DOWN + "So they are." + alt("s"), "Save Message"), (ENTER, "1 of 4 (3 left)"))
        # Backing out of the list leaves the area, and so the origin line, as it was.
        go_through(reader, ("a", counts(4, 3)))
        reader.send(HOME, ESC)
        reader.wait_gone("Area List")
        go_through(reader, ("e", "New Message"), (UP + ENTER + "  Figs" + ENTER + "o", "Hello, All!"),
                   (alt("s") + ENTER, "1 of 5 (4 left)"))
        leave(reader)

    mail.process(board, "scan", "pack")
    [bundle] = mail.carry(board, LINK, tmp_path)
    with ZipFile(bundle) as archive:
        reply, new = Packet(archive.extract(archive.namelist()[0], tmp_path)).messages()
    assert (reply.sender, reply.receiver, reply.subject) == ("Sysop", "John Doe", "Apples")
    assert reply.body[:3] == ["Hello, John!", "So they are.", " JD> Apples are ripe."]
    assert (new.receiver, new.subject) == ("All", "Figs")
    assert new.lines_after(" * Origin: ") == [f"{board.config().SystemName} (2:999/1)"]


def test_a_full_disk_returns_the_text_to_the_editor(board, talk):
    with board.terminal("vread") as reader:
        enter_talk(reader)
        go_through(reader, ("e", "New Message"), ("oKeep me. ", "Keep me. Hello"))
        limits = resource.getrlimit(resource.RLIMIT_FSIZE)
        resource.prlimit(reader.process.pid, resource.RLIMIT_FSIZE, (0, limits[1]))
        go_through(reader, (alt("s") + ENTER, "could not be saved"))
        resource.prlimit(reader.process.pid, resource.RLIMIT_FSIZE, limits)
        go_through(reader, (ENTER + "Please. " + alt("s") + ENTER, "1 of 4"))
    assert talk.messages()[-1].body[0] == "Keep me. Please. Hello, All!"


def test_a_reply_to_a_message_that_was_packed_away_is_refused(board, talk):
    plums = talk.messages()[-1]
    with board.terminal("vread") as reader:
        enter_talk(reader)
        go_through(reader, (CTRL_END, "Plums are ripe."))
        talk.delete(plums.number)
        talk.pack()
        go_through(reader, ("r", "That message isn't available."))
        reader.send(ENTER)
        reader.wait_gone("isn't available")
        assert "New Message" not in reader.text()
        leave(reader)
    assert talk.subjects() == ["Apples", "Pears"]


@pytest.mark.parametrize("end", [Terminal.hang_up, lambda reader: reader.process.kill(signal.SIGTERM)],
                         ids=["hang-up", "SIGTERM"])
def test_an_end_in_the_editor_keeps_the_pointer(board, talk, end):
    with board.terminal("vread") as reader:
        enter_talk(reader)
        go_through(reader, (RIGHT + "r", "New Message"), ("o", "Hello, John!"))
        end(reader)
        assert reader.wait_exit() == 0
    assert board.message_tags("Sysop")["TALK"].LastRead == talk.messages()[1].number


def files_under(directory):
    return sorted(path.name for path in directory.iterdir())


def test_a_reader_makes_no_file_and_names_the_one_it_could_not_open(board, tmp_path):
    for users in board.path.glob("users.*"):
        users.unlink()
    kept = files_under(board.path)  # the message bases, in msgbase/, are made when first opened
    with board.terminal("vread") as reader:
        enter_talk(reader)
        leave(reader)
    assert files_under(board.path) == kept

    nowhere = tmp_path / "Nowhere"
    nowhere.mkdir()
    with Terminal([BIN / "vread"], cwd=nowhere) as reader:
        assert reader.wait_exit() == 1
        assert f"{nowhere}/msg.dat" in reader.text().replace("\n", "")
    assert files_under(nowhere) == []

    gone = tmp_path / "Gone"
    gone.mkdir()
    board.configure(SystemPath="../Gone/")
    shutil.rmtree(gone)
    with board.terminal("vread") as reader:
        assert reader.wait_exit() == 1
        assert f"{board.path}/../Gone/msg.dat" in reader.text().replace("\n", "")
    assert not gone.exists()
