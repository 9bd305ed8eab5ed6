"""The running line: calls, the console, the fax, and how the program ends."""

import os
import signal

import pytest
from harness import wait_until
from harness.caller import Caller, add_user
from harness.line import Line, Modem
from harness.mail import process
from harness.tcp_line import TcpLine
from harness.terminal import alt


def test_one_caller_after_another(board, cleanup):
    board.configure(AfterCaller="echo left >>after")
    line = cleanup.enter_context(Line(board))
    for _ in range(2):
        line.call().expect("name")
    line.hang_up()
    board.wait_for_log("Running echo left", count=2)
    assert board.log().count("Connect 19200") == 2 and "Unable" not in board.log()


def test_sigterm_hangs_up_and_shuts_down(board, cleanup):
    line = cleanup.enter_context(Line(board, env={"TERM": "none"}))
    call = line.call()
    call.expect("name")
    line.process.terminate()
    call.wait_dropped()
    assert line.wait_exit() == 0
    assert board.log().rstrip().endswith("End")


def test_the_console_and_its_keys(board, cleanup):
    line = cleanup.enter_context(Line(board, console=True))
    console = line.console
    console.wait_for("Flags for next event: B C D I")
    assert "Nothing in outbound area" in console.text()

    board.write("outbound/03e70002.hut", "12345")
    console.send(alt("q"))
    console.wait_for("2:999/2             0   0      H          5b    Hold")
    console.send(alt("i"))
    console.wait_for("No ECHOmail processed at this time")

    console.send(alt("k"))
    console.wait_gone("OUTBOUND / REMOTE")
    console.send(alt("h"))
    console.wait_for("OUTBOUND / REMOTE")
    assert "Connect Local" in board.log()

    console.send(alt("a"))
    line.wire.expect("ATA\r")
    line.wire.send("NO CARRIER\r")
    console.wait_for("│NO CARRIER")
    console.send(alt("x"))
    assert line.wait_exit() == 0


@pytest.mark.parametrize("ending", [signal.SIGTERM, signal.SIGHUP])
@pytest.mark.parametrize("arguments, shown", [([], "MODEM"), (["-l"], "name")])
def test_a_signal_gives_the_terminal_back(board, cleanup, arguments, shown, ending):
    line = cleanup.enter_context(Line(board, *arguments, console=True))
    line.console.wait_for(shown)
    assert not line.console.process.getecho()
    os.kill(line.pid, ending)
    assert line.wait_exit() == 0
    assert line.console.process.getecho()
    assert board.log().rstrip().endswith("End")


def test_a_poll_succeeds_only_when_it_reaches_a_mail_system(board, cleanup):
    board.run("vandrel", "poll", "555-0100", status=1)  # as from cron: a console, but no terminal
    assert "Unable to open line1" in board.log()

    board.nodes.add(Address="2:5/100", SystemName="Far")
    board.run("vandrel", "poll", "5/100", "-daemon", status=1)
    assert "No number to dial for 2:5/100" in board.log()
    assert board.log().count("Unable to open") == 1, "the line is not even opened"
    board.nodes.set("2:5/100", Phone="000-65-218-223-109")  # the nodelist's way to say "on the Internet only"
    board.run("vandrel", "poll", "5/100", "-daemon", status=1)
    assert board.log().count("No number to dial for 2:5/100") == 2 and "Dialing" not in board.log()
    assert board.log().count("Unable to open") == 1

    board.configure(Init1="ATZ")
    board.nodes.set("2:5/100", Phone="555-0100")
    line = cleanup.enter_context(Line(board, "poll", "5/100"))
    modem = Modem(line)
    modem.initialise()
    assert modem.command() == "ATDT555-0100"
    modem.say("BUSY")
    modem.initialise()
    assert line.wait_exit() == 1


def test_a_line_serves_one_program_and_mail_passes_beside_it(board, cleanup):
    board.nodes.add(Address="2:999/2", Phone="555-0100")
    board.configure(DialTimeout=2)
    line = cleanup.enter_context(Line(board))
    board.wait_for_log("Begin")
    for arguments in ["poll", "2:999/2"], ["-pline1"]:
        said = board.run("vandrel", *arguments, "-daemon", status=1)
        assert f"line1 is in use by process {line.pid}" in said
    process(board)
    line.call().expect("name")
    assert board.log().count("Begin") == 2 and "Dialing" not in board.log()


@pytest.mark.private_network
def test_callers_get_in_on_a_tcp_line_while_its_uplink_cannot_be_called(board, cleanup):
    add_user(board, "Ann Smith")
    board.events.set("All day", CallDelay=1)
    board.nodes.add(Address="2:999/2", SystemName="Uplink")
    board.write("outbound/03e70002.out", bytes(60))
    line = cleanup.enter_context(TcpLine(board, 2323))
    cleanup.enter_context(board.start("vandrel", "-daemon"))

    def callers_get_in():
        for _ in range(2):
            caller = Caller(line)
            caller.log_in("Ann Smith").log_off()
            assert "ATD" not in caller.text() and "EMSI_INQ" not in caller.text()

    board.wait_for_log("No number to dial for 2:999/2")
    callers_get_in()
    board.write("rescan.now", "")  # the step that takes it up also tries the node again
    wait_until(lambda: not (board / "rescan.now").exists(), "the next step of the scheduler")
    assert board.log().count("No number to dial") == 1 and "Dialing" not in board.log()

    board.nodes.set("2:999/2", Phone="555-0100")
    for count in 1, 2:
        board.wait_for_log("No Carrier", count=count)
        callers_get_in()
    assert "Dialing 555-0100" in board.log() and "Sensor" not in board.log()
    assert (board / "outbound/03e70002.out").exists()


def test_a_two_page_fax(board, cleanup):
    board.configure(Init1="ATZ")
    line = cleanup.enter_context(Line(board))
    modem, pages = Modem(line), [bytes(range(256)) * 20, b"\x10\x03" * 500]
    modem.initialise()
    modem.say("RING")
    assert modem.command() == "ATA"
    modem.say("+FCON", '+FTSI:"555"', "OK")
    for page in pages:
        assert modem.command() == "AT+FDR"
        modem.say("CONNECT")
        line.wire.expect("\x12")
        line.wire.send(page.replace(b"\x10", b"\x10\x10"), b"\x10\x03")
        modem.say("+FPTS:1", "+FET:0", "OK")
    assert modem.command() == "AT+FDR"
    modem.say("+FHNG:0")
    modem.initialise()

    assert "FAX Received 2 pages" in board.log()
    for number, page in enumerate(pages, 1):
        assert (board / f"fax0000{number}.fax").read_bytes() == bytes(int(f"{b:08b}"[::-1], 2) for b in page)


def test_an_external_fax_receiver_gets_the_port(board, cleanup):
    board.configure(FaxCommand="echo port %d at %lu >&%d; touch done")
    line = cleanup.enter_context(Line(board))
    Modem(line).say("FAX")
    line.wire.expect("port 0 at 19200")
    wait_until((board / "done").exists, "the command to end")
    board.wait_for_log("Returned from echo port 0")
