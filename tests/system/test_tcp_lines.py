"""TCP lines: two boards on one machine, each on a line of its own, set up as the guide says and left to their
events; and the line itself, as an operator starts and stops it."""

import fcntl
import os
import random
import select
import signal
import socket
import struct
import subprocess
import termios
import threading
import time

import pytest
from harness import PATIENCE, mail, wait_until
from harness.board import ASSUME_ANSI, Board
from harness.caller import Caller, add_user, keep_midnight_away
from harness.msgbase import Message
from harness.tcp_line import SCRIPT, ProgramEnd, TcpLine

ALPHA, BETA = "2:999/1", "2:999/2"
PORTS = {ALPHA: 2331, BETA: 2332}
DEFAULT_HANGUP = "v~^~+++~~ATH"  # a modem's, which opens a pty again: no carrier may be reported for that


def join(board, uplink):
    """The guide's steps: the other board as a node that is dialled at its port."""
    board.nodes.add(Address=uplink, SystemName="Uplink", Phone=str(PORTS[uplink]), SessionPassword="SESSION",
                    InPacketPassword="PACKET", OutPacketPassword="PACKET", AreaMgrPassword="FIX", Compressor="Z")
    board.events.set("All day", CallDelay=1)
    keep_midnight_away(board)
    add_user(board, "Ann Smith")


def callers_get_in(line):
    """One right after another."""
    for _ in range(2):
        Caller(line).log_in("Ann Smith").log_off()


def netmail(board, origin, destination, subject, receiver="Sysop", text=()):
    mail.special_base(board, "NetMail").post(Message(
        sender="Sysop", receiver=receiver, subject=subject, text=list(text or [subject]), origin=origin,
        destination=destination, flags={"local", "private"}))
    mail.process(board, "scan", "pack")


def write_echo(board, line, receiver, text):
    """A caller's message in the echo, exported and packed."""
    caller = Caller(line).log_in("Ann Smith").enter_area("ECHO")
    caller.press(f"W{receiver}\rWeather\r{text}\r/SAVE\r")
    caller.expect("WRITTEN TO DISK")
    caller.at_prompt("Messages")
    caller.log_off()
    mail.process(board, "scan", "pack")


def wait_for_mail(arrived, *boards):
    wait_until(arrived, lambda: "\n".join(["mail:", *(board.log() for board in boards)]), patience=120)


def received(board, base, subject):
    return any(message.subject == subject for message in base.messages())


