"""A caller who uses FTP, IRC, Telnet and Finger against real servers."""

import contextlib
import random
import socket
import subprocess
import sys

import pytest
from harness import PATIENCE, PEERS, wait_until
from harness.board import Board
from harness.caller import HOSTILE_TEXTS, Caller, add_user
from harness.internet import HOST, serve
from harness.line import Line, in_background
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

FTP, TELNET, FINGER, SMTP, IRC = 21, 23, 79, 25, 6667
FIRST_DATA_PORT = 2048
FILES = {"big.bin": random.Random(1).randbytes(100_000), "empty": b"", "page.txt": b"x" * 4096}
# A server's try at the caller's terminal: a new window title.
TITLE = "\x1b]0;owned\x07"

TELNET_SERVER = r"""
from twisted.conch import telnet
from twisted.internet import protocol, reactor

class Shouter(telnet.TelnetProtocol):
    def connectionMade(self):
        self.transport.negotiationMap[b"\x18"] = lambda name: self.transport.write(b"Hello, " + b"".join(name[1:]))
        self.transport.do(b"\x18").addCallback(lambda _: self.transport.requestNegotiation(b"\x18", b"\x01"))

    def enableLocal(self, option):
        return option == telnet.ECHO

    def enableRemote(self, option):
        return True

    def dataReceived(self, data):
        self.transport.write(data.upper())

reactor.listenTCP(23, protocol.Factory.forProtocol(lambda: telnet.TelnetTransport(Shouter)), interface="127.0.0.1")
reactor.run()
"""

# The server will not run as root, the only user of a private network's namespace, so it runs as this one in a
# namespace of its own within it.
IRC_USER = 1000
IRC_CONFIGURATION = f"""
[Global]
Name = irc.test
Info = Test
Listen = 127.0.0.1
Ports = {IRC}
ServerUID = {IRC_USER}
ServerGID = {IRC_USER}
MotdPhrase = Be nice
[Limits]
MaxPenaltyTime = 0
[Options]
DNS = no
Ident = no
PAM = no
IncludeDir = .
"""


@pytest.fixture
def board(tmp_path):
    board = Board(tmp_path / "Board")
    add_user(board, "Ann Smith")
    return board


@pytest.fixture
def caller(board, cleanup):
    line = cleanup.enter_context(Line(board))
    caller = Caller(line).log_in("Ann Smith")
    caller.choose("I", "Internet")
    caller.line = line
    return caller


def connect(port):
    with contextlib.suppress(ConnectionError):
        return socket.create_connection((HOST, port), PATIENCE)


def start_server(cleanup, port, *command, **options):
    server = cleanup.enter_context(subprocess.Popen(command, **options))
    cleanup.callback(server.kill)
    wait_until(lambda: connect(port), lambda: f"a server on port {port}").close()


def call_host(caller, key, host=HOST):
    caller.press(key)
    caller.answer("Host name?", host)


def ftp(caller, command):
    """Returns all that the command showed."""
    caller.wire.type(command)
    return caller.expect("ftp> ")


def hang_up(caller):
    caller.line.hang_up()
    caller.line.board.wait_for_log("Ann Smith off-line")


def tags(board):
    return [tag.Name for tag in board.file_tags("Ann Smith").all()]


def obeyed(caller):
    """Whether the caller's terminal was sent a server's sequence."""
    return b"\x1b]" in caller.wire.received or b"owned" in bytes(caller.wire.received).lower()


