"""The text windows on a real pty."""

import termios

import pytest

from harness import DRIVERS, wait_until
from harness.terminal import DOWN, END, ENTER, ESC, HOME, LEFT, RIGHT, TAB, Terminal, alt


@pytest.fixture
def start(tmp_path, cleanup):
    def start(**options):
        terminal = cleanup.enter_context(Terminal([DRIVERS / "window_tour"], cwd=tmp_path, **options))
        terminal.wait_for("♥♦♣♠" if "env" not in options else "ready")
        return terminal

    return start


def cells(terminal):
    """All above the row on which the program reports. Of a blank only the background shows."""
    terminal.text()
    rows = [[terminal.screen.buffer[row][column] for column in range(terminal.screen.columns)] for row in range(24)]
    return [[cell.bg.replace("default", "black") if cell.data == " " else cell for cell in row] for row in rows]


@pytest.mark.parametrize("columns, rows", [(80, 25), (132, 43)])
def test_a_menu_a_form_and_a_list_leave_the_screen_as_it_was(start, columns, rows):
    terminal = start(columns=columns, rows=rows)
    terminal.wait_for("└─ ready")
    terminal.wait_for("────────┘")
    assert terminal.screen.display[0].rstrip() == "┌" + "─" * 78 + "┐"
    assert terminal.screen.display[9][8:72] + terminal.screen.display[12][8:72] == bytes(range(128, 256)).decode("cp437")
    before = cells(terminal)

    terminal.send(TAB)
    terminal.wait_for("╘══════════════╛")
    bar, letter = terminal.screen.buffer[2][3], terminal.screen.buffer[3][3]
    assert (bar.data, bar.fg, bar.bg, bar.bold) == ("F", "white", "blue", True)
    assert (letter.data, letter.fg, letter.bg, letter.bold) == ("P", "red", "white", False)

    terminal.send(ENTER, HOME, "The ", "\x1b[F", "\x1b[15~", LEFT, "!", ENTER, "new york", ENTER)
    terminal.wait_for("site The Lighthous!e/New York.")

    terminal.send(TAB, RIGHT, RIGHT, DOWN, ENTER, END)
    terminal.wait_for("│     Entry 06    Entry 07     ↑")
    terminal.wait_for("│     Entry 10                 ↓")
    terminal.send(LEFT, ENTER)
    terminal.wait_for("picked 9.")
    wait_until(lambda: cells(terminal) == before, terminal.text)

    terminal.send(alt("x"))
    assert terminal.wait_exit() == 0


def test_keys(start):
    terminal = start()
    for keys, code in [(ENTER, "000D"), ("\x03", "0003"), (ESC, "001B"), ("\x1b[1;5H", "7700"), ("\x1a", "001A")]:
        terminal.send(keys)
        terminal.wait_for(f"key {code}.")


def test_a_hot_key_works_inside_a_form(start):
    terminal = start()
    terminal.send(TAB, "f", "a", alt("p"), DOWN, ENTER)
    terminal.wait_for("picked 2.")
    terminal.send("b", ENTER, ENTER)
    terminal.wait_for("site ab/Bologna.")


@pytest.mark.parametrize("answer, status", [("7" + ENTER, 7), ("\x03", -1)])
def test_a_command_has_the_terminal_and_gives_it_back(start, answer, status):
    terminal = start()
    terminal.send(TAB, RIGHT, "c")
    terminal.wait_for("Number?")
    assert termios.tcgetattr(terminal.process.child_fd)[3] & termios.ICANON
    terminal.send(answer)
    terminal.wait_for(f"status {status}.")
    terminal.wait_gone("Number?")
    terminal.wait_for("♥♦♣♠")
    terminal.send(ENTER)
    terminal.wait_for("key 000D.")


def test_a_terminal_that_grows_gets_what_did_not_fit(start):
    terminal = start(columns=40, rows=10)
    assert terminal.screen.display[0] == "┌" + "─" * 39
    terminal.resize(80, 25)
    terminal.wait_for("└─ ready")


def test_without_unicode_only_ascii_reaches_the_terminal(start):
    assert start(env={"LC_ALL": "C"}).text().replace("\n", "").isascii()


@pytest.mark.parametrize("keys, sign", [("f", " Site "), ("p", "Entry 00"), (RIGHT + "l" + HOME, "<27><91><72>")])
def test_the_program_winds_up_when_its_terminal_goes_away(start, tmp_path, keys, sign):
    terminal = start()
    terminal.send(TAB, keys)
    terminal.wait_for(sign)
    terminal.hang_up()
    assert terminal.wait_exit() == 0
    assert (tmp_path / "ended").read_text() == "lost"
