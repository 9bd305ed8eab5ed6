"""Packets and bases against an independent tosser."""

from datetime import datetime

import pytest

from harness.crashmail import CrashMail, crashwrite
from harness.msgbase import Message, Packet, Storage

US, PEER, DOWNLINK = "2:999/1", "2:999/2", "2:999/3"
WRITTEN = datetime(2024, 7, 5, 0, 15)


def echomail(subject):
    text = ["AREA:TEST", f"\x01MSGID: {US} {subject}", "Grüße", "x" * 900, f" * Origin: Here ({US})", "SEEN-BY: 999/1 2"]
    return Message(subject=subject, text=text, origin=US, destination=PEER, written=WRITTEN)


def toss(peer, *messages):
    packet = Packet(peer.directory / "ours.pkt", US, PEER, "SECRET").post(*messages)
    peer.receive(packet.path)
    packet.path.unlink()
    peer.toss(secure=True)


def make_peer(tmp_path, **options):
    return CrashMail(tmp_path / "peer", PEER, links=[US, DOWNLINK], areas=["TEST"], password="SECRET", **options)


def test_packets_from_crashwrite_are_read(tmp_path):
    echo = Packet(crashwrite(tmp_path / "a", PEER, US, ["One", "Two"], area="TEST", subject="Echo", password="SECRET"))
    assert echo.envelope() == (PEER, US, "SECRET")
    (message,) = echo.messages()
    assert (message.subject, message.text[0], message.body[:2]) == ("Echo", "AREA:TEST", ["One", "Two"])

    net = crashwrite(tmp_path / "b", "1:10/20.3", "2:999/1.4", fromname="Ann", toname="Bob", pktfromaddr=PEER,
                     pkttoaddr=US)
    (message,) = Packet(net).messages()
    assert (message.sender, message.origin, message.receiver, message.destination) == \
        ("Ann", "1:10/20.3", "Bob", "2:999/1.4")
    assert "private" in message.flags


@pytest.mark.parametrize("storage", [Storage.JAM, Storage.MSG], ids=lambda storage: storage.name)
def test_crashmail_tosses_our_packet_and_we_read_its_bases(tmp_path, storage):
    peer = make_peer(tmp_path, storage=storage)
    netmail = Message(origin="1:10/20.3", destination=PEER, flags={"private"}, written=WRITTEN)
    toss(peer, echomail("one"), netmail, echomail("two"))

    stored = [message for message in peer.base("TEST").messages() if message.sender == "Ann Author"]
    assert [message.subject for message in stored] == ["one", "two"], peer.log()
    assert (stored[0].body, stored[0].written) == (echomail("one").body, WRITTEN)
    assert stored[0].lines_after("\x01MSGID: ") == [f"{US} one"]
    assert stored[0].lines_after("SEEN-BY: ")

    (received,) = peer.base("NETMAIL").messages()
    assert (received.origin, received.destination, received.body) == ("1:10/20.3", PEER, ["Hello"])
    assert "private" in received.flags

    (forwarded,) = peer.mail()
    assert Packet(forwarded).subjects() == ["one", "two"]


def test_crashmail_adds_to_our_jam_base_also_after_a_pack(tmp_path):
    peer = make_peer(tmp_path)
    base = peer.base("TEST").post(*(Message(subject=name, flags={"sent"}) for name in "abc"))
    toss(peer, echomail("d"))
    base.delete(1, 3)
    base.pack()
    toss(peer, echomail("e"))
    base.post(Message(subject="f", origin=PEER, flags={"local"}))
    assert [(message.number, message.subject) for message in base.messages()] == [(2, "b"), (4, "d"), (5, "e"), (6, "f")]
    assert b"\n" not in base.path.with_suffix(".jdt").read_bytes()


def test_crashmail_exports_from_our_msg_bases(tmp_path):
    peer = CrashMail(tmp_path, PEER, links=[US], areas=["TEST"], storage=Storage.MSG)
    peer.base("TEST").post(*(Message(subject=name, origin=PEER, flags={"local"}) for name in "ab"))
    netmail = Message(subject="c", origin=f"{PEER}.5", destination=f"{US}.7", flags={"local"})
    peer.base("NETMAIL").post(Message(flags={"sent"}), netmail)
    peer.scan()

    sent = {message.subject: message for packet in peer.mail() for message in Packet(packet).messages()}
    assert sorted(sent) == ["a", "b", "c"], peer.log()
    assert (sent["c"].origin, sent["c"].destination) == (f"{PEER}.5", f"{US}.7")


def test_the_peer_harness_exchanges_bundles(tmp_path):
    peer = make_peer(tmp_path, zipped=True)
    toss(peer, echomail("one"))
    downlink = CrashMail(tmp_path / "downlink", DOWNLINK, links=[PEER], areas=["TEST"], password="SECRET")
    downlink.receive(*peer.mail())
    downlink.toss()
    assert downlink.base("TEST").subjects() == ["one"], downlink.log()
