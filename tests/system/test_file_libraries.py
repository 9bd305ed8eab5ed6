"""Uploads and downloads on the sample board, with lrzsz at the caller's end."""

import os
import random

import pytest
from harness.board import CALLER_LEVEL, Board
from harness.caller import Caller, add_user
from harness.line import Line

FILES = {"alpha.bin": random.Random(1).randbytes(70_000), "Beta.txt": b"beta\r\n", "$(>ran).zip": bytes(range(256))}


@pytest.fixture
def board(tmp_path):
    board = Board(tmp_path / "Board")
    add_user(board, "Ann Smith")
    return board


@pytest.fixture
def disk(tmp_path):
    """The caller's own directory, which holds FILES."""
    (tmp_path / "disk").mkdir()
    for name, contents in FILES.items():
        (tmp_path / "disk" / name).write_bytes(contents)
    return tmp_path / "disk"


def at_files(line, name="Ann Smith"):
    caller = Caller(line).log_in(name)
    caller.choose("F", "Files")
    return caller


def upload(caller, disk, *arguments):
    caller.answer("Enter your selection", "*")
    return caller.zmodem("upload option", "sz", *arguments, cwd=disk)


def contents_of(directory):
    return {path.name: path.read_bytes() for path in directory.iterdir()}


def test_a_batch_is_uploaded_described_found_tagged_and_fetched(board, disk, tmp_path):
    fetched = tmp_path / "fetched"
    fetched.mkdir()
    with Line(board) as line:
        caller = at_files(line)
        caller.press("U")
        assert upload(caller, disk, *FILES) == 0
        for name in FILES:
            caller.expect(f"Now adding {name}")
            caller.answer("Type your comment", f"Needle {len(name)}\r/SAVE")
        assert upload(caller, disk, "alpha.bin") == 0
        caller.expect("alpha.bin is here already")
        caller.answer("Enter your selection")
        caller.at_prompt("Files")

        caller.press("S")
        caller.answer("text to search", "needle")
        caller.confirm("Select an option", "a")
        assert "Needle 8" in caller.answer("More", "t" + " ".join(FILES))
        caller.confirm("  3. ", "n")
        caller.at_prompt("Files")
        assert "download is complete" in caller.download_tagged(fetched)
        caller.log_off()

    assert contents_of(fetched) == contents_of(board / "files/general") == {n.lower(): c for n, c in FILES.items()}
    assert [file.Downloads for file in board.files("GENERAL").all()] == [1, 1, 1]
    user = board.users["Ann Smith"]
    assert (user.UploadFiles, user.DownloadFiles, board.file_areas["GENERAL"].ActiveFiles) == (3, 3, 3)
    assert not (board / "ran").exists()


def test_a_caller_without_the_right_finds_nothing_and_the_daily_allowance_holds(board, disk, tmp_path):
    add_user(board, "Bob Jones", Level=CALLER_LEVEL - 1)
    (tmp_path / "fetched").mkdir()
    with Line(board) as line:
        ann = at_files(line)
        ann.press("U")
        assert upload(ann, disk, "alpha.bin", "Beta.txt") == 0
        for name in ("alpha.bin", "Beta.txt"):
            ann.answer(f"Now adding {name}")
            ann.answer("Type your comment", "Needle\r/SAVE")
        ann.answer("Enter your selection")
        ann.log_off()

        bob = at_files(line, "Bob Jones")
        bob.press("S")
        bob.answer("text to search", "needle")
        assert "No files were found" in bob.confirm("Select an option", "a") + bob.at_prompt("Files")
        bob.press("E")
        bob.answer("to download (#", "alpha.bin")
        assert "no file named alpha.bin" in bob.answer("to download (#") + bob.at_prompt("Files")
        bob.log_off()

        # 69 of the class's 100 kilobytes are gone today.
        board.users.set("Ann Smith", TodayDownloadBytes=70_000)
        board.limits.set("CALLER", DownloadLimit=100)
        ann = at_files(line)
        ann.press("E")
        ann.answer("to download (#", "alpha.bin")
        assert "exceed your limit" in ann.answer("to download (#") + ann.at_prompt("Files")
        ann.press("E")
        ann.answer("to download (#", "beta.txt")
        ann.answer("to download (#")
        assert ann.zmodem("download option", "rz", cwd=tmp_path / "fetched") == 0
        assert "download is complete" in ann.at_prompt("Files")
        ann.log_off()

    assert contents_of(tmp_path / "fetched") == {"beta.txt": FILES["Beta.txt"]}
    assert board.users["Ann Smith"].TodayDownloadBytes == 70_000 + len(FILES["Beta.txt"])
    assert board.users["Bob Jones"].DownloadFiles == 0

def test_uploads_stay_in_their_directory_and_change_no_file(board, disk):
    # To ZModem, the same time and a greater length mark the rest of a file.
    board.add_file("GENERAL", "alpha.bin", FILES["alpha.bin"][:1000])
    for directory in disk, board / "files/general":
        os.utime(directory / "alpha.bin", (900_000_000, 900_000_000))
    (disk / "below").mkdir()

    with Line(board) as line:
        caller = at_files(line)
        caller.press("U")
        assert upload(caller, disk / "below", "--full-path", "../alpha.bin", "../../disk/Beta.txt") == 0
        caller.expect("Type your comment")
        line.hang_up()
        board.wait_for_log("Carrier lost")
        at_files(line).log_off()

    assert board.names("files") == ["general"]
    assert contents_of(board / "files/general") == {
        "alpha.bin": FILES["alpha.bin"][:1000], "alpha-2.bin": FILES["alpha.bin"], "beta.txt": FILES["Beta.txt"]}
    assert board.files("GENERAL").keys() == ["alpha.bin", "ALPHA-2.BIN", "BETA.TXT"]


def test_a_personal_file_reaches_a_caller_who_is_online_and_stays_until_it_is_fetched(board, disk, tmp_path):
    add_user(board, "Bob Jones")
    with Line(board) as line, Line(board, number=2) as other:
        bob, ann = at_files(other, "Bob Jones"), at_files(line)
        ann.press("P")
        ann.answer("user's name", "bob jones")
        assert upload(ann, disk, "alpha.bin") == 0
        ann.expect("Upload for")
        bob.log_off()

        bob = at_files(other, "Bob Jones")
        assert "did not succeed" in bob.download_tagged(disk)  # rz will not replace a file
        (disk / "alpha.bin").unlink()
        assert "download is complete" in bob.download_tagged(disk)
        bob.log_off()
    assert (disk / "alpha.bin").read_bytes() == FILES["alpha.bin"]
    assert board.file_tags("Bob Jones").all() == [] and not list(board.path.glob("**/alpha.bin"))