@pytest.mark.private_network
@pytest.mark.timeout(600)
def test_two_boards_on_tcp_lines_exchange_mail_by_events_and_polls_while_callers_get_in(tmp_path, cleanup):
    alpha = Board(tmp_path / "Alpha", HangupCommand=DEFAULT_HANGUP)
    beta = Board(tmp_path / "Beta", BETA)
    beta.write("route.cfg", beta.read("route.cfg").replace("2:999/1.*", "2:999/2.*"))
    join(alpha, BETA)
    join(beta, ALPHA)
    beta.link("SAMPLE.ECHO", ALPHA)  # Alpha's end is asked for by an area-manager request
    lines = {board: cleanup.enter_context(TcpLine(board, PORTS[address]))
             for board, address in ((alpha, ALPHA), (beta, BETA))}
    running = {board: cleanup.enter_context(board.start("vandrel", "-daemon")) for board in lines}
    for board, line in lines.items():
        callers_get_in(line)

    # Netmail from Alpha, by an event's call.
    netmail(alpha, ALPHA, BETA, "Hello Beta")
    wait_for_mail(lambda: received(beta, mail.special_base(beta, "NetMail"), "Hello Beta"), alpha, beta)
    callers_get_in(lines[alpha])
    callers_get_in(lines[beta])

    # Beta asks Alpha's area manager for the echo, and the answer comes back.
    netmail(beta, BETA, ALPHA, "fix", receiver="Areafix", text=["+SAMPLE.ECHO"])
    wait_for_mail(lambda: received(beta, mail.special_base(beta, "NetMail"), "EchoMail changes report"), alpha, beta)
    assert [link.Address for link in alpha.links("SAMPLE.ECHO").all()] == [BETA]

    # Each writes the other's file-echo manager the same request in the same minute, and both are answered.
    netmail(alpha, ALPHA, BETA, "FIX", receiver="Raid", text=["+FILES"])
    netmail(beta, BETA, ALPHA, "FIX", receiver="Raid", text=["+FILES"])
    for board in alpha, beta:
        wait_for_mail(lambda: received(board, mail.special_base(board, "NetMail"), "FileEcho changes report"),
                      alpha, beta)

    # Echomail written by a caller at Beta, by Beta's event.
    write_echo(beta, lines[beta], "All", "Is it warm up there?")
    wait_for_mail(lambda: [m.body[0] for m in mail.area_base(alpha, "ECHO").messages()] == ["Is it warm up there?"],
                  alpha, beta)
    callers_get_in(lines[beta])

    # And back, written by a caller at Alpha, by Alpha's event.
    write_echo(alpha, lines[alpha], "Ann Smith", "Warm enough.")
    wait_for_mail(lambda: "Warm enough." in [m.body[0] for m in mail.area_base(beta, "ECHO").messages()],
                  alpha, beta)
    callers_get_in(lines[alpha])

    # A reply by a poll from Beta, whose line is stopped for it.
    running[beta].terminate()
    assert running[beta].wait() == 0
    netmail(beta, BETA, ALPHA, "Hello Alpha")
    beta.run("vandrel", "poll", ALPHA, "-daemon")
    wait_for_mail(lambda: received(alpha, mail.special_base(alpha, "NetMail"), "Hello Alpha"), alpha, beta)
    running[beta] = cleanup.enter_context(beta.start("vandrel", "-daemon"))
    callers_get_in(lines[alpha])
    callers_get_in(lines[beta])

    for board in alpha, beta:
        log = board.log()
        assert "Unable" not in log and "Answer timer expired" not in log, log
        assert not mail.special_base(board, "Bad").messages()


@pytest.mark.private_network
def test_a_line_on_a_port_in_use_says_so_once_and_a_kill_ends_only_the_line(board, cleanup):
    cleanup.enter_context(TcpLine(board, 2323))
    second = subprocess.run([SCRIPT, "serve", "2323", "line2"], cwd=board.path, capture_output=True, text=True,
                            timeout=10)
    assert second.returncode == 1 and second.stderr == "tcp-line: port 2323 is in use\n"
    assert not os.path.lexists(board / "line2")

    # Started from a shell without job control, the line shares its process group with what the shell runs next.
    shell = subprocess.Popen(["sh", "-c", f"{SCRIPT} serve 2324 line3 & echo $! >pid; exec sleep 60"],
                             cwd=board.path, start_new_session=True)
    cleanup.callback(shell.kill)
    wait_until(lambda: (board / "line3").exists() and (board / "pid").read_text().strip(), "the line to start")
    os.kill(int(board.read("pid")), signal.SIGTERM)
    # The link itself, which outlives its pty.
    wait_until(lambda: not os.path.lexists(board / "line3"), "the line to end")
    assert shell.poll() is None, "the line ended its whole process group"



def answered_call(port):
    """A call that the board answers, and which then ends. It takes no pty of this machine."""
    with socket.create_connection(("127.0.0.1", port)) as call:
        assert call.recv(1)


