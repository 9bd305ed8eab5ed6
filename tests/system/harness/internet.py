"""Independent mail and news servers on their usual ports, for tests marked `private_network`."""

import contextlib
import email
import hashlib
import io
import os
import socket
import socketserver
import subprocess
import threading

from aiosmtpd.controller import Controller

from . import PATIENCE, PEERS

HOST = "127.0.0.1"
SMTP, POP3, NNTP = 25, 110, 119


@contextlib.contextmanager
def serve(port, talk):
    """Calls `talk(socket)` for every connection to the port."""
    class Server(socketserver.ThreadingTCPServer):
        allow_reuse_address = True

    with Server((HOST, port), lambda connection, *_: talk(connection)) as server:
        threading.Thread(target=server.serve_forever, args=(0.02,)).start()
        try:
            yield
        finally:
            server.shutdown()


def scripted(port, *answers):
    """A server that greets with the first answer, gives the next one to each line, and then drops the connection."""
    def talk(connection):
        with connection.makefile("rb") as lines:
            for index, answer in enumerate(answers):
                if index == 0 or lines.readline():
                    connection.sendall(answer.replace("\n", "\r\n").encode() + b"\r\n")

    return serve(port, talk)


class SmtpServer(contextlib.AbstractContextManager):
    """aiosmtpd. It keeps the envelope of every mail, knows no recipient whose name begins with "nobody", and puts
    off one whose name begins with "later"."""

    def __init__(self):
        self.envelopes = []
        self._controller = Controller(self, hostname=HOST, port=SMTP, ready_timeout=PATIENCE)
        self._controller.start()

    def __exit__(self, *_):
        self._controller.stop()

    async def handle_RCPT(self, server, session, envelope, address, options):
        if address.startswith("nobody"):
            return "550 No such user"
        if address.startswith("later"):
            return "451 Try again later"
        envelope.rcpt_tos.append(address)
        return "250-Very well,\r\n250 go on"

    async def handle_DATA(self, server, session, envelope):
        envelope.mail = email.message_from_bytes(envelope.content)
        self.envelopes.append(envelope)
        return "250 Taken"


class Pop3Server(contextlib.AbstractContextManager):
    """Twisted's POP3. `mailboxes` maps a user's name to a list of mails; the password is the name backwards."""

    def __init__(self):
        self.mailboxes = {}
        self._running = serve(POP3, self._talk)
        self._running.__enter__()

    def __exit__(self, *failure):
        self._running.__exit__(*failure)

    def _talk(self, connection):
        from twisted.cred.error import UnauthorizedLogin
        from twisted.internet.testing import StringTransport
        from twisted.mail import pop3

        def authenticate(user, password):
            if password != user[::-1]:
                raise UnauthorizedLogin()
            return pop3.IMailbox, _Mailbox(self.mailboxes[user.decode()]), lambda: None

        # Driven by hand, since a reactor can neither run in a thread nor be started twice.
        protocol, transport = pop3.POP3(), StringTransport()
        protocol.timeOut, protocol.authenticateUserPASS = None, authenticate
        protocol.schedule = lambda steps: pop3.defer.succeed(list(steps))
        protocol.makeConnection(transport)
        while True:
            while transport.producer:
                transport.producer.resumeProducing()
            connection.sendall(transport.value())
            transport.clear()
            if transport.disconnecting or not (received := connection.recv(4096)):
                return
            protocol.dataReceived(received)


class _Mailbox:
    def __init__(self, mails):
        self.mails, self.deleted = mails, set()

    def listMessages(self, index=None):
        return [len(mail) for mail in self.mails] if index is None else len(self.mails[index])

    def getUidl(self, index):
        # The same from login to login, as with every server, however many mails before it were deleted.
        mail = self.mails[index]
        return f"{self.mails[:index].count(mail)}-{hashlib.md5(mail.encode()).hexdigest()}"

    def getMessage(self, index):
        return io.BytesIO(self.mails[index].encode())

    def deleteMessage(self, index):
        self.deleted.add(index)

    def sync(self):
        self.mails[:] = [mail for index, mail in enumerate(self.mails) if index not in self.deleted]


