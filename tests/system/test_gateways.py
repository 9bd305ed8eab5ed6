"""The mail and news gateways against real servers. A server is scripted only to stage a fault."""

import fcntl
import os
import re
import shutil
import subprocess
import zipfile
from datetime import datetime

import pytest
from harness import BIN, PATIENCE
from harness.board import NEWSGROUP
from harness.caller import Caller, add_user
from harness.crashmail import CrashMail, crashwrite
from harness.internet import HOST, NNTP, POP3, SMTP, Dovecot, NewsServer, Pop3Server, SmtpServer, scripted
from harness.line import Line
from harness.mail import add_echo, area_base, carried_subjects, carry, process, special_base
from harness.msgbase import Message, Packet, Storage

pytestmark = pytest.mark.private_network

GROUP = "local.test"
LOCAL = {"local"}
MAIL = "From: Jo <jo@example.org>\nSubject: Fetched\nDate: Tue, 14 May 1996 10:05:33 +0200\n\n.\n.dot\nEnd\n"


@pytest.fixture
def board(board):
    board.configure(MailServer=HOST, NewsServer=HOST, HostName="bbs.example")
    add_user(board, "Ann Author", MailBox="ann")
    return board


@pytest.fixture
def news(tmp_path):
    return NewsServer(tmp_path / "spool", GROUP)


def gated_area(board, storage=Storage.JAM, links=()):
    add_echo(board, "GATED", *links, storage=storage)
    board.areas.set("GATED", Newsgroup=GROUP, UpdateNewsgroup=1)
    return area_base(board, "GATED")


def marks(board):
    area = board.areas["GATED"]
    return area.LastSent, area.LastRetrieved


def ask_for_mailbox(board):
    board.users.set("Ann Author", ImportEMail=1, EMailAddress=f"ann@{HOST}", Pop3Password="nna")


def read_message(caller, key):
    caller.press(key)
    return caller.confirm("More [", "y") + caller.at_prompt("Messages NEWS")


def write_and_save(caller, text, menu):
    caller.answer("Type your message", text)
    caller.wire.type("/SAVE")
    caller.at_prompt(menu)


def test_mail_reaches_the_server_once(board, monkeypatch):
    monkeypatch.setenv("TZ", "EET-2")
    long_address = "a" * 64 + "@a.rather.long.name.example.org"
    board.nodes.add(Address="2:999/3", UseEMailAddress=1, EMailAddress="three@example.net")
    special_base(board, "EMail").post(
        Message(receiver="Jo <jo@example.org>", subject="Hi\r\tBcc: x@y", flags=LOCAL, written=datetime(2001, 1, 1, 1),
                text=["\x01In-Reply-To: <1@x>", "\x01Reply-To: x@y", ".", ".dot", "word " * 20]),
        Message(receiver="a@", sender="Stranger", text=[f"To: {long_address}", "", "Long"], flags=LOCAL),
        Message(receiver="nobody@example.org", flags=LOCAL),
        Message(receiver="jo@example.org>\rRCPT TO:<x@y", flags=LOCAL),
        Message(receiver="Bob", flags=LOCAL))
    special_base(board, "NetMail").post(
        Message(receiver="point@example.org", origin="2:999/2.7", destination="2:999/1"),
        Message(receiver="node@example.org", origin="2:999/3", destination="2:999/1"),
        Message(receiver="transit@example.org", origin="2:999/3", destination="2:999/2"))

    with SmtpServer() as server:
        for _ in range(2):
            process(board, "mail", status=1)

    assert [(envelope.mail_from, *envelope.rcpt_tos) for envelope in server.envelopes] == [
        ("ann@bbs.example", "jo@example.org"), ("anonymous@bbs.example", long_address),
        ("Ann.Author@p7.f2.n999.z2.bbs.example", "point@example.org"), ("three@example.net", "node@example.org")]
    first, second = (envelope.mail for envelope in server.envelopes[:2])
    assert first.items() == [("In-Reply-To", "<1@x>"), ("From", "Ann Author <ann@bbs.example>"),
                             ("To", "Jo <jo@example.org>"), ("Subject", "Hi  Bcc: x@y"),
                             ("Date", "31 Dec 2000 23:00:00 GMT")]
    assert first.get_payload().splitlines() == [".", ".dot", "word " * 15, "word " * 4 + "word"]
    assert second.get_payload() == "Long\r\n"
    sent = ["sent" in message.flags for message in special_base(board, "EMail").messages()]
    assert sent == [True, True, True, False, False, True]
    assert "4 message(s): 4 Sent, 0 Received" in board.log() and "invalid address" in board.log()