@pytest.mark.private_network
def test_a_line_stays_its_programs_after_calls_and_another_line_gets_its_old_pty(board, cleanup):
    add_user(board, "Ann Smith")
    cleanup.enter_context(TcpLine(board, 2323))
    # A claim that cannot be made is no claim.
    (board / "line1.lck").mkdir()
    said = board.run("vandrel", "-daemon", status=1)
    assert said.startswith("vandrel: Unable to claim line1: ") and said.endswith("line1.lck: Is a directory\n")
    (board / "line1.lck").rmdir()
    serving = cleanup.enter_context(board.start("vandrel", "-daemon"))
    board.wait_for_log("Begin")
    for count in 1, 2, 3:
        pty = os.readlink(board / "line1")
        answered_call(2323)
        board.wait_for_log("Connect", count=count)
        # Another pty than the call's, which is still open when the next one is made: other tests may take the rest.
        wait_until(lambda: os.readlink(board / "line1") != pty, "a fresh pty after the call")
        said = board.run("vandrel", "-daemon", status=1)
        assert said == f"vandrel: line1 is in use by process {serving.pid}\n"
        # The line's claim, and that of the pty that lies behind it now: none of the ptys before.
        wait_until(lambda: claims(board) == {"line1.lck", f"{os.path.basename(os.readlink(board / 'line1'))}.lck"},
                   lambda: f"the claims of the line and its pty: {claims(board)}")
    serving.terminate()
    serving.wait(PATIENCE)
    assert claims(board) == set()

    # The lowest free pty, which is likely to be the one that the first line had when its program started.
    board.configure(line=2, ModemPort="line2", AnsiAtLogon=ASSUME_ANSI)
    second = cleanup.enter_context(TcpLine(board, 2324, number=2))
    cleanup.enter_context(board.start("vandrel", "-n2", "-daemon"))
    callers_get_in(second)
    assert "in use" not in board.log() + board.log(2)


def claims(board):
    return {path.name for path in board.path.glob("*.lck")} - {"mailpass.lck", "gateways.lck"}


BLOCK = 65536
HELD = 1 << 20  # what the line holds for a program that does not read
WAITING = 256  # callers who may wait for the line


def listening(host, port):
    server = socket.create_server((host, port))
    server.settimeout(PATIENCE)
    return server


def exchange(send, receive, data, size):
    """Sends `data` a block at a time, each whole before it looks at what came, and takes `size` bytes."""
    got = bytearray()
    for start in range(0, len(data), BLOCK):
        send(data[start:start + BLOCK])
        got += receive()
    wait_until(lambda: got.extend(receive()) or len(got) >= size, "the rest of the other direction")
    return bytes(got)


def in_thread(work):
    """The thread, and a list that will hold what `work` returns."""
    result = []
    thread = threading.Thread(target=lambda: result.append(work()), daemon=True)
    thread.start()
    return thread, result


def socket_reader(call):
    call.setblocking(False)

    def receive():
        try:
            return call.recv(BLOCK) or b""
        except BlockingIOError:
            return b""
    return receive


def standing_still(far, program):
    """A condition that holds once the program waits to write and nothing more reaches the far end between looks."""
    looks = []

    def still():
        unread = struct.unpack("i", fcntl.ioctl(far, termios.FIONREAD, bytes(4)))[0]
        looks.append((unread, not select.select([], [program.fd], [], 0)[1]))
        return len(looks) > 1 and looks[-1] == looks[-2] and unread and looks[-1][1]
    return still


def blocking_sender(call):
    def send(data):
        call.setblocking(True)
        call.sendall(data)
        call.setblocking(False)
    return send


def line_and_far_end(board, cleanup, host, port):
    """The line on port 2323, a listening far end, and the program's end of the line."""
    cleanup.enter_context(TcpLine(board, 2323))
    server = cleanup.enter_context(listening(host, port))
    program = ProgramEnd(board / "line1")
    cleanup.callback(program.close)
    return server, program


@pytest.mark.private_network
def test_a_call_carries_both_directions_at_once_to_the_host_dialled(board, cleanup):
    server, program = line_and_far_end(board, cleanup, "127.0.0.2", 2325)  # not on 127.0.0.1
    assert program.command("ATD127.0.0.2:2325") == "CONNECT 115200"
    far = server.accept()[0]
    cleanup.callback(far.close)

    size = 2 * 1024 * 1024
    outward, inward = random.randbytes(size), random.randbytes(size)
    # Each end with one thread, and each in a thread here, so that a stall ends the test.
    ends = [in_thread(lambda: exchange(blocking_sender(far), socket_reader(far), inward, size)),
            in_thread(lambda: exchange(program.write, program.read_some, outward, size))]
    deadline = time.monotonic() + PATIENCE
    for thread, _ in ends:
        thread.join(max(0, deadline - time.monotonic()))
    assert [got for _, got in ends] == [[outward], [inward]], "stalled"


