"""A pass that is killed, or whose writes fail, never loses mail, and its toss repeats none."""

import contextlib
import random
import resource
import shutil
import subprocess
import time
import zipfile
from collections import Counter

import pytest

from harness.board import PASS_THROUGH, Board
from harness.mail import add_echo, area_base, carry, echomail, make_packet, process, special_base
from harness.msgbase import Message, Packet, Storage

HUB, FEED, LEAF = "2:999/1", "2:999/2", "2:999/3"
STORING = [storage.name for storage in Storage]
TAGS = [*STORING, "PASSING"]
PACKETS, RUN = 4, 3


def echo_subjects(tag, packets=range(PACKETS)):
    return [f"{tag} {packet}.{n}" for packet in packets for n in range(RUN)]


@pytest.fixture(scope="module")
def loaded_hub(tmp_path_factory):
    """A hub with an area of each kind, and bundles and packets of echomail and netmail for its leaf."""
    hub = Board(tmp_path_factory.mktemp("Hub") / "hub")
    for tag in TAGS:
        add_echo(hub, tag, FEED, LEAF, storage=Storage[tag] if tag in STORING else PASS_THROUGH)
    noise = random.Random(1)
    for number in range(PACKETS):
        echoes = [echomail(tag, subject, FEED, HUB, [noise.randbytes(300).hex()])
                  for tag in TAGS for subject in echo_subjects(tag, [number])]
        packet = make_packet(hub / "inbound", *echoes, Message(subject=f"net {number}", origin=FEED, destination=LEAF))
        if number % 2:
            with zipfile.ZipFile(hub / f"inbound/{number}.mo0", "w") as bundle:
                bundle.write(packet, packet.name)
            packet.unlink()
    return hub


@pytest.fixture
def hub(loaded_hub, tmp_path):
    hub = Board(tmp_path / "hub")
    shutil.copytree(loaded_hub.path, hub.path, dirs_exist_ok=True)
    return hub


def put_back(hub):
    """What the operator does with the mail that was set aside."""
    for pattern, extension in (("bad_pkt.*", "pkt"), ("bad_arc.*", "mo0")):
        for file in list((hub / "inbound").glob(pattern)):
            file.rename(file.with_name(f"{time.monotonic_ns()}.{extension}"))


def assert_all_arrives(hub, leaf, tolerate_bad=False):
    put_back(hub)
    process(hub)
    leaf.mkdir()
    for file in carry(hub, LEAF, leaf):
        if zipfile.is_zipfile(file):
            zipfile.ZipFile(file).extractall(leaf)
    sent = {subject for packet in leaf.glob("*.pkt") for subject in Packet(packet).subjects()}
    bad = set(special_base(hub, "Bad").subjects())
    assert tolerate_bad or not bad

    assert not [name for name in hub.names("inbound") if name != "vandrel.tmp"]
    assert sent >= {f"net {number}" for number in range(PACKETS)}
    for tag in TAGS:
        expected = set(echo_subjects(tag)) - bad
        assert sent >= expected
        if tag in STORING:
            # What was stored before its packet was set aside is a duplicate when it is tossed again.
            stored = Counter(area_base(hub, tag).subjects())
            assert set(stored) >= expected and all(count == 1 for count in stored.values()), stored


@pytest.mark.parametrize("seed", range(4))
def test_kills_at_random_moments(hub, tmp_path, seed):
    # Each run gets a little further than the last, so the kills spread over the pass however fast it is.
    chance, limit = random.Random(seed), 0.01
    while True:
        with hub.start("vandrel", "toss", "scan", "pack", "-daemon") as run:
            with contextlib.suppress(subprocess.TimeoutExpired):
                run.wait(limit)
                break
        put_back(hub)
        limit *= chance.uniform(1.05, 1.25)
    assert_all_arrives(hub, tmp_path / "leaf")


def test_a_scan_killed_half_way_repeats_at_most_a_hundred(tmp_path):
    count = 2000
    hub = Board(tmp_path / "hub")
    add_echo(hub, "LOCAL", LEAF)
    area_base(hub, "LOCAL").post(*(Message(subject=f"local {n}", text=["x" * 500], flags={"local"})
                                   for n in range(count)))
    whole = Board(tmp_path / "whole")
    shutil.copytree(hub.path, whole.path, dirs_exist_ok=True)
    process(whole, "scan")
    packet = "outbound/03e70003.xpr"
    # Beyond the half, so that it falls between two marks.
    kill_at = (whole / packet).stat().st_size * 21 // 40

    with hub.start("vandrel", "scan", "-daemon") as run:
        while run.poll() is None and not ((hub / packet).exists() and (hub / packet).stat().st_size >= kill_at):
            pass
        assert run.poll() is None, "the scan ended before it was half-way"
    process(hub, "scan")

    subjects = Packet(hub / packet).subjects()
    assert set(subjects) == {f"local {n}" for n in range(count)}
    assert len(subjects) - count <= 100


@pytest.mark.parametrize("step", ["toss", "scan", "pack"])
@pytest.mark.parametrize("file_size", [100, 5_000, 20_000])
def test_writes_that_fail(hub, tmp_path, step, file_size):
    steps = ["toss", "scan", "pack"]
    if earlier := steps[:steps.index(step)]:
        process(hub, *earlier)
    # A disk that leaves room for no file is always met, and cron learns of it.
    process(hub, step, status=1 if file_size == 100 else None,
            preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size)))
    # Echomail that its own base cannot take is safe in the bad base.
    assert_all_arrives(hub, tmp_path / "leaf", tolerate_bad=step == "toss")
