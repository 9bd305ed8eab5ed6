"""The operator's menu and the configuration editor, on a real terminal."""

import zipfile

import pytest
from harness import BIN, wait_until
from harness.board import Board
from harness.console import ENTRIES, MENU_BAR, Operator
from harness.foreign_jam import BODY, KLUDGE_LINES, write_base
from harness.line import Line, connect
from harness.mail import add_echo, area_base, carry, echomail, make_packet, process, special_base
from harness.msgbase import Base, Message, Packet, Storage
from harness.terminal import DOWN, ENTER, ESC, LEFT, Terminal, alt

FAR = "2:999/2"

# The entries that open a window under another title than their own text.
TITLES = {
    "Request file(s)": "Request File(s)", "Send file(s)": "File Attach", "Forced poll": "Forced Poll",
    "New ECHOmail link": "New Echomail Link", "Rescan ECHOmail": "Rescan Area(s)",
    "General Options:BBS": "General BBS Options", "Hardware": "Modem Hardware", "Nodelist Flags": "Nodelist flags",
}
# Those that open none, and what they log.
COMMANDS = {
    "Rebuild Outbound": "queue record(s)", "Write AREAS.BBS": "areas.bbs has been written", "Build nodelist index": "",
    "Import Mail": "Import From", "Export echomail": "Scanning messages", "Pack NetMail": "queue record(s)",
    "Process ECHOmail": "Import From", "Process NEWSgroups": "", "Process E-Mail": "", "Process TIC files": "",
    "Import from bad msgs.": "Import From", "User Limits": "", "External Protocols": "",
}
ON_THE_LINE = "Local Login", "Answer Now"


def stored(board):
    return {path: path.read_bytes() for path in board.path.rglob("*")
            if path.is_file() and path.suffix != ".log" and path.stat().st_size > 0}


@pytest.fixture
def line(board, cleanup):
    # The menu loads the configuration again, and with it the device.
    board.configure(ModemPort="line1", NewsServer="", MailServer="", AreasBbs="areas.bbs")
    board.events.clear()
    return cleanup.enter_context(Line(board, console=True))


@pytest.fixture
def operator(line):
    return Operator(line.console)


def test_every_dialog_opens_and_is_left_without_a_trace(board, operator):
    files, screen = stored(board), operator.text()
    for entry in [entry for entry in ENTRIES if entry not in (*COMMANDS, *ON_THE_LINE)]:
        operator.open(entry)
        operator.escape("main.mnu" if entry == "Menu Files" else f"{TITLES.get(entry, entry)} ═")
        wait_until(lambda: operator.text() == screen, lambda: f"the console after {entry}, not\n{operator.text()}")

    operator.open("General Options")
    operator.fill({0: "7", 1: "other.log"})
    operator.wait_for("other.log")
    operator.send("c")
    operator.wait_closed()
    operator.open("General Options")
    operator.wait_for("Task Number    1 ")
    assert stored(board) == files


def test_every_command_runs(board, line, operator):
    for entry, logged in COMMANDS.items():
        before = board.log().count(logged)
        operator.open(entry)
        board.wait_for_log(logged, count=before + bool(logged))
        if entry == "Write AREAS.BBS":
            operator.wait_for("areas.bbs has been written")
            operator.send(ENTER)
            operator.wait_closed()
    assert "SAMPLE.ECHO" in board.read("areas.bbs")

    operator.open("Local Login")
    operator.wait_for("name")
    operator.terminal.send(alt("h"))
    operator.wait_for("OUTBOUND / REMOTE")
    operator.open("Answer Now")
    line.wire.expect("ATA\r")


def test_the_help_pull_down_stays_open_though_nothing_in_it_can_be_chosen(operator):
    operator.open("Nodes")
    operator.escape(" Nodes ═")
    operator.send(ESC)
    operator.wait_for("Help index")
    operator.send(ENTER, DOWN, LEFT)
    operator.escape("Local Login")
    operator.escape(MENU_BAR)