@pytest.mark.private_network
def test_a_call_that_was_dialled_waits_for_a_far_end_that_stops_reading(board, cleanup):
    server, program = line_and_far_end(board, cleanup, "127.0.0.1", 2326)
    assert program.command("ATDT2326") == "CONNECT 115200"
    far = server.accept()[0]
    cleanup.callback(far.close)
    # Each word goes over as soon as it is sent, although nothing follows it. The far end says nothing more until it
    # is answered, so a line that waited for more from it, as a dial waits for an answer, would never get the word
    # across, and would hang up once that wait ran out.
    for word in b"one", b"two":
        far.sendall(word)
        assert wait_until(program.read_some, "the far end's word") == word
        program.write(word.upper())
        assert far.recv(3) == word.upper()

    # More than the sockets hold, and nothing taken until all stands still, so that the line has to wait with the rest.
    data = random.randbytes(24 * 1024 * 1024)
    sender, _ = in_thread(lambda: program.write(data))
    wait_until(standing_still(far, program), "the program to wait while the far end reads nothing")
    got = bytearray()
    receive = socket_reader(far)
    wait_until(lambda: got.extend(receive()) or len(got) >= len(data) or program.hung_up(), "the rest")
    assert got == data
    sender.join(PATIENCE)


@pytest.mark.private_network
def test_a_caller_who_rings_is_the_only_call_and_each_call_gets_a_pty_of_its_own(board, cleanup):
    server, program = line_and_far_end(board, cleanup, "127.0.0.1", 2326)

    with socket.create_connection(("127.0.0.1", 2323)):
        assert program.response() == "RING"
    # That caller hung up while it rang; the next one rings in turn.
    caller = cleanup.enter_context(socket.create_connection(("127.0.0.1", 2323)))
    assert program.response() == "RING"
    assert program.command("ATDT2326") == "NO CARRIER"
    server.settimeout(0)
    with pytest.raises(BlockingIOError):
        server.accept()
    assert program.command("ATA") == "CONNECT 115200"
    program.write(b"hello")
    assert caller.recv(5) == b"hello"
    caller.sendall(b"there")
    assert wait_until(program.read_some, "the caller's bytes") == b"there"

    pty = os.readlink(board / "line1")
    caller.close()
    wait_until(program.hung_up, "the line to hang up")
    assert os.readlink(board / "line1") != pty


def waiting(count, port):
    """So many callers who call at once, once they are all connected."""
    callers = [socket.socket() for _ in range(count)]
    for caller in callers:
        caller.setblocking(False)
        caller.connect_ex(("127.0.0.1", port))
    wait_until(lambda: all(select.select([], [caller], [], 0)[1] for caller in callers), "every caller to connect")
    assert all(caller.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) == 0 for caller in callers)
    return callers


def still_there(caller):
    """Whether the line has not hung up on a caller who waits."""
    poller = select.poll()
    poller.register(caller, select.POLLIN)
    return not poller.poll(0)


@pytest.mark.private_network
def test_callers_wait_connected_while_the_line_is_busy_and_one_who_gave_up_is_never_rung(board, cleanup):
    cleanup.enter_context(TcpLine(board, 2323))
    program = ProgramEnd(board / "line1")
    first = cleanup.enter_context(socket.create_connection(("127.0.0.1", 2323)))
    assert program.response() == "RING"
    assert program.command("ATA") == "CONNECT 115200"

    callers = waiting(50, 2323)
    for caller in callers:
        cleanup.callback(caller.close)
    for caller in callers[:10]:
        caller.sendall(b"x")  # and gives up
        caller.close()
    pty = os.readlink(board / "line1")
    program.close()  # the first call ends
    assert first.recv(1) == b""
    wait_until(lambda: os.readlink(board / "line1") != pty, "a fresh pty")

    # The next call is the first caller's who is still there, and the one after it the next one's.
    for caller in callers[10:12]:
        program = ProgramEnd(board / "line1")
        cleanup.callback(program.close)
        assert program.response() == "RING"
        assert program.command("ATA") == "CONNECT 115200"
        program.write(b"hello")
        caller.setblocking(True)
        caller.settimeout(PATIENCE)
        assert caller.recv(5) == b"hello"
        caller.sendall(b"there")
        assert wait_until(program.read_some, "the caller's bytes") == b"there"
        pty = os.readlink(board / "line1")
        caller.close()
        wait_until(lambda: os.readlink(board / "line1") != pty, "the line to hang up")
    assert all(still_there(caller) for caller in callers[12:])


