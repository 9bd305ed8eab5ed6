"""A caller on the sample board, at the console and on the line."""

import re
import time

import pytest
from harness.board import PROBE_FOR_ANSI, Board
from harness.caller import HOSTILE_TEXTS, PASSWORD, Caller, add_user, keep_midnight_away
from harness.line import Line

GOSUB_MENU, DISPLAY_FILE, DOOR = 3, 6, 10


@pytest.fixture
def board(tmp_path):
    return Board(tmp_path / "Board")


def test_a_new_user_at_the_console_registers_changes_a_setting_and_returns(board, cleanup):
    keep_midnight_away(board)
    console = cleanup.enter_context(Line(board, console=True)).console

    def go_through(*steps):
        for shown, keys in steps:
            console.wait_for(shown)
            console.send(keys)

    console.wait_for("MODEM")
    console.send("\x1bk")
    go_through(("your name", "ann smith\r"), ("register", "y"), ("city", "Leeds\r"), ("Choose a", "secret\r"),
               ("once more", "secret\r"), ("ANSI codes", "y"), ("editor", "y"), ("an alias", "\r"), ("hot keys", "y"),
               ("account is ready", "\r"), ("Good to see you, Ann.", "\r"), ("MAIN MENU", "s"), ("Settings ·", "c"),
               ("Which city", "York\r"), ("Ann Smith of York", "g"), ("disconnect", "y"), ("MODEM", "\x1bk"),
               ("your name", "ann smith\r"), ("Ann Smith from York", "\r"), ("Password:", "secret\r"))
    console.wait_for("your call number 2")


def test_a_new_user_on_the_line_is_probed_registers_and_returns_by_iemsi(board):
    board.configure(AnsiAtLogon=PROBE_FOR_ANSI)
    with Line(board) as line:
        caller = Caller(line)
        caller.expect("**EMSI_IRQ")
        caller.confirm("Esc twice", "\x1b\x1b")
        caller.register("Ann Smith")
        caller.choose("S", "Settings")
        caller.choose("J", "Settings")
        caller.choose("U", "Settings")
        caller.log_off()

        caller = Caller(line, iemsi=dict(name="Ann Smith")).pass_welcome()
        assert "your call number 2" in caller.text()
        caller.log_off()
    assert board.users["Ann Smith"].InUserList == 0
    assert PASSWORD not in board.log()


def test_every_sample_menu_and_screen_fits_the_screen(board):
    add_user(board, "Ann Smith", Level=100)
    with Line(board) as line:
        caller = Caller(line).log_in("Ann Smith")
        for item in board.menu("main").all():
            if item.Command in (GOSUB_MENU, DISPLAY_FILE):
                shown = caller.choose(item.Key).split("\n")
                assert "█▓▒░" in shown[1] and len(shown) <= 25 and max(map(len, shown)) < 80, item.Argument
                caller.choose("Q" if item.Command == GOSUB_MENU else "?", "Main")
    assert "Can't" not in board.log()


def test_a_late_cursor_report_and_the_keys_of_a_vt_terminal_leave_no_trace_in_a_login(board):
    add_user(board, "Ann Smith")
    with Line(board) as line:
        caller = Caller(line)
        caller.answer("your name", "\x1b[6;1Rann\x1b[D \x1bOHsmith\x1b[3~")
        assert "Ann Smith from Testville" in caller.answer("[Y,n]?")
        caller.answer("Password:", f"\x1b[2~{PASSWORD}\x1b[5~")
        caller.pass_welcome()
        caller.log_off()
    assert board.users.keys() == ["Ann Smith"] and board.users["Ann Smith"].Calls == 1


def test_three_wrong_passwords_and_a_hang_up_each_free_the_line(board):
    add_user(board, "Ann Smith")
    with Line(board) as line:
        caller = Caller(line)
        for _ in range(3):
            caller.give_password("Ann Smith", "guess")
        assert "MAIN MENU" not in caller.wire.wait_dropped()

        caller = Caller(line)
        caller.answer("your name", "Bob Jones")
        caller.confirm("register", "y")
        caller.expect("city")
        assert "Bob Jones" not in Caller(line).log_in("Ann Smith").choose("W", "Main")
    assert board.users.keys() == ["Ann Smith"] and "Carrier lost" in board.log()


def test_a_used_up_day_ends_the_call_and_frees_the_line(board):
    board.limits.add(Key="DAILY", CallTime=60, DayTime=30)
    add_user(board, "Ann Smith", LimitClass="DAILY", TodayMinutes=30, LastCall=int(time.time()))
    add_user(board, "Bob Jones")
    with Line(board) as line:
        caller = Caller(line)
        caller.give_password("Ann Smith")
        caller.expect("used up your time")
        assert "MAIN MENU" not in caller.wire.wait_dropped()
        Caller(line).log_in("Bob Jones").log_off()
    assert board.users["Ann Smith"].TodayMinutes == 30 and "Daily time limit reached (DAILY)" in board.log()