def set_up_a_system(operator):
    def dialog(entry, texts, *keys):
        operator.open(entry)
        operator.wait_for("║")
        operator.fill(texts)
        operator.send(*keys)

    def confirm():
        operator.send("o")
        operator.wait_closed()

    def add(texts):
        operator.send("a")
        operator.fill(texts)
        operator.send("o")

    dialog("Site Informations", {0: "Typed In", 1: "Ann Example"})
    confirm()
    dialog("Addresses", {}, "a", "21:7/1", ENTER)
    confirm()
    dialog("Directory / Paths", {1: "Out", 2: "In", 3: "In", 4: "Safe", 5: "Lists"})
    confirm()

    dialog("Compressors", {})
    add({0: "ZIP", 1: "Zip"})
    operator.fill({3: "504B", 4: "zip -jqm %a %f", 5: "unzip -ojqL %a %f"})
    operator.choose(9)
    operator.send("c")
    operator.wait_for("Linux    Yes")
    operator.escape(" Compressors ═")

    dialog("Nodes", {})
    add({0: "21:7/2", 1: "Uplink"})
    operator.send("s")
    operator.fill({0: "s3cret!", 1: "pk-t"})
    operator.wait_for("Session Pwd.     ******* ")
    operator.send("o", "c")
    operator.terminal.wait_gone("Node Security")
    operator.escape(" Nodes ═")

    dialog("Message Areas", {})
    add({0: "news", 1: "The news"})
    operator.choose(6)
    operator.fill({9: "NET.NEWS"})
    operator.send("c", "k", "a", "21:7/2", ENTER)
    operator.wait_for("21:7/2  ")
    operator.send("o")
    operator.terminal.wait_gone(" Links ═")
    operator.escape(" Message Areas ═")

    dialog("Event Scheduler", {}, "a")
    operator.choose(0)
    operator.choose(1)
    operator.send("o")
    operator.fill({1: "4:30", 2: "60"})
    operator.send("o", "s")
    operator.wait_for("Call Delay     30")
    operator.terminal.wait_gone("Add Event")
    operator.wait_for("04:30")
    operator.escape(" Event Scheduler ═")


def test_a_system_is_set_up_from_nothing(tmp_path):
    with Terminal([BIN / "vandrel"], cwd=tmp_path) as terminal:
        set_up_a_system(Operator(terminal))
        terminal.send(alt("x"))
        assert terminal.wait_exit() == 0

    packet = Packet(tmp_path / "0000abcd.pkt", "21:7/2", "21:7/1", "PK-T")
    packet.post(Message(subject="First light", text=["AREA:NET.NEWS", "Hello", " * Origin: Up (21:7/2)"]))
    (tmp_path / "Safe").mkdir()
    with zipfile.ZipFile(tmp_path / "Safe/0000ffff.mo0", "w") as bundle:
        bundle.write(tmp_path / "0000abcd.pkt", "0000abcd.pkt")

    with Terminal([BIN / "vandrel"], cwd=tmp_path) as terminal:
        operator = Operator(terminal)
        operator.wait_for("21:7/1")
        for entry, shown in [("Site Informations", "Typed In"), ("Directory / Paths", "Prot. Inbound  Safe/"),
                             ("Compressors", "unzip -ojqL %a %f"), ("Event Scheduler", "-M-----"),
                             ("Nodes", "Uplink")]:
            operator.open(entry)
            operator.escape(shown)
        operator.open("Message Areas")
        operator.wait_for("NET.NEWS")
        operator.send("k")
        operator.escape("21:7/2")
        operator.escape(" Message Areas ═")
        operator.send(alt("i"))
        wait_until(lambda: "1 ECHOmail, 0 Dupes, 0 Bad" in (tmp_path / "vand1.log").read_text(), operator.text)
    assert Base(Storage.SQUISH, tmp_path / "news").subjects() == ["First light"]
    assert b"s3cret!\0" in (tmp_path / "Lists/nodes.dat").read_bytes()


def test_what_the_operator_queues_is_sent_in_one_session(board, line, operator, tmp_path, cleanup):
    far = Board(tmp_path / "Far", FAR)
    far.events.set("All day", MailOnly=1)
    board.nodes.add(Address=FAR, SystemName="Far Away", Phone="555-0002")
    letter = board.write("Letter.txt", "Dear all")

    for key, answers, flavours in [("s", ["Letter.txt", "h"], "   H "),
                                   ("m", ["n"], "N  H "), ("r", ["one.zip two.zip", "c"], "NC H ")]:
        operator.send(alt(key), "2", ENTER)
        operator.wait_for("Far Away")
        operator.send(*(answer + ENTER for answer in answers))
        operator.wait_for(f"0   0   {flavours}")
    assert board.names("outbound") == [f"03e70002.{extension}" for extension in ("clo", "flo", "hlo", "req")]
    assert board.read("outbound/03e70002.req") == "one.zip\ntwo.zip\n"

    answering, calling = cleanup.enter_context(Line(far)), cleanup.enter_context(Line(board, "poll", FAR, number=2))
    connect(calling, answering)
    assert calling.wait_exit() == 0
    operator.send(alt("q"))
    operator.wait_for("Nothing in outbound area")
    assert far.read("inbound/letter.txt") == "Dear all" and letter.exists()