def test_a_refused_mail_is_returned_to_its_writer_and_a_put_off_one_tried_again(board):
    special_base(board, "EMail").post(Message(receiver="nobody@example.org", subject="Lost", flags=LOCAL),
                                      Message(receiver="later@example.org", subject="Late", flags=LOCAL))
    netmail = special_base(board, "NetMail").post(
        Message(sender="Bob Far", receiver="nobody@example.org", subject="Far", origin="2:999/3",
                destination="2:999/1"))
    with SmtpServer() as server:
        for _ in range(2):
            process(board, "mail", status=1)

    log = board.log()
    assert log.count("refused by 127.0.0.1: 550 No such user") == 2 and log.count("451 Try again later") == 2
    lost, late, returned = special_base(board, "EMail").messages()
    assert ("sent" in lost.flags, "sent" in late.flags) == (True, False)
    far, answer = netmail.messages()
    assert "sent" in far.flags and "sent" not in answer.flags
    for notice, writer in ((returned, "Ann Author"), (answer, "Bob Far")):
        assert (notice.receiver, "private" in notice.flags) == (writer, True)
        assert any("550 No such user" in line for line in notice.body)
    assert (answer.origin, answer.destination) == ("2:999/1", "2:999/3")
    assert "nobody@example.org" in returned.body[0] and server.envelopes == []


def test_a_subject_that_arrives_with_a_line_end_adds_no_header(board):
    crashwrite(board / "inbound", "2:999/3", "2:999/1", fromname="Bob Far", toname="jo@example.org",
               subject="Hi\r\nBcc: x@y")
    with SmtpServer() as server:
        process(board, "toss", "mail")
    (envelope,) = server.envelopes
    assert envelope.rcpt_tos == ["jo@example.org"] and "Bcc" not in envelope.mail
    assert envelope.mail["Subject"].split() == ["Hi", "Bcc:", "x@y"]

def test_mailboxes_are_emptied_once(board):
    ask_for_mailbox(board)
    add_user(board, "Bob Sysop", ImportEMail=1, EMailAddress=f"bob@{HOST}", Pop3Password="wrong-secret")
    board.nodes.add(Address="2:999/2", SysopName="Bob Sysop", ImportEMail=1, EMailAddress=f"node@{HOST}",
                    Pop3Password="edon")
    with Pop3Server() as server:
        server.mailboxes.update(ann=[MAIL, "Subject: Bare\n"], node=["INTL 2:999/9 2:999/8\n" + MAIL])
        for _ in range(2):
            process(board, "mail", "pack", status=1)
        assert server.mailboxes == dict(ann=[], node=[])

    mail, bare, copy = special_base(board, "EMail").messages()
    assert (mail.sender, mail.receiver, mail.body) == ("Jo <jo@example.org>", "Ann Author", [".", ".dot", "End"])
    assert mail.written == datetime(1996, 5, 14, 10, 5, 33) and "sent" in mail.flags
    assert (bare.subject, bare.body, copy.receiver) == ("Bare", [], "Bob Sysop")
    (netmail,) = Packet(board / "outbound/03e70002.out").messages()
    assert (netmail.origin, netmail.destination, netmail.subject) == ("2:999/1", "2:999/2", "Fetched")
    assert "private" in netmail.flags
    assert f"Unable to open the mailbox bob@{HOST}" in board.log() and "wrong-secret" not in board.log()


