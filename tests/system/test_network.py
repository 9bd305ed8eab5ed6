"""A small network that runs by itself: two leaves and a hub with two lines, each under its own scheduler."""

import pytest
from harness import BIN, mail, wait_until
from harness.board import PROBE_FOR_ANSI, Board
from harness.caller import Caller, add_user, iemsi_packet, keep_midnight_away
from harness.exchange import Exchange

HUB, NORTH, SOUTH = "2:999/1", "2:999/2", "2:999/3"
HUB_LINE_1, HUB_LINE_2, NORTH_LINE, SOUTH_LINE = "5511", "5512", "5520", "5530"
ZIP_SIGNATURE = b"PK\x03\x04"


def make_board(directory, address, links):
    board = Board(directory, address, AnsiAtLogon=PROBE_FOR_ANSI, AfterCaller="sh export.sh")
    board.write("export.sh", f"{BIN}/vandrel scan pack -daemon && touch rescan.now\n")
    board.events.set("All day", CallDelay=1)
    keep_midnight_away(board)
    for link, number in links.items():
        board.nodes.add(Address=link, Phone=number, SessionPassword="SESSION", Compressor="Z",
                        InPacketPassword="PACKET", OutPacketPassword="PACKET")
        board.link("SAMPLE.ECHO", link)
    return board


@pytest.mark.timeout(600)
def test_an_answer_comes_back_through_the_hub_though_a_call_is_cut(tmp_path, cleanup):
    hub = make_board(tmp_path / "Hub", HUB, {NORTH: NORTH_LINE, SOUTH: SOUTH_LINE})
    north = make_board(tmp_path / "North", NORTH, {HUB: HUB_LINE_1})
    south = make_board(tmp_path / "South", SOUTH, {HUB: HUB_LINE_2})
    add_user(north, "Ann North")
    add_user(south, "Bob South")
    cuts = []

    def cut_the_first_bundle_from_the_south(number, sent):
        if not cuts and number == HUB_LINE_2 and ZIP_SIGNATURE in sent:
            cuts.append(number)
            return True

    def wait_for_messages(board, count):
        wait_until(lambda: board.log().count("SAMPLE.ECHO          (Toss=0001)") >= count,
                   lambda: "\n".join(["mail:", north.log(), hub.log(1), hub.log(2), south.log()]), patience=200)

    def call(phone, name):
        caller = Caller(phone)
        caller.confirm("EMSI_IRQ", iemsi_packet(name))
        return caller.pass_welcome().enter_area("ECHO")

    def write_and_leave(caller, keys):
        caller.press(keys + "\r/SAVE\r")
        caller.expect("WRITTEN TO DISK")
        caller.at_prompt("Messages")
        caller.log_off()

    exchange = cleanup.enter_context(Exchange(cut_the_first_bundle_from_the_south))
    exchange.plug_in(hub, HUB_LINE_1)
    exchange.plug_in(hub, HUB_LINE_2, line=2)
    north_line, south_line = exchange.plug_in(north, NORTH_LINE), exchange.plug_in(south, SOUTH_LINE)

    write_and_leave(call(north_line, "Ann North"), "WAll\rWeather\rIs it warm down there?")

    wait_for_messages(south, 1)
    bob = call(south_line, "Bob South")
    assert "Is it warm down there?" in bob.read_next()
    write_and_leave(bob, "EWarm and dry.")

    wait_for_messages(north, 1)
    assert cuts
    for board in north, hub, south:
        said = [(message.sender, message.body[0]) for message in mail.area_base(board, "ECHO").messages()]
        assert said == [("Ann North", "Is it warm down there?"), ("Bob South", "Warm and dry.")]
        assert not mail.special_base(board, "Dupes").messages() and not mail.special_base(board, "Bad").messages()
    assert "Toss=0001" in hub.log(1) and "Toss=0001" in hub.log(2)