@pytest.mark.private_network
def test_ftp_lists_fetches_and_sends_and_the_caller_downloads_the_result(board, caller, cleanup, tmp_path):
    site, disk = tmp_path / "site", tmp_path / "disk"
    for directory in site / "pub", disk:
        directory.mkdir(parents=True)
    for name, contents in FILES.items():
        (site / "pub" / name).write_bytes(contents)
    (site / TITLE).write_bytes(b"")
    FTPHandler.authorizer = DummyAuthorizer()
    FTPHandler.authorizer.add_user("ann", "hush", str(site), perm="elradfmw")
    FTPHandler.banner = "\n".join(HOSTILE_TEXTS * 2)
    in_background(FTPServer((HOST, FTP), FTPHandler).serve_forever)
    cleanup.enter_context(socket.create_server(("", FIRST_DATA_PORT)))

    call_host(caller, "F")
    caller.answer("Username:", "ann")
    caller.answer("Password:", "hush")
    caller.expect("ftp> ")
    assert "mget PATTERN" in ftp(caller, "?")
    assert "pub" in ftp(caller, "ls") and not obeyed(caller)
    assert "big.bin" in ftp(caller, "dir pub")
    assert "\n####\n4096 bytes received" in ftp(caller, "get pub/page.txt ../../first")
    assert "tagged" not in ftp(caller, "get missing") + ftp(caller, "get pub/empty ..") + ftp(caller, "get")
    ftp(caller, "CD pub")
    assert ftp(caller, "mget .").count("is tagged for download") == 3
    for command in "put copy big.bin", "put page.txt mistyped", "put stolen ../../users.dat", "ren copy moved", "delete empty":
        ftp(caller, command)
    caller.wire.type("bye")
    assert "221" in caller.at_prompt("Internet")

    caller.choose("Q", "Main")
    caller.choose("F", "Files")
    assert "complete" in caller.download_tagged(disk) and not list(board.path.glob("**/first"))
    assert {path.name: path.read_bytes() for path in disk.iterdir()} == {**FILES, "first": FILES["page.txt"]}
    assert {path.name: path.read_bytes() for path in (site / "pub").iterdir()} == {
        "big.bin": FILES["big.bin"], "moved": FILES["big.bin"], "page.txt": FILES["page.txt"]}
    assert "hush" not in board.log() + caller.text() and not (board / "ran").exists()


@pytest.mark.private_network
def test_ftp_keeps_nothing_of_a_faulty_transfer(board, caller, cleanup):
    def talk(control):
        def send(data, source=HOST):
            with socket.create_connection((HOST, port), source_address=(source, 0)) as connection:
                connection.sendall(data)

        control.sendall(b"220 Ready\r\n")
        for request in control.makefile("rb"):
            verb, _, name = request.strip().partition(b" ")
            if verb == b"PORT":
                port = int.from_bytes(bytes(map(int, name.split(b",")[4:])), "big")
            if verb not in (b"RETR", b"NLST"):
                control.sendall(b"230 Welcome\r\n" if verb == b"USER" else b"200 Fine\r\n")
                continue
            control.sendall(b"125 Go\r\n")
            if name == b"never":
                continue
            if name == b"stolen":
                send(b"from a stranger", source="127.0.0.2")
            elif name != b"refused":
                send(b"../../escaped\r\n..\r\ncut\r\nrefused\r\nstolen\r\n" if verb == b"NLST" else b"data")
            control.sendall(b"426 Broken\r\n" if name in (b"cut", b"refused") else b"226 Done\r\n")

    cleanup.enter_context(serve(FTP, talk))
    call_host(caller, "F")
    caller.answer("Username:", "ann")
    caller.expect("ftp> ")
    assert ftp(caller, "mget *").count("is tagged") == 1
    caller.wire.type("get never")
    caller.expect("125 Go")
    caller.press("keys that nothing reads")
    hang_up(caller)
    assert tags(board) == board.names(board.config().HomePath + "annsmith") == ["escaped"]


