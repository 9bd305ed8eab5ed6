"""Echomail written here, by a caller or in vread, goes out with the next scan, whatever the pass before it tossed."""

from harness import mail
from harness.caller import Caller, add_user, keep_midnight_away
from harness.line import Line
from harness.terminal import END, ENTER, UP, alt

BOARD, LINK = "2:999/1", "2:999/2"


def post_as_caller(board, area, subject):
    with Line(board) as line:
        caller = Caller(line).log_in("Ann Smith").enter_area(area)
        caller.press(f"WAll\r{subject}\rHello\r/SAVE\r")
        caller.expect("WRITTEN TO DISK")
        caller.at_prompt(f"Messages {area}")
        caller.log_off()


def write_in_vread(board, subject, count):
    """A new message in the last area of the list, which then holds `count`."""
    with board.terminal("vread") as reader:
        reader.wait_for(" CHAT ")
        reader.send(END, ENTER)
        reader.wait_gone("Area List")
        reader.send("e")
        reader.wait_for("New Message")
        reader.send(UP, ENTER, f"  {subject}", ENTER, "o")
        reader.wait_for("Hello, All!")
        reader.send(alt("s"))
        reader.wait_for("Save Message")
        reader.send(ENTER)
        reader.wait_for(f" of {count} ")
        reader.send("x")
        reader.wait_for("Are you really sure ?")
        reader.send(ENTER)
        assert reader.wait_exit() == 0


def test_local_echomail_goes_with_the_next_scan_whatever_the_toss_brought(board, tmp_path):
    keep_midnight_away(board)
    add_user(board, "Ann Smith")
    add_user(board, "Sysop")
    mail.add_echo(board, "BUSY", LINK)
    # The area that vread shows last.
    mail.add_echo(board, "CHAT", LINK)

    sent = []
    for night in range(2):
        post_as_caller(board, "CHAT", f"caller {night}")
        write_in_vread(board, f"reader {night}", 2 * night + 2)
        # Every pass brings mail for another area, so that no scan scans them all.
        mail.make_packet(board / "inbound", mail.echomail("BUSY", f"busy {night}", LINK, BOARD))
        mail.process(board)
        sent += mail.carried_subjects(board, LINK, tmp_path / f"night{night}")
    assert sorted(sent) == sorted(f"{who} {night}" for who in ("caller", "reader") for night in range(2))
