"""Private mail between callers of the sample board, and from a caller to another FidoNet system."""

from harness import mail
from harness.caller import Caller, add_user
from harness.crashmail import CrashMail
from harness.line import Line
from harness.msgbase import Message

BOARD, PEER = "2:999/1", "2:999/2"


def log_in_with_mail_check(line, name):
    caller = Caller(line)
    caller.give_password(name)
    caller.answer("Press [Enter]")
    caller.expect("Checking your mailbox")
    return caller


def test_local_mail_is_announced_at_login_and_its_answer_stays_local(board):
    for name in "Ann Smith", "Eve Prying":
        add_user(board, name)
    add_user(board, "Bob Baker", MailCheck=1, FullScreenEditor=1)

    with Line(board) as line:
        ann = Caller(line).log_in("Ann Smith")
        ann.choose("E", "Mail")
        ann.press("W")
        ann.answer("To:", "bob baker")
        ann.answer("Subject:", "Hush")
        ann.answer("Private")
        ann.answer("Type your message", "Lunch at noon?\r/OK")
        ann.confirm("Select:", "S")
        ann.expect("E-MAIL MESSAGE #1 WRITTEN TO DISK")
        ann.at_prompt("Mail")
        ann.log_off()

        bob = log_in_with_mail_check(line, "Bob Baker")
        assert "Lunch at noon?" in bob.confirm("More [", "y")
        bob.confirm("Next Msg", "R")
        assert "on this system" in bob.answer("Private")
        bob.confirm("Control-N", "Gladly.\x0e")
        bob.expect("THE FULL-SCREEN EDITOR")
        bob.answer("Press [Enter]")
        bob.confirm("Gladly.", "\x1a")
        bob.confirm("Next Msg", "Y")
        bob.expect("No more mail waiting")
        bob.at_prompt("Main")
        bob.log_off()

        eve = Caller(line).log_in("Eve Prying")
        eve.choose("E", "Mail")
        for keys in "N", "P", "T", "1\r", "E":
            eve.choose(keys, "Mail")
        assert not {"Hush", "Lunch", "Gladly."} & set(eve.text().split())

    letter, answer = mail.special_base(board, "EMail").messages()
    assert letter.flags == {"local", "private", "received"}
    assert (answer.receiver, answer.body[0], answer.destination) == ("Ann Smith", "Gladly.", "")
    mail.process(board)
    assert mail.special_base(board, "NetMail").messages() == [] and board.names("outbound") == []


def test_fidonet_mail_and_the_answer_to_netmail_reach_the_peer(board, tmp_path):
    add_user(board, "Ann Smith", MailCheck=1)
    question = Message("Pat Peer", "Ann Smith", "Question", ["Are you there?"], PEER, BOARD, {"private"})
    mail.make_packet(board / "protected", question)
    mail.process(board, "toss")

    with Line(board) as line:
        ann = log_in_with_mail_check(line, "Ann Smith")
        ann.confirm("More [", "y")
        ann.confirm("Next Msg", "R")
        assert "on another FidoNet BBS" in ann.answer("Private")
        ann.answer("Type your message", "I am.\r/SAVE")
        ann.confirm("Next Msg", "N")
        ann.at_prompt("Main")

        ann.choose("E", "Mail")
        ann.press("F")
        ann.answer("To:", "sue sysop")
        ann.answer("Address:", "999/2")
        ann.confirm("anyway", "y")
        ann.answer("Subject:", "Greetings")
        ann.answer("Private")
        ann.answer("Type your message", "Hello there.\r/SAVE")
        ann.expect("WRITTEN TO DISK")

    mail.process(board)
    peer = CrashMail(tmp_path / "peer", PEER, [BOARD])
    assert mail.carry(board, PEER, peer.inbound)
    peer.toss(secure=True)

    received = peer.base("NETMAIL").messages()
    assert [(m.sender, m.receiver, m.subject, m.body[0], m.origin) for m in received] == [
        ("Ann Smith", "Pat Peer", "Question", "I am.", BOARD),
        ("Ann Smith", "Sue Sysop", "Greetings", "Hello there.", BOARD),
    ]
    assert len({m.lines_after("\x01MSGID: ")[0] for m in received}) == 2