def test_a_long_sender_keeps_the_address_and_an_unreadable_date_gives_the_arrival(board):
    ask_for_mailbox(board)
    board.nodes.add(Address="2:999/2", SysopName="Bob Sysop", ImportEMail=1, EMailAddress=f"node@{HOST}",
                    Pop3Password="edon")
    name = "=?UTF-8?B?SsO2cmcgTcO8bGxlcg==?="
    with Pop3Server() as server:
        server.mailboxes.update(ann=[f"From: {name} of the far north <joerg@example.org>\nSubject: Ann's\n\nHi\n"],
                                node=[f"From: {name} <joerg@example.org>\nSubject: Node's\nDate: 1996-05-14\n\nHi\n"])
        before = datetime.now().replace(microsecond=0)
        process(board, "mail", "pack")

    (mail,) = special_base(board, "EMail").messages()
    (netmail,) = Packet(board / "outbound/03e70002.out").messages()
    assert (mail.sender, netmail.sender) == ("joerg@example.org", "joerg@example.org")
    assert before <= netmail.written <= datetime.now()


def fetched_mail(count):
    return [MAIL.replace("Fetched", f"Mail {n}") + "Filling\n" * 100 for n in range(count)]


# Each mail costs the e-mail base's syncs and one of fetched.dat: these kills fall on every one of them.
@pytest.mark.parametrize("sync", range(30, 36))
def test_a_fetch_killed_at_any_sync_stores_every_mail_once(board, tmp_path, sync):
    ask_for_mailbox(board)
    mails = fetched_mail(30)
    with Dovecot(tmp_path / "dovecot") as server:
        server.deliver("ann", *mails)
        board.run("/usr/bin/strace", "-f", "-o", "/dev/null", "-e", "trace=fdatasync", "-e",
                  f"inject=fdatasync:signal=KILL:when={sync}", BIN / "vandrel", "mail", "-daemon", status=None)
        assert len(special_base(board, "EMail").messages()) < len(mails)
        process(board, "mail")
        assert server.mailbox("ann") == 0
    subjects = [message.subject for message in special_base(board, "EMail").messages()]
    assert sorted(subjects) == sorted(f"Mail {n}" for n in range(len(mails)))
    assert not (board / "fetched.dat").exists()


JAM_FILES = (".jhr", ".jdt", ".jdx", ".jlr")
# The leak checker cannot stop a program that strace traces.
UNDER_PTRACE = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}


def traced(board, *options, words=("mail",)):
    """The exit status of vandrel run under strace with these options."""
    done = subprocess.run(["/usr/bin/strace", "-f", "-o", "/dev/null", *options, BIN / "vandrel", *words, "-daemon"],
                          cwd=board.path, capture_output=True, env={**os.environ, **UNDER_PTRACE}, timeout=PATIENCE)
    return done.returncode


def only_files(board):
    """The strace options that keep it to the files of the fetch, and so away from the sanitizers' pipes."""
    base = special_base(board, "EMail").path
    files = [board.path, base.parent, board / "fetched.dat", board / "vand1.log",
             *(base.with_suffix(suffix) for suffix in JAM_FILES)]
    return [option for file in files for option in ("-P", file)]


def count_calls(board, syscalls, words=("mail",), paths=None):
    trace = board.path.with_name(board.path.name + ".trace")
    traced(board, *(only_files(board) if paths is None else paths), "-qq", "-e", f"trace={syscalls}", "-o", trace,
           words=words)
    return sum(1 for line in trace.read_text(errors="replace").splitlines() if not line.startswith("+++"))


# One error a run: strace counts each system call apart.
@pytest.mark.parametrize("syscall, error", [("pwrite64", "ENOSPC"), ("fdatasync", "EIO"), ("fsync", "EIO")])
def test_a_fetch_that_meets_an_error_stores_every_mail_once(board, tmp_path, syscall, error):
    ask_for_mailbox(board)
    mails = fetched_mail(3)
    wanted = sorted(f"Mail {n}" for n in range(len(mails)))

    def fresh(name):
        copy = type(board).__new__(type(board))
        copy.__dict__.update(vars(board), path=tmp_path / name)
        shutil.copytree(board.path, copy.path)
        server.mailboxes["ann"] = list(mails)
        return copy

    with Pop3Server() as server:
        calls = count_calls(fresh("count"), syscall)
        assert calls > 0
        wrong = {}
        for n in range(1, calls + 1):
            copy = fresh(f"run{n}")
            status = traced(copy, *only_files(copy), "-e", f"inject={syscall}:error={error}:when={n}")
            first = sorted(message.subject for message in special_base(copy, "EMail").messages())
            # A pass that says it did all has done all.
            if status == 0 and (first != wanted or server.mailboxes["ann"]):
                wrong[n] = ("exit 0", first, len(server.mailboxes["ann"]), copy.log()[-400:])
            copy.run("vandrel", "mail", "-daemon", status=None)
            subjects = sorted(message.subject for message in special_base(copy, "EMail").messages())
            if subjects != wanted or server.mailboxes["ann"]:
                wrong[n] = (subjects, len(server.mailboxes["ann"]), copy.log()[-600:])
            shutil.rmtree(copy.path)
    assert not wrong, (sorted(wrong), wrong)