@pytest.mark.private_network
def test_past_the_callers_who_wait_the_next_is_told_that_the_line_is_busy(board, cleanup):
    cleanup.enter_context(TcpLine(board, 2323))  # and no program serves it
    callers = waiting(WAITING, 2323)
    for caller in callers:
        cleanup.callback(caller.close)
    with socket.create_connection(("127.0.0.1", 2323), timeout=PATIENCE) as late:
        assert late.makefile("rb").read() == b"\r\nThe line is busy. Please call again later.\r\n"
    assert all(still_there(caller) for caller in callers)


@pytest.mark.private_network
def test_a_caller_who_hangs_up_behind_all_he_sent_is_noticed_though_nothing_reads_it(board, cleanup):
    cleanup.enter_context(TcpLine(board, 2323))
    program = ProgramEnd(board / "line1")
    cleanup.callback(program.close)
    with socket.create_connection(("127.0.0.1", 2323)) as caller:
        assert program.response() == "RING"
        assert program.command("ATA") == "CONNECT 115200"
        # Twice what the line holds for a program: the rest waits in the sockets, and the hang-up behind it. As
        # much as that reaches the line only in a socket that was made ready for it, however fast it was read.
        caller.settimeout(PATIENCE)
        caller.sendall(random.randbytes(2 * HELD))
    wait_until(program.dropped, "the line to hang up")


@pytest.mark.private_network
def test_a_call_that_brings_no_mail_session_counts_as_a_failed_try(board, cleanup):
    board.nodes.add(Address=BETA, SystemName="Uplink", Phone=str(PORTS[BETA]))
    server = cleanup.enter_context(listening("127.0.0.1", PORTS[BETA]))
    cleanup.enter_context(TcpLine(board, PORTS[ALPHA]))
    def answer():
        """As something that is no mail system does: a prompt, and after a while it hangs up."""
        with server.accept()[0] as call:
            call.sendall(b"login: ")
            time.sleep(2)
    thread, _ = in_thread(answer)
    board.run("vandrel", "poll", BETA, "-daemon", status=1)
    thread.join(PATIENCE)
    assert "Connect" in board.log()
    assert board.names("outbound") == ["03e70002.$$1"]

    # A count that cannot be written is said to be so; what was counted stays.
    (board / "outbound/03e70002.$$2").mkdir()
    thread, _ = in_thread(answer)
    board.run("vandrel", "poll", BETA, "-daemon", status=1)
    thread.join(PATIENCE)
    assert f"Unable to write the count of calls to {BETA}; it is kept until the line ends" in board.log()
    assert board.names("outbound") == ["03e70002.$$1", "03e70002.$$2"]
    assert (board / "outbound/03e70002.$$1").read_bytes()[:2] == b"\x01\x00"


@pytest.mark.private_network
def test_a_janus_session_between_the_two_boards_sends_files_both_ways(tmp_path, cleanup):
    alpha = Board(tmp_path / "Alpha", UseJanus=1)
    beta = Board(tmp_path / "Beta", BETA, UseJanus=1)
    join(alpha, BETA)
    join(beta, ALPHA)
    files = {board: board.write(f"outbound/from_{name}.bin", random.randbytes(2 * 1024 * 1024))
             for board, name in ((alpha, "alpha"), (beta, "beta"))}
    alpha.write("outbound/03e70002.flo", f"{files[alpha]}\n")
    beta.write("outbound/03e70001.hlo", f"{files[beta]}\n")  # for when Alpha calls
    for board, address in (alpha, ALPHA), (beta, BETA):
        cleanup.enter_context(TcpLine(board, PORTS[address]))
    cleanup.enter_context(beta.start("vandrel", "-daemon"))
    beta.wait_for_log("Begin")

    alpha.run("vandrel", "poll", BETA, "-daemon")
    for board, other in (alpha, beta), (beta, alpha):
        assert "Session method: Janus" in board.log()
        assert (board / f"protected/{files[other].name}").read_bytes() == files[other].read_bytes()
