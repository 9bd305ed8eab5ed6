import resource
import subprocess

from harness import BUILD
from harness.board import EVERY_DAY, SQUISH, Board


def make_board(directory, **options):
    return subprocess.run([BUILD / "sample/make-board", directory], capture_output=True, text=True, **options)


def test_the_board_is_ready_for_mail_and_callers_and_holds_no_account(board):
    config = board.config()
    inbounds = {config.NormalInbound, config.KnownInbound, config.ProtectedInbound}
    assert len(inbounds) == 3 and all((board / name).is_dir() for name in inbounds | {config.OutboundPath})
    assert (config.SecureMail, config.ModemPort, config.Init1 + config.Init2 + config.Init3) == (1, "line1", "")
    assert board.limits[config.NewUserLimitClass].CallTime > 0

    [event] = board.events.all()
    assert (event.WeekDays, event.StartHour, event.Length) == (EVERY_DAY, 0, 1440)
    assert event.ImportProtected and event.ExportMail and event.SendNormal and not event.MailOnly

    assert [(area.Key, area.EchoTag) for area in board.areas.all()] == [("LOCAL", ""), ("ECHO", "SAMPLE.ECHO")]
    assert (board / board.file_areas["GENERAL"].UploadPath).is_dir()
    assert "send-to normal all" in board.read("route.cfg")
    assert board.users.all() == board.nodes.all() == []


def test_only_an_empty_directory_is_accepted(tmp_path):
    (tmp_path / ".keep").write_text("mine")
    assert "is not empty" in make_board(tmp_path).stderr
    assert make_board(tmp_path / ".keep").returncode == 1
    assert [(path.name, path.read_text()) for path in tmp_path.iterdir()] == [(".keep", "mine")]


def test_a_full_disk_leaves_no_half_board(tmp_path):
    result = make_board(tmp_path, preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (1000, 1000)))
    assert result.returncode == 1 and not list(tmp_path.iterdir())


def test_every_table_of_the_harness_reads_back_what_was_set(tmp_path):
    board = Board(tmp_path / "Board", "1:2/3.4@net", SystemName='Café "=\\')
    board.configure(line=2, ModemPort="line2")
    assert (board.config().ModemPort, board.config(2).ModemPort) == ("line1", "line2")
    assert (board.config().SystemName, board.addresses.keys()) == ('Café "=\\', ["1:2/3.4@net"])

    for table, key_field, key, field, value in [
        (board.events, "Title", "Night", "WeekDays", 5),
        (board.packers, "Key", "L", "Position", -2),
        (board.nodes, "Address", "2:5/1", "SessionPassword", "SECRET"),
        (board.nodelists, "Nodelist", "nodelist", "Zone", 3),
        (board.node_flags, "Flags", "V34", "Command", "ATDP%s"),
        (board.ok_files, "Name", "FILES", "Path", "all.txt"),
        (board.areas, "Key", "NEW", "Storage", SQUISH),
        (board.file_areas, "Key", "NEW", "EchoTag", "FDN"),
        (board.links("TAG"), "Address", "2:5/1.2", "Passive", 1),
        (board.file_links("TAG"), "Address", "2:5/1", "SendOnly", 1),
        (board.files("GENERAL"), "Name", "a.zip", "Description", "one\ntwo"),
        (board.users, "Name", "Ann Lee", "Flags", 0x80000000),
        (board.message_tags("Ann Lee"), "Area", "ECHO", "LastRead", 7),
        (board.file_tags("Ann Lee"), "Name", "a.zip", "Library", "GENERAL"),
        (board.limits, "Key", "GUEST", "CallTime", 5),
        (board.protocols, "Key", "K", "CpsPos", 4),
        (board.menu("TEST"), "Key", "Q", "Command", 1),
    ]:
        table.add(**{key_field: key})
        table.set(key, **{field: value})
        assert getattr(table[key], field) == value, table.name
        table.delete(key)
        assert key not in table.keys(), table.name

    board.add_file("GENERAL", "b.txt", "12345", Description="Five")
    assert (board.files()["b.txt"].Size, board.file_areas["GENERAL"].ActiveFiles) == (5, 1)
