"""ZModem and X-modem over a pty, against sz, rz, sx and rx."""

import os
import random
import subprocess

import pytest

from harness import PATIENCE
from harness.transfer import TransferLine

SIZES = [0, 1024, 100_000]


def contents(size):
    return (bytes(range(256)) + b"@\r" + random.Random(size).randbytes(size))[:size]


def padded(data, packet):
    return data + b"\x1a" * (-len(data) % packet)


@pytest.fixture
def files(tmp_path):
    """One file of each size, outside the directory in which both programs run."""
    (tmp_path / "Out").mkdir()
    paths = {size: tmp_path / "Out" / f"file{size}" for size in SIZES}
    for size, path in paths.items():
        path.write_bytes(contents(size))
        os.utime(path, (10**9, 10**9))
    return paths


@pytest.fixture
def line(tmp_path):
    with TransferLine(tmp_path) as line:
        yield line


def assert_arrived(directory, paths):
    for path in paths:
        assert (directory / path.name).read_bytes() == path.read_bytes()
        assert (directory / path.name).stat().st_mtime == path.stat().st_mtime


@pytest.mark.parametrize("options", [[], ["-8"], ["--16-bit-crc"], ["--windowsize", "4096"]], ids=" ".join)
def test_zmodem_receives_a_batch(line, files, tmp_path, options):
    line.peer("sz", *options, *files.values())
    line.driver("receive-z", tmp_path)
    assert line.exit_statuses() == [0, 0]
    assert_arrived(tmp_path, files.values())


def test_zmodem_sends_a_batch_and_takes_a_refusal(line, files, tmp_path):
    (tmp_path / "taken").write_text("mine")
    (tmp_path / "Out" / "taken").write_text("theirs")
    line.peer("rz")
    line.driver("send-z", "Out/taken", *files.values())
    assert line.exit_statuses() == [0, 0]
    assert_arrived(tmp_path, files.values())
    assert "Remote refused taken" in (tmp_path / "transfer.log").read_text()


def test_zmodem_resumes_receiving_after_a_cut(line, files, tmp_path):
    source = files[100_000]
    sender = line.start(["sz", source], stdin=line.far, stdout=subprocess.PIPE)
    receiver = line.driver("receive-z", tmp_path)
    passed = 0
    while passed < 90_000:  # more than a pty holds, so some of it has been read
        passed += os.write(line.far, sender.stdout.read1(1000))
    sender.kill()
    line.hang_up()
    assert receiver.wait(PATIENCE) == 1
    kept = (tmp_path / source.name).stat().st_size
    assert 0 < kept < 100_000

    with TransferLine(tmp_path) as again:
        again.peer("sz", source)
        again.driver("receive-z", tmp_path)
        assert again.exit_statuses() == [0, 0]
    assert_arrived(tmp_path, [source])
    assert f"Synchronizing to offset {kept}" in (tmp_path / "transfer.log").read_text()


def test_zmodem_resumes_sending_after_a_cut(line, files, tmp_path):
    source = files[100_000]
    # Bytes that the sender does not have show that it has not started over.
    (tmp_path / source.name).write_bytes(b"x" * 40_960)
    line.peer("rz", "--resume")
    line.driver("send-z", source)
    assert line.exit_statuses() == [0, 0]
    assert (tmp_path / source.name).read_bytes() == b"x" * 40_960 + contents(100_000)[40_960:]


@pytest.mark.parametrize("size", SIZES)
@pytest.mark.parametrize("operation, packet, options", [("send-x", 128, []), ("send-1k", 1024, ["--with-crc"])])
def test_xmodem_sends(line, files, tmp_path, size, operation, packet, options):
    line.driver(operation, files[size])
    line.peer("rx", *options, "copy")
    assert line.exit_statuses() == [0, 0]
    # Even an empty file takes a packet.
    assert (tmp_path / "copy").read_bytes() == padded(contents(size) or b"\x1a", packet)


@pytest.mark.parametrize("size", SIZES)
@pytest.mark.parametrize("options", [[], ["--1k"]], ids=" ".join)
def test_xmodem_receives(line, files, tmp_path, size, options):
    line.driver("receive-x", "copy")
    line.peer("sx", *options, files[size])
    os.write(line.near, b"C")  # spares the test the ten seconds before the receiver's own request
    assert line.exit_statuses() == [0, 0]
    assert (tmp_path / "copy").read_bytes() == padded(contents(size), 128)