def test_a_rescan_packs_the_named_areas_for_the_node(board, operator):
    board.nodes.add(Address=FAR, SystemName="x" * 60)
    for tag in "ONE", "TWO", "THREE":
        add_echo(board, tag)
        area_base(board, tag).post(Message(subject=tag.title(), text=["Hello"]))

    operator.open("Rescan ECHOmail")
    operator.send("2", ENTER)
    operator.wait_for(f"xx {FAR}")
    operator.send("three missing ONE", ENTER, alt("x"))
    assert operator.terminal.wait_exit() == 0
    packet = Packet(board / "outbound/03e70002.xpr", "2:999/1", FAR)
    assert [(message.subject, message.text[0]) for message in packet.messages()] == [
        ("Three", "AREA:THREE"), ("One", "AREA:ONE")]


def test_bad_mail_goes_back_to_its_area_only_if_it_had_none(board, operator):
    board.nodes.add(Address=FAR, SessionPassword="SESSION")
    add_echo(board, "TEST", FAR)
    make_packet(board / "inbound", echomail("TEST", "Forged", FAR, "2:999/1"))
    make_packet(board / "known", echomail("LATER", "Later", "2:999/3", "2:999/1"))
    process(board, "toss", status=1)
    add_echo(board, "LATER", "2:999/3")

    operator.open("Import from bad msgs.")
    operator.send(alt("x"))
    assert operator.terminal.wait_exit() == 0
    assert "#1 of msgbase/bad_msgs stays there: from 2:999/2, (Unsecured)" in board.log()
    assert special_base(board, "Bad").subjects() == ["Forged"]
    assert area_base(board, "LATER").subjects() == ["Later"]
    assert area_base(board, "TEST").subjects() == []


def test_a_base_that_another_program_wrote_is_scanned_and_rescanned_with_its_kludges(board, operator, tmp_path):
    board.nodes.add(Address=FAR, SystemName="x" * 60)
    add_echo(board, "FOREIGN", FAR)
    write_base(board / board.areas["FOREIGN"].Path, ["First", "Second"])
    assert [message.text for message in area_base(board, "FOREIGN").messages()] == [KLUDGE_LINES + BODY] * 2

    process(board, "scan", "pack")
    (bundle,) = carry(board, FAR, tmp_path)
    (scanned,) = map(tmp_path.joinpath, zipfile.ZipFile(bundle).namelist())
    zipfile.ZipFile(bundle).extractall(tmp_path)
    operator.open("Rescan ECHOmail")
    operator.send("2", ENTER)
    operator.wait_for(f"xx {FAR}")
    operator.send("FOREIGN", ENTER, alt("x"))
    assert operator.terminal.wait_exit() == 0
    rescanned = board / "outbound/03e70002.xpr"
    for packet in scanned, rescanned:
        messages = Packet(packet, "2:999/1", FAR).messages()
        assert [message.subject for message in messages] == ["First", "Second"]
        for message in messages:
            assert message.text[:1 + len(KLUDGE_LINES)] == ["AREA:FOREIGN", *KLUDGE_LINES]
            assert message.body == BODY


def test_a_change_to_a_user_undoes_nothing_of_a_call_made_meanwhile(board, operator):
    operator.open("User Editor")
    operator.send("a")
    operator.fill({0: "Ann Example", 1: "secret"})
    operator.send("o")
    operator.wait_for("Real Name    Ann Example")

    board.users.set("Ann Example", Calls=7, DownloadFiles=3, Phone="555-0100", City="Old Town")
    board.message_tags("Ann Example").add(Area="LOCAL", LastRead=42)
    operator.fill({8: "New Town"})
    operator.send("c")
    operator.wait_for("555-0100")
    user = board.users["Ann Example"]
    assert (user.City, user.Calls, user.DownloadFiles) == ("New Town", 7, 3)
    assert board.message_tags("Ann Example")["LOCAL"].LastRead == 42


