"""Callers in the message areas of a board that exchanges echomail."""

import threading

import pytest
from harness import mail
from harness.caller import HOSTILE_TEXTS, Caller, add_user, keep_midnight_away
from harness.crashmail import CrashMail, crashwrite
from harness.line import Line
from harness.msgbase import Message, Storage

BOARD, AKA, PEER = "2:999/1", "2:999/7", "2:999/2"
READ_PROMPT = "e(X)it: "


@pytest.fixture(autouse=True)
def undisturbed(board):
    keep_midnight_away(board)


def enter_area(line, name, area):
    return Caller(line).log_in(name).enter_area(area)


def search(caller, text, action="R"):
    caller.press("S")
    caller.confirm("current Conference:", "A")
    caller.confirm("RETURN for read", action)
    caller.answer("text to search", text)


def finish_message(caller):
    """Answers the question behind a short message, and returns the message."""
    return caller.confirm("More [", "y") + caller.expect(READ_PROMPT)


def type_in_line_editor(caller):
    caller.answer("Type your message", "Try apples.")
    caller.wire.type("/SAVE")


def type_on_full_screen(caller):
    caller.confirm("Control-N", "Try apples.\x1a")


EDITORS = {
    "line": (dict(), dict(), type_in_line_editor),
    "full screen": (dict(FullScreenEditor=1), dict(), type_on_full_screen),
    "external": (dict(FullScreenEditor=1), dict(ExternalEditor=1, EditorCommand="echo Try apples. >msgtmp"),
                 lambda caller: None),
}


@pytest.mark.parametrize("editor", EDITORS)
def test_a_tossed_message_is_found_and_its_reply_reaches_the_peer(board, tmp_path, editor):
    user, config, write = EDITORS[editor]
    add_user(board, "Ann Smith", **user)
    board.configure(**config)
    board.set_addresses(BOARD, AKA)
    mail.add_echo(board, "FOOD", PEER)
    board.areas.set("FOOD", Origin="The kitchen", Address=AKA)
    crashwrite(board / "protected", PEER, AKA, ["What goes into a strudel?"], area="FOOD", fromname="Bob Baker",
               subject="Filling")
    mail.process(board, "toss")

    with Line(board) as line:
        caller = enter_area(line, "Ann Smith", "LOCAL")
        search(caller, "STRUDEL")
        assert "What goes into a strudel?" in finish_message(caller)
        caller.press("R")
        write(caller)
        caller.expect("MESSAGE #2 WRITTEN TO DISK")
        caller.confirm(READ_PROMPT, "X")
        caller.at_prompt("Messages LOCAL")

    mail.process(board)
    peer = CrashMail(tmp_path / "peer", PEER, links=[AKA, BOARD], areas=["FOOD"])
    mail.carry(board, PEER, peer.inbound)
    peer.toss(secure=True)

    (reply,) = peer.base("FOOD").messages()
    assert (reply.sender, reply.receiver, reply.subject) == ("Ann Smith", "Bob Baker", "Filling")
    assert reply.body[0] == "Try apples."
    assert reply.body[-2].startswith("--- Vandrel") and reply.body[-1] == f" * Origin: The kitchen ({AKA})"
    assert len(reply.lines_after("\x01MSGID: 2:999/")) == len(reply.lines_after("\x01PID: Vandrel")) == 1


# Keys of a VT terminal (Home, End, Delete, Insert, PgUp, PgDn) and a late answer to the cursor query, and the lines
# that they leave. The full-screen editor ends its text with an empty line.
VT_TYPING = {
    "line": (dict(), "Type your message",
             "Try\x1b[2~ apples\x1b[3~\x1b[1~\x1bOH\x1b[5~.\x1b[6;1R\x1b[6~\x1b[4~\x1b[7~\x1b[8~\x1bOF\r/SAVE\r",
             ["Try apples."]),
    "full screen": (dict(FullScreenEditor=1), "Control-N",
                    "pples\x1b[1~A\x1b[4~!\x1bOHTry \x1b[8~?\x1b[7~\x1b[3~t\x1bOF.\x1b[2~\x1b[5~\x1b[6~\x1b[6;1R\x1a",
                    ["try Apples!?.", ""]),
}


@pytest.mark.parametrize("editor", VT_TYPING)
def test_the_keys_of_a_vt_terminal_edit_and_leave_no_byte_in_the_message(board, editor):
    user, invitation, keys, lines = VT_TYPING[editor]
    add_user(board, "Ann Smith", **user)
    with Line(board) as line:
        caller = enter_area(line, "Ann Smith", "LOCAL")
        caller.press("W")
        caller.answer("To:", "\x1b[2~All\x1b[D")
        caller.answer("Subject:", "Fruit\x1bOF")
        caller.confirm(invitation, keys)
        caller.expect("WRITTEN TO DISK")
        caller.at_prompt("Messages LOCAL")

    message = mail.area_base(board, "LOCAL").messages()[-1]
    assert (message.receiver, message.subject, message.body) == ("All", "Fruit", lines)