def test_a_fetch_that_cannot_note_its_mail_stores_none(board):
    ask_for_mailbox(board)
    (board / "fetched.dat").mkdir()
    with Pop3Server() as server:
        server.mailboxes["ann"] = fetched_mail(3)
        process(board, "mail", status=1)
        assert len(server.mailboxes["ann"]) == 3 and special_base(board, "EMail").messages() == []
        assert "Unable to write fetched.dat" in board.log()
        (board / "fetched.dat").rmdir()
        process(board, "mail")
        assert server.mailboxes["ann"] == []
    assert len(special_base(board, "EMail").messages()) == 3


def test_a_mail_is_deleted_only_once_its_note_is_on_disk(board, tmp_path):
    ask_for_mailbox(board)
    trace = tmp_path / "trace"
    with Pop3Server() as server:
        server.mailboxes["ann"] = fetched_mail(3)
        traced(board, "-y", "-s", "80", "-e", "trace=write,pwrite64,sendto,fdatasync", "-o", trace)
        assert server.mailboxes["ann"] == []
    written = synced = deletions = 0
    for line in trace.read_text(errors="replace").splitlines():
        if re.match(r"\d+ +pwrite64\(\d+<[^>]*/fetched\.dat>, \"\+ ", line):
            written += 1
        elif re.match(r"\d+ +fdatasync\(\d+<[^>]*/fetched\.dat>", line):
            synced = written
        elif re.match(r"\d+ +(write|sendto)\(\d+<(TCP|socket)[^>]*>, \"DELE ", line):
            deletions += 1
            assert synced >= deletions, line
    assert deletions == 3