@pytest.mark.private_network
def test_irc_talks_to_a_second_client(board, caller, cleanup, tmp_path):
    (tmp_path / "irc").write_text(IRC_CONFIGURATION)
    start_server(cleanup, IRC, "unshare", "--user", f"--map-user={IRC_USER}", f"--map-group={IRC_USER}",
                 PEERS / "usr/sbin/ngircd", "-n", "-f", tmp_path / "irc", cwd=tmp_path)
    bob = cleanup.enter_context(connect(IRC))
    heard = bob.makefile("rb")

    def bob_hears(text):
        assert any(text in line for line in heard)

    bob.sendall(b"NICK bob\r\nUSER bob 0 * :Bob\r\nJOIN #test\r\n")
    bob_hears(b"JOIN")

    for leave in "/quit", "\x1b", None:
        call_host(caller, "I")
        caller.answer("Nickname?", "bob")
        caller.answer("already in use", "/nick ann")
        caller.answer("Be nice", "/join #test")
        caller.answer("Current channel is #test", "Hello, Bob")
        bob_hears(b"PRIVMSG #test :Hello, Bob")
        bob.sendall(b"PRIVMSG #test :Hello, Ann\r\nPRIVMSG ann :\1VERSION\1\r\n")
        caller.expect("<bob>Hello, Ann")
        bob_hears(b"NOTICE bob :\1VERSION Vandrel")
        bob.sendall(b"PRIVMSG #test :" + TITLE.encode() + b"after\r\n")
        caller.expect("<bob>after")
        assert not obeyed(caller)
        if leave:
            caller.wire.send(leave if leave == "\x1b" else leave + "\r")
            caller.at_prompt("Internet")
        else:
            hang_up(caller)
        bob_hears(b"vandrel - exit" if leave else b"QUIT")


@pytest.mark.private_network
def test_no_client_reaches_a_port_but_its_services(board, caller, cleanup):
    other = cleanup.enter_context(socket.create_server((HOST, SMTP)))
    for key in "T", "W", "F", "I":
        call_host(caller, key, f"{HOST}:{SMTP}")
        if key == "I":
            caller.answer("Nickname?", "ann")
            caller.expect("Connection refused.")
        caller.at_prompt("Internet")
    other.settimeout(0)
    with pytest.raises(BlockingIOError):
        other.accept()
    assert board.log().count(f"Not a host name: {HOST}:{SMTP}") == 4


@pytest.mark.private_network
def test_irc_leaves_a_server_that_will_not_let_go(board, caller, cleanup):
    def talk(connection):
        with connection.makefile("rb") as lines:
            connection.sendall(b":irc.test 001 ann :Welcome\r\n")
            for _ in lines:
                pass  # QUIT and all, never answered

    cleanup.enter_context(serve(IRC, talk))
    for leave in "/quit\r", "\x1b":
        call_host(caller, "I")
        caller.answer("Nickname?", "ann")
        caller.expect("Welcome")
        caller.wire.send(leave)
        caller.at_prompt("Internet")


@pytest.mark.private_network
def test_telnet_relays_until_the_caller_quits_or_hangs_up(board, caller, cleanup):
    call_host(caller, "T")
    assert "Connected" not in caller.at_prompt("Internet")
    start_server(cleanup, TELNET, sys.executable, "-c", TELNET_SERVER)

    call_host(caller, "T")
    caller.confirm("Hello, VT100", b"one \xff.")
    caller.confirm(b"ONE \xff.".decode("cp437"), "\x1d\rtwo")
    # The host's screen keeps its cursor moves.
    caller.confirm("telnet> \nTWO", "\x1b[5Hbold" + TITLE + ".")
    caller.expect("BOLD.")
    assert b"\x1b[5HBOLD." in caller.wire.received and not obeyed(caller)
    caller.press("\x1dquit\r\r")
    assert "Connection closed." in caller.at_prompt("Internet")

    call_host(caller, "T")
    caller.expect("Hello, VT100")
    hang_up(caller)
    assert board.log().count("End Telnet") == 2


@pytest.mark.private_network
def test_finger_shows_the_answer_and_a_silent_host_does_not_hold_the_line(board, caller, cleanup):
    def talk(connection):
        request = connection.makefile("rb")
        name = request.readline()
        connection.sendall(b"Login: " + name + HOSTILE_TEXTS[0].encode() + TITLE.encode() + b"\r\n")
        if name == b"slow\r\n":
            request.read()

    cleanup.enter_context(serve(FINGER, talk))
    call_host(caller, "W")
    caller.answer("User name?", "joe")
    assert "Login: joe\n" in caller.at_prompt("Internet") and not obeyed(caller)
    call_host(caller, "W")
    caller.answer("User name?", "slow")
    caller.expect("Login: slow")
    hang_up(caller)
    assert not (board / "ran").exists()