def test_a_third_user_gets_at_no_private_message(board):
    add_user(board, "Carol Jones", RealName="Caz")
    secret = Message("Bob Baker", "Caz", "Hush", ["Hush again"], flags={"private"})
    mail.area_base(board, "LOCAL").post(Message(subject="Open", text=["For all"]), secret)

    with Line(board) as line:
        caller = Caller(line)
        caller.answer("your name", "Eve Prying")
        caller.confirm("[y,N]?", "y")
        for question, answer in ("city", "Leeds\r"), ("Choose a", "secret\r"), ("once more", "secret\r"), \
                                ("ANSI", "y"), ("editor", "n"), ("an alias", "caz\r"), ("an alias", "carol jones\r"), \
                                ("an alias", "\r"), ("hot keys", "y"), ("Press [Enter]", "\r"):
            caller.confirm(question, answer)
        caller.pass_welcome()
        caller.choose("M", "Messages")

        for keys in "2\r", "T", "L1\r\ryX", "VF\r", "K2\r", "SALagain\r", "MAL":
            caller.choose(keys, "Messages")
        caller.choose("E/OK\rQ?\r1\r9\rLAy", "Messages")
        assert "> For all" in caller.text()
        assert "Hush" not in caller.text()

        caller = enter_area(line, "Carol Jones", "LOCAL")
        caller.answer("", "2")
        caller.expect("Hush again")


def test_codes_in_tossed_mail_run_nothing_and_its_colours_show(board):
    add_user(board, "Ann Smith", FullScreenReader=1)
    board.write("secret", "TOP SECRET")
    board.link("SAMPLE.ECHO", PEER)
    messages = [mail.echomail("SAMPLE.ECHO", str(index), PEER, BOARD, [text, "\x1b[1;31mAlarm"])
                for index, text in enumerate(HOSTILE_TEXTS)]
    for message, text in zip(messages, HOSTILE_TEXTS):
        message.sender = message.receiver = message.subject = text
    mail.make_packet(board / "protected", *messages)
    mail.process(board, "toss")

    with Line(board) as line:
        caller = enter_area(line, "Ann Smith", "ECHO")
        caller.press("RF")
        for _ in messages:
            finish_message(caller)
            caller.press("N")
        caller.choose("X", "Messages")
        for keys in "L1\r\r", "VF=\r", "SALalarm\r\r", "E/OK\rQ?\r1\r9\rLAy":
            caller.choose(keys, "Messages")
        assert caller.wire.received.count(b"\x1b[1;31mAlarm") >= len(messages)
        assert "TOP SECRET" not in caller.text()
    assert not {"ran", "victim"} & set(board.names("."))


@pytest.mark.parametrize("storage", [Storage.JAM, Storage.SQUISH, Storage.MSG], ids=lambda storage: storage.name)
def test_two_lines_post_while_the_tosser_runs(board, cleanup, storage):
    names, posts = ["Ann Smith", "Bob Baker"], 2
    mail.add_echo(board, "BUSY", PEER, storage=storage)
    callers = []
    for number, name in enumerate(names, 1):
        add_user(board, name)
        callers.append(enter_area(cleanup.enter_context(Line(board, number=number)), name, "BUSY"))

    tossed, done = [], threading.Event()

    def keep_tossing():
        while not done.is_set():
            subjects = [f"tossed {len(tossed) + index}" for index in range(100)]
            mail.make_packet(board / "protected", *(mail.echomail("BUSY", one, PEER, BOARD) for one in subjects))
            tossed.extend(subjects)
            mail.process(board, "toss")

    tosser = threading.Thread(target=keep_tossing)
    tosser.start()
    try:
        for post in range(posts):
            for caller, name in zip(callers, names):
                caller.press(f"WAll\r{name} {post}\rHello\r/SAVE\r")
            for caller in callers:
                caller.expect("WRITTEN TO DISK")
                caller.at_prompt("Messages")
    finally:
        done.set()
        tosser.join()

    assert tossed
    stored = [subject for subject in mail.area_base(board, "BUSY").subjects() if subject.startswith(("tossed", *names))]
    assert sorted(stored) == sorted(tossed + [f"{name} {post}" for name in names for post in range(posts)])


def test_a_message_of_the_local_area_is_said_to_stay_here_and_comes_from_here(board):
    add_user(board, "Ann Smith")
    with Line(board) as line:
        caller = enter_area(line, "Ann Smith", "LOCAL")
        for area, notice in [("LOCAL", "LOCAL conference which is read"), ("ECHO", "ECHOMAIL conference")]:
            caller.press("W")
            assert notice in caller.answer("To:", "All").replace("\n", " ")
            caller.answer("Subject:", f"Hello {area}")
            caller.confirm("Type your message", "Hi\r/SAVE\r")
            caller.expect("WRITTEN TO DISK")
            caller.at_prompt(f"Messages {area}")
            if area == "LOCAL":
                caller.press("A")
                caller.answer("? for a list", "ECHO")
        caller.log_off()
    (local,) = mail.area_base(board, "LOCAL").messages()
    (echo,) = mail.area_base(board, "ECHO").messages()
    assert (local.origin, local.destination, local.text) == (BOARD, BOARD, ["Hi"])
    assert echo.origin == BOARD and echo.text[-1] == f" * Origin: Vandrel Sample Board ({BOARD})"