def test_sigterm_ends_a_fetch_soon_and_what_it_stored_leaves_the_mailbox(board, tmp_path):
    ask_for_mailbox(board)
    mails = fetched_mail(300)
    with Dovecot(tmp_path / "dovecot") as server:
        server.deliver("ann", *mails)
        with board.start("vandrel", "mail", "-daemon") as fetch:
            board.wait_for_log("Msg#:", count=len(mails) // 3)
            fetch.terminate()
            assert fetch.wait(PATIENCE) == 1
        stored = len(special_base(board, "EMail").messages())
        assert stored < len(mails) and server.mailbox("ann") == len(mails) - stored
        process(board, "mail")
        assert server.mailbox("ann") == 0
    assert len(special_base(board, "EMail").messages()) == len(mails) and "Stopped before" in board.log()


def test_mail_that_is_not_stored_stays_in_the_mailbox(board):
    ask_for_mailbox(board)
    with Pop3Server() as server:
        server.mailboxes["ann"] = [MAIL + "Filling\n" * 20000, MAIL]
        board.run("/bin/sh", "-c", 'trap "" XFSZ; ulimit -f 100; exec "$0" mail -daemon', BIN / "vandrel", status=1)
        assert len(server.mailboxes["ann"]) == 1 and "Unable to store message #1" in board.log()
        process(board, "mail")
    assert [len(message.body) for message in special_base(board, "EMail").messages()] == [3, 20003]


def test_mail_servers_that_are_down_or_drop_cost_an_error_line(board):
    ask_for_mailbox(board)
    base = special_base(board, "EMail").post(Message(receiver="jo@example.org", flags=LOCAL))
    process(board, "mail", status=1)
    assert f"Unable to reach {HOST}" in board.log() and "Unable to open the mailbox" in board.log()

    with scripted(SMTP, "220-Hello\n220 there", "250 Hi", "250 Ok", "250 Ok", "354 Go on"), \
         scripted(POP3, "+OK", "+OK", "+OK", "+OK 2 200", "-ERR No names", "+OK\nSubject: Half\n\nof a"):
        process(board, "mail", status=1)
    assert f"Connection lost to {HOST}" in board.log() and "Unable to read message #1" in board.log()
    assert [message.flags for message in base.messages()] == [LOCAL]


def test_a_netmail_base_that_another_program_holds_is_named_and_its_mail_sent_later(board):
    netmail = special_base(board, "NetMail").post(
        Message(receiver="jo@example.org", destination="2:999/1", flags=LOCAL))
    with open(netmail.path.with_suffix(".jhr"), "r+b") as held:
        fcntl.lockf(held, fcntl.LOCK_EX, 1, 0)
        with SmtpServer() as server:
            process(board, "mail", status=1)
    assert board.log().count("is locked by another program") == 1 and server.envelopes == []

    with SmtpServer() as server:
        process(board, "mail")
    assert [envelope.rcpt_tos for envelope in server.envelopes] == [["jo@example.org"]]


@pytest.mark.parametrize("storage", [Storage.JAM, Storage.MSG], ids=lambda storage: storage.name)
def test_an_area_is_gated_both_ways(board, news, storage):
    area = gated_area(board, storage)
    news.post("First", body="..dot")
    area.post(Message(subject="Secret", flags={"private", "local"}),
              Message(subject="Ours\rX-Evil: 1", text=["\x01PID: x", ".", "Two", "SEEN-BY: 1/1"], flags=LOCAL))
    with news.running():
        process(board, "news")
        area.post(Message(subject="Theirs", sender="Far Away"))
        for _ in range(2):
            process(board, "news")

    _, ours, theirs = news.articles()
    assert (ours["From"], theirs["From"]) == ("Ann Author <ann@bbs.example>", "Far Away <anonymous@bbs.example>")
    assert (ours["Lines"], ours["X-Evil"], ours["X-Newsreader"]) == ("2", None, "Vandrel Version 2.99.39")
    held = [(message.subject, message.body) for message in area.messages()]
    assert held[-4:] == [("Secret", ["Hello"]), ("First", [".dot"]), ("Ours X-Evil: 1", [".", "Two"]),
                         ("Theirs", ["Hello"])]
    assert marks(board)[1] == news.FIRST + 2 and board.read("echotoss.log").split() == ["GATED"]
    assert "(Toss=0002,Sent=0001)" in board.log() and "3 message(s): 1 Sent, 2 Received" in board.log()


def test_an_article_that_the_board_posted_goes_to_no_link_that_had_it(board, news, tmp_path):
    peer = CrashMail(tmp_path / "peer", "2:999/2", ["2:999/1"], ["GATED"], Storage.MSG)
    area = gated_area(board, links=["2:999/2", "2:999/3"])
    peer.base("GATED").post(Message(flags={"sent"}),  # it never scans 1.msg
                            Message(subject="Theirs", text=["\x01MSGID: 2:999/2 1", "Hello"], flags=LOCAL))
    peer.scan()
    for number, packet in enumerate(peer.mail()):
        packet.rename(board / "inbound" / f"{number}.pkt")
    with news.running():
        process(board, "toss", "news", "scan", "pack")
        # The board's own message has gone to the links before its article comes back.
        area.post(Message(subject="Ours", text=["\x01MSGID: 2:999/1 7", "Hello"], flags=LOCAL))
        process(board, "scan", "pack")
        process(board, "news", "scan", "pack")

    (article, ours) = news.articles()[-2:]
    assert (article["X-FTN-MSGID"], ours["X-FTN-MSGID"]) == ("2:999/2 1", "2:999/1 7")
    back = area.messages()[-2:]
    assert [message.lines_after("\x01MSGID: ") for message in back] == [["2:999/2 1"], ["2:999/1 7"]]
    carry(board, "2:999/2", peer.inbound)
    peer.toss()
    assert peer.base("GATED").subjects() == ["Test", "Theirs", "Ours"] and peer.base("BAD").subjects() == []
    third = tmp_path / "third"
    third.mkdir()
    for bundle in carry(board, "2:999/3", third):
        with zipfile.ZipFile(bundle) as archive:
            archive.extractall(third / "packets")
    sent = [message for packet in sorted((third / "packets").iterdir()) for message in Packet(packet).messages()]
    assert sorted(message.subject for message in sent) == ["Ours", "Theirs"]
    sent.sort(key=lambda message: message.subject, reverse=True)
    assert sent[0].lines_after("\x01MSGID: ") == ["2:999/2 1"] and sent[0].lines_after("\x01PATH: ") == ["999/2 1"]


def test_a_message_is_posted_only_once_the_board_will_know_its_article(board, news):
    area = gated_area(board).post(Message(subject="Ours", text=["\x01MSGID: 2:999/1 7", "Hello"], flags=LOCAL))
    (board / "articles.dat").mkdir()
    with news.running():
        process(board, "news", status=1)
        assert news.articles() == [] and area.subjects() == ["Ours"]
        assert "Unable to write articles.dat" in board.log()
        (board / "articles.dat").rmdir()
        # The group's range is the one that the server gave before the posting.
        for _ in range(2):
            process(board, "news")
        (article,) = news.articles()
    (back,) = area.messages()
    assert article["X-FTN-MSGID"] == "2:999/1 7" and back.lines_after("\x01MSGID: ") == ["2:999/1 7"]
    assert not (board / "articles.dat").exists()


def test_only_the_newest_articles_are_fetched(board, news):
    area = gated_area(board)
    board.configure(NewsMaxMessages=2)
    news.post("1", "2", "3", "4")
    with news.running():
        process(board, "news")
    assert area.subjects() == ["3", "4"] and marks(board)[1] == news.FIRST + 3


def test_a_refused_posting_is_kept_and_passed_over(board, news):
    area = gated_area(board).post(Message(flags=LOCAL))
    (news.path / ".nopost").touch()
    with news.running():
        for status in (1, 0):
            process(board, "news", status=status)
    assert area.subjects() == ["Test"] and board.log().count("Server error: 4") == 1


def test_a_news_server_that_fails_moves_no_mark_past_a_message(board):
    area = gated_area(board).post(Message(flags=LOCAL))
    board.configure(NewsMaxMessages=50)
    board.areas.set("GATED", LastRetrieved=7)
    process(board, "news", status=1)
    assert marks(board) == (0, 7) and f"Unable to select {GROUP}" in board.log()

    with scripted(NNTP, "200 Hello", "211 3 20 100", "340 Go on"):
        process(board, "news", status=1)
    assert marks(board) == (0, 7) and f"Connection lost in {GROUP}" in board.log()

    # Whether the posting that broke off arrived, then the posting again.
    with scripted(NNTP, "200 Hello", "211 3 20 22", "430 No such article", "440 No", "423 Expired", "223 20", "220 20\nSubject: Whole\n\n.",
                  "223 21", "430 Cancelled", "223 21", "223 22", "220 22\nSubject: Half\n\nof a"):
        process(board, "news", status=1)
    assert marks(board) == (1, 21) and area.subjects() == ["Test", "Whole"]


def test_fetching_crosses_a_wide_gap_behind_an_expired_mark(board):
    area = gated_area(board)
    board.areas.set("GATED", LastRetrieved=500)
    group = "211 2 1 9000"
    with scripted(NNTP, "200 Hello", group, *["423 Expired"] * 17, group, "223 1", "223 9000",
                  "220 9000\nSubject: Far\n\n.", "421 No more", "205 Bye"):
        process(board, "news")
    assert area.subjects() == ["Far"] and marks(board)[1] == 9000 and "!" not in board.log()


def test_a_caller_reads_and_answers_a_newsgroup(board, news):
    board.areas.add(Key="NEWS", Storage=NEWSGROUP, Newsgroup=GROUP)
    news.post("Apples", "Pears", body="..ripe")
    with news.running(), Line(board) as line:
        caller = Caller(line).log_in("Ann Author")
        caller.choose("M", "Messages")
        caller.choose("ANEWS\r", "Messages NEWS")
        first, second, back = (read_message(caller, key) for key in "NNP")
        assert "Jo Poster" in first and "Apples" in first and "\n.ripe" in first
        assert "Pears" in second and "Apples" in back

        caller.press("E")
        write_and_save(caller, "Plums, too.", "Messages NEWS")
    answer = news.articles()[-1]
    assert "Apples" in answer["Subject"] and answer.get_payload().startswith("Plums, too.")


def test_a_callers_mail_reaches_the_server(board):
    with Line(board) as line:
        caller = Caller(line).log_in("Ann Author")
        caller.choose("E", "Mail")
        caller.press("I")
        caller.answer("To:", "jo@example.org")
        caller.answer("Subject:", "Plums")
        caller.confirm("Private", "y")
        write_and_save(caller, "Ripe.", "Mail")
    with SmtpServer() as server:
        process(board, "mail")
    (envelope,) = server.envelopes
    assert (envelope.mail_from, envelope.rcpt_tos) == ("ann@bbs.example", ["jo@example.org"])
    assert (envelope.mail["Subject"], envelope.mail.get_payload().split()) == ("Plums", ["Ripe."])


# What an outsider may write to steer the mail: every value that would do so holds 666, KFS or OTHER.
FORGED_BODY = ["\x01MSGID: 2:666/1 2", "\x01FLAGS DIR KFS", "\x01INTL 2:666/1 2:666/2", "\x01AREA:OTHER",
               "SEEN-BY: 666/1 999/2 999/3", "\x01PATH: 666/1 999/2", "Signed, \x01Mallory"]
SHOWN_BODY = ["@MSGID: 2:666/1 2", "@FLAGS DIR KFS", "@INTL 2:666/1 2:666/2", "@AREA:OTHER",
              " SEEN-BY: 666/1 999/2 999/3", "@PATH: 666/1 999/2", "Signed, @Mallory"]
FORGED_HEADERS = ("X-FTN-SEEN-BY: 999/2 999/3\nX-FTN-PATH: 666/1 999/2\nX-FTN-MSGID: 2:666/1 1\nX-FTN-AREA: OTHER\n"
                  "X-FTN-FLAGS: KFS\nX-FTN-TID: a\x01PATH: 666/1\nMSGID: 2:666/1 3\nINTL 2:666/1 2:666/2\n")


def steering(message):
    """The control lines that an outsider wrote, other than headers."""
    return [line for line in message.text if line.startswith(("\x01", "SEEN-BY")) and not line.startswith("\x01X-")
            and any(mark in line for mark in ("666", "KFS", "OTHER"))]


def test_an_outsiders_article_stays_text_and_goes_to_every_link(board, news, tmp_path):
    area = gated_area(board, links=["2:999/2", "2:999/3"])
    news.post("Forged", body="\n".join(FORGED_BODY), headers=FORGED_HEADERS)
    with news.running():
        process(board, "news", "scan", "pack")
    (message,) = area.messages()
    assert steering(message) == [] and message.body[-len(SHOWN_BODY):] == SHOWN_BODY
    assert not any("\x01" in line[1:] for line in message.text)
    for link in ("2:999/2", "2:999/3"):
        inbound = tmp_path / link.replace(":", "-").replace("/", "-")
        assert carried_subjects(board, link, inbound) == ["Forged"]
        (sent,) = [message for packet in inbound.glob("*.pkt") for message in Packet(packet).messages()]
        assert steering(sent) == [] and sent.body[-len(SHOWN_BODY):] == SHOWN_BODY


def test_an_outsiders_mail_stays_text_for_a_user_and_for_a_node(board):
    ask_for_mailbox(board)
    board.nodes.add(Address="2:999/2", SysopName="Bob Sysop", ImportEMail=1, EMailAddress=f"node@{HOST}",
                    Pop3Password="edon")
    forged = FORGED_HEADERS.replace("X-FTN-", "X-Any-") + MAIL.replace(".\n.dot\nEnd\n", "\n".join(FORGED_BODY))
    with Pop3Server() as server:
        server.mailboxes.update(ann=[forged], node=[forged])
        process(board, "mail", "pack")
    (mail,) = special_base(board, "EMail").messages()
    (netmail,) = Packet(board / "outbound/03e70002.out").messages()
    for message in (mail, netmail):
        assert steering(message) == [] and message.body[-len(SHOWN_BODY):] == SHOWN_BODY
    assert (netmail.destination, netmail.receiver) == ("2:999/2", "Bob Sysop") and "kill_sent" not in netmail.flags


def test_a_fidonet_reply_to_gated_mail_reaches_a_long_address(board, tmp_path):
    writer = "christopher.montgomery-worthington@mail.university-of-nowhere.example"
    assert len(writer) == 69
    board.nodes.add(Address="2:999/2", SysopName="Bob Sysop", ImportEMail=1, EMailAddress=f"node@{HOST}",
                    Pop3Password="edon")
    with Pop3Server() as mailboxes:
        mailboxes.mailboxes["node"] = [MAIL.replace("Jo <jo@example.org>", f"Chris <{writer}>")]
        process(board, "mail", "pack")
        (netmail,) = Packet(board / "outbound/03e70002.out").messages()
        # What a FidoNet reader does with these lines when its user answers.
        (address,) = netmail.lines_after("\x01REPLYADDR ")
        (gateway,) = netmail.lines_after("\x01REPLYTO ")
        at, name = gateway.split(" ", 1)
        assert (address, at) == (writer, "2:999/1")
        crashwrite(board / "inbound", "2:999/2", at, fromname="Bob Sysop", toname=name, subject="Re: Fetched",
                   text=[f"To: {address}", "", "Thanks."])
        with SmtpServer() as server:
            process(board, "toss", "mail")
    (envelope,) = server.envelopes
    assert envelope.rcpt_tos == [writer] and envelope.mail.get_payload().split() == ["Thanks."]
    assert envelope.mail["To"].endswith(writer)


# A fetch renames nothing: its state files are written in place, and removed when they are done with.
NEWS_STEPS = [("pwrite64", "signal=KILL"), ("fdatasync", "signal=KILL"), ("unlink", "signal=KILL"),
              ("pwrite64", "error=ENOSPC"), ("fdatasync", "error=EIO"), ("unlink", "error=EIO")]


@pytest.mark.parametrize("syscall, action", NEWS_STEPS, ids=[f"{call}-{action[-5:]}" for call, action in NEWS_STEPS])
def test_a_news_exchange_cut_short_at_any_step_posts_and_stores_each_message_once(board, tmp_path, syscall, action):
    gated_area(board, links=["2:999/2"]).post(Message(subject="Ours", flags=LOCAL))
    theirs = ["Theirs 1", "Theirs 2"]
    wanted = sorted(["Ours", *theirs])

    def fresh(name):
        """A copy of the board, and a server that has only the others' articles."""
        copy = type(board).__new__(type(board))
        copy.__dict__.update(vars(board), path=tmp_path / name)
        shutil.copytree(board.path, copy.path)
        news = NewsServer(tmp_path / f"{name}-spool", GROUP)
        news.post(*theirs)
        base = area_base(copy, "GATED").path
        files = [copy.path, base.parent, *(copy / name for name in ("articles.dat", "msg.dat", "msg.idx",
                                                                     "echotoss.log", "vand1.log")),
                 *(base.with_suffix(suffix) for suffix in JAM_FILES)]
        return copy, news, [option for file in files for option in ("-P", file)]

    counted, news, paths = fresh("count")
    with news.running():
        calls = count_calls(counted, syscall, words=("news",), paths=paths)
    assert calls > 0
    wrong = {}
    for n in range(1, calls + 1):
        copy, news, paths = fresh(f"run{n}")
        with news.running():
            status = traced(copy, *paths, "-e", f"inject={syscall}:{action}:when={n}", words=("news",))
            first = sorted(area_base(copy, "GATED").subjects())
            # The group's range is the one that the server gave before the posting.
            for _ in range(2):
                copy.run("vandrel", "news", "-daemon", status=None)
            posted = sorted(article["Subject"] for article in news.articles())
        stored = sorted(area_base(copy, "GATED").subjects())
        if status == 0 and first != sorted(theirs):
            wrong[n] = ("exit 0", first)
        if (posted, stored) != (wanted, wanted):
            wrong[n] = (status, posted, stored)
        shutil.rmtree(copy.path)
    assert not wrong, (calls, wrong)