def test_a_door_gets_its_drop_file_and_a_hostile_city_as_text(board):
    city = "$(>ran);'" + HOSTILE_TEXTS[1]
    board.write("door.sh", 'printf "%s\\n" "$1" "$2" >arguments; cp door.sys seen; echo In the door >"$(head -1 seen)"')
    board.menu("main").add(Key="D", Command=DOOR, Argument="sh door.sh %c \"%Z\" *DD")
    with Line(board) as line:
        caller = Caller(line).register("Ann Smith", city=city)
        assert "In the door" in caller.choose("D", "Main")
        assert city in caller.choose("Y", "Main")
    assert board.read("arguments") == f"{city}\nANN SMITH\n"
    assert board.read("seen").split("\n")[9:11] == ["Ann Smith", city]
    assert not (board / "ran").exists()



def test_hostile_texts_by_iemsi_run_nothing_and_show_literally(board):
    board.configure(AnsiAtLogon=PROBE_FOR_ANSI)
    board.write("secret", "The secret is out")
    with Line(board) as line:
        for number, text in enumerate(HOSTILE_TEXTS):
            literal = "".join(c for c in text if c >= " ").strip()
            name, alias = f"Ann{number} {text}", f"Al{number} {text}"
            caller = Caller(line, iemsi=dict(name=name, alias=alias, city=text))
            caller.answer("city", text)
            caller.answer("an alias", alias)
            caller.pass_welcome()
            record = caller.choose("Y", "Main")
            assert f"Ann{number} {literal}\n" in record and f"Al{number} {literal}\n" in record, record
            online = caller.choose("W", "Main")
            columns = rf"(?m)^{re.escape(f'Ann{number} {literal}'[:24])} +1 .* {re.escape(literal[:20])}"
            assert re.search(columns, online), online
            caller.log_off()
        assert "secret is out" not in caller.text()
    assert not any((board / name).exists() for name in ("ran", "victim", "owned"))


def sauce_record(title):
    """What drawing programs put behind the ^Z of a picture: a comment block, then the record itself."""
    fields = title.ljust(35) + "Ann Artist".ljust(20) + "The Group".ljust(20) + "20261229"
    record = b"SAUCE00" + fields.encode() + (300).to_bytes(4, "little") + bytes([1, 1, 80, 0, 25, 0, 0, 0, 0, 0, 1, 0])
    return b"\x1a" + b"COMNT" + b"Drawn for this board".ljust(64) + record + b"IBM VGA".ljust(22, b"\0")


def test_art_with_its_sauce_record_and_art_saved_on_unix_reach_the_caller_as_drawn(board):
    add_user(board, "Ann Smith")
    for name, art in [("logo", b"\x1b[1;33m\xdb\xdb\xdb LOGO\r\n\x1b[0m" + sauce_record("Logo")),
                      ("welcome", b"\x1b[36mWelcome in\nthree lines\nfrom Unix\n" + sauce_record("Welcome"))]:
        board.write(f"misc/{name}.ans", art)
    with Line(board) as line:
        caller = Caller(line)
        shown = caller.expect("your name")
        assert "LOGO" in shown and "Press" not in shown and "Drawn" not in shown and "SAUCE" not in shown
        caller.wire.type("Ann Smith")
        caller.answer("[Y,n]?")
        caller.answer("Password:", PASSWORD)
        caller.expect("from Unix")
        caller.at_prompt("Main")
        caller.log_off()
    received = caller.wire.received
    assert b"Welcome in\r\nthree lines\r\nfrom Unix\r\n" in received and b"COMNT" not in received


def test_a_terminals_answers_to_queries_are_taken_for_no_keys(board):
    add_user(board, "Ann Smith")
    with Line(board) as line:
        caller = Caller(line).log_in("Ann Smith")
        # DECRQSS and XTVERSION answers, at the main menu
        caller.press("\x1bP1$r0m\x1b\\\x1bP>|xterm(390)\x1b\\")
        caller.choose("Y", "Main")
        caller.enter_area("LOCAL")
        # The background and foreground colours, at the prompt of a message area
        caller.press("\x1b]11;rgb:1e1e/1e1e/1e1e\x1b\\\x1b]10;rgb:ffff/ffff/ffff\x07")
        caller.choose("?", "Messages LOCAL")
        caller.log_off()