def test_a_link_names_its_area_by_key_or_tag_and_a_name_of_none_changes_nothing(board, operator):
    board.nodes.add(Address=FAR, SystemName="Far Away")
    add_echo(board, "OTHER")
    for words, shown, links in [
            ("ECHO +other", "Area SAMPLE.ECHO has been added. Area OTHER has been added.", [FAR]),
            ("-sample.echo nowhere", "Area nowhere not found !", [FAR]),
            ("sample.echo", "Area SAMPLE.ECHO already linked.", [FAR]),
            ("-ECHO", "Area SAMPLE.ECHO has been removed.", []),
            ("%-all", "Area OTHER has been removed.", []),
            ("%-ALL", f"{FAR} was linked to no area", [])]:
        operator.open("New ECHOmail link")
        operator.send("2", ENTER)
        operator.wait_for("Far Away")
        operator.send(words, ENTER)
        operator.wait_for(shown)
        operator.send(ENTER)
        operator.wait_closed()
        assert [link.Address for link in board.links("SAMPLE.ECHO").all()] == links
    logged = [line.split(" VAND ")[1] for line in board.log().splitlines() if "Links of" in line or "no area" in line]
    assert logged == [f"Links of {FAR}: Area {tag} {done}." for tag, done in [
        ("SAMPLE.ECHO", "has been added"), ("OTHER", "has been added"), ("SAMPLE.ECHO", "already linked"),
        ("SAMPLE.ECHO", "has been removed"), ("OTHER", "has been removed")]] + [f"{FAR} was linked to no area"]


def test_send_files_queues_a_long_path_whole_and_nothing_when_a_file_is_missing(board, operator):
    board.nodes.add(Address=FAR, SystemName="Far Away")
    letter = board.write("a-directory-with-a-long-name/and-one-more-below-it/letter.txt", "Dear all")
    for words, shown in [(f"{letter} missing.txt", "File not found: missing.txt"), (str(letter), "0   0      H ")]:
        operator.send(alt("s"), "2", ENTER)
        operator.wait_for("Far Away")
        operator.send(words, ENTER, "h", ENTER)
        operator.wait_for(shown)
        if "not found" in shown:
            operator.send(ENTER)
            operator.wait_closed()
            assert board.names("outbound") == []
    assert board.read("outbound/03e70002.hlo") == f"{letter}\r\n"


def test_writing_areas_bbs_says_why_it_cannot(board, operator):
    for name, refusal, logged in [("", "No AREAS.BBS file is set !", "No AREAS.BBS file is set"),
                                  ("gone/areas.bbs", "Unable to write the changes !",
                                   f"Unable to write {board / 'gone/areas.bbs'}: No such file or directory")]:
        board.configure(AreasBbs=name)
        before = board.log().count("queue record(s)")
        operator.open("Rebuild Outbound")  # after which the menu reads the configuration again
        board.wait_for_log("queue record(s)", count=before + 1)
        operator.open("Write AREAS.BBS")
        operator.wait_for(refusal)
        operator.send(ENTER)
        operator.wait_closed()
        assert any(line[0] == "!" and line.endswith(logged) for line in board.log().splitlines())


def test_a_node_typed_without_its_zone_is_stored_and_shown_in_ours(board, operator):
    operator.open("Nodes")
    operator.wait_for("║")
    operator.send("a")
    operator.fill({0: "999/3", 1: "Typed short"})
    operator.send("o")
    operator.wait_for("Address         2:999/3 ")
    assert [node.Address for node in board.nodes.all()] == ["2:999/3"]
    operator.escape(" Nodes ═")


def test_after_a_local_call_the_log_pane_shows_what_was_logged_during_it(operator):
    operator.send(alt("k"))
    operator.wait_for("What is your name?")
    operator.send("Jane Tester", ENTER)
    operator.wait_for("register as a new caller")
    operator.send(alt("h"))
    operator.wait_for("OUTBOUND / REMOTE")
    log_pane = [row[1:48] for row in operator.text().splitlines()[2:12]]
    assert any("Jane Tester is calling" in row for row in log_pane), "\n".join(log_pane)