class Dovecot(contextlib.AbstractContextManager):
    """Dovecot's POP3 on maildirs in `path`; the password is the user's name backwards.

    The login is taken here, and each connection then goes to dovecot's own pop3 process for that mailbox, which
    runs unpacked, as a user who is not root since it refuses root.
    """

    _USER = 1000

    def __init__(self, path):
        self.path, self._serial = path, 0
        programs = PEERS / "usr/lib/dovecot"
        lines = [f"base_dir = {path}/run", f"state_dir = {path}/state", f"log_path = {path}/log", "protocols = pop3",
                 "ssl = no", f"mail_location = maildir:{path}/mail/%u", f"mail_uid = {self._USER}",
                 f"mail_gid = {self._USER}", f"mail_plugin_dir = {programs}/modules",
                 "import_environment = TZ LD_LIBRARY_PATH",
                 # Users that it checks for, and that this test never switches to.
                 "default_login_user = nobody", "default_internal_user = nobody", "default_internal_group = nogroup"]
        (path / "run").mkdir(parents=True)
        (path / "dovecot.conf").write_text("".join(f"{line}\n" for line in lines))
        self._command = ["unshare", "--user", f"--map-user={self._USER}", f"--map-group={self._USER}",
                         PEERS / "usr/bin/doveconf", "-c", path / "dovecot.conf", "-e", programs / "pop3"]
        self._environment = {**os.environ, "LD_LIBRARY_PATH": str(programs)}
        self._running = serve(POP3, self._talk)
        self._running.__enter__()

    def __exit__(self, *failure):
        self._running.__exit__(*failure)

    def deliver(self, user, *mails):
        for directory in ("new", "cur", "tmp"):
            (self.path / "mail" / user / directory).mkdir(parents=True, exist_ok=True)
        for mail in mails:
            self._serial += 1
            (self.path / "mail" / user / "new" / f"{self._serial}.mail").write_text(mail)

    def mailbox(self, user):
        """The number of mails in it."""
        return sum(1 for directory in ("new", "cur") for _ in (self.path / "mail" / user / directory).iterdir())

    def _talk(self, connection):
        with connection.makefile("rb", buffering=0) as lines:
            def answer(text):
                connection.sendall(text.encode() + b"\r\n")

            answer("+OK Ready")
            user = lines.readline().decode().removeprefix("USER ").strip()
            answer("+OK")
            if lines.readline().decode().removeprefix("PASS ").strip() != user[::-1]:
                return answer("-ERR No")
            answer("+OK Logged in")
            subprocess.run([*map(str, self._command)], stdin=connection, stdout=connection,
                           env={**self._environment, "USER": user})


class NewsServer:
    """sn, with one group. It answers while `running()` is open."""

    FIRST = 10  # the number that it gives a group's first article

    def __init__(self, path, group):
        self.path, self.group, self._serial = path, group, 0
        path.mkdir()
        self._programs = PEERS / "usr/sbin"
        self._environment = {**os.environ, "SNROOT": str(path), "POSTING_OK": "1",
                             "PATH": f"{self._programs}:{os.environ['PATH']}"}
        subprocess.run([self._programs / "snnewgroup", group], env=self._environment, check=True)

    def running(self):
        return serve(NNTP, self._talk)

    def _talk(self, connection):
        subprocess.run([self._programs / "snntpd.bin"], stdin=connection, stdout=connection, env=self._environment)

    @contextlib.contextmanager
    def _client(self):
        ours, theirs = socket.socketpair()
        server = threading.Thread(target=self._talk, args=(theirs,))
        server.start()
        with theirs, ours, ours.makefile("r", encoding="cp437") as lines:
            def ask(text):
                ours.sendall(text.replace("\n", "\r\n").encode() + b"\r\n")
                return lines.readline()

            lines.readline()
            yield ask, lines
            ask("QUIT")
            server.join()

    def post(self, *subjects, body="Hello", headers=""):
        """`headers` are more lines of the head, each with its line end."""
        with self._client() as (ask, _):
            for subject in subjects:
                self._serial += 1
                ask("POST")
                answer = ask(f"From: Jo Poster <jo@example.org>\nNewsgroups: {self.group}\nSubject: {subject}\n"
                             f"Message-ID: <{self._serial}@example.org>\n{headers}\n{body}\n.")
                assert answer.startswith("240"), answer

    def articles(self):
        """With their leading dots doubled, as on the wire."""
        with self._client() as (ask, lines):
            low, high = map(int, ask(f"GROUP {self.group}").split()[2:4])
            return [email.message_from_string("".join(iter(lines.readline, ".\n")))
                    for number in range(low, high + 1) if ask(f"ARTICLE {number}").startswith("220")]
