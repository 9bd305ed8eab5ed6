"""A pass that is killed, or whose writes fail, never loses mail, and its toss repeats none."""

import contextlib
import itertools
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import time
import zipfile
from collections import Counter

import pytest

from harness import BIN, DRIVERS
from harness.board import PASS_THROUGH, Board
from harness.mail import (add_echo, area_base, carried_subjects, echomail, make_packet, make_packets_one_bundled,
                          process, special_base)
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


def assert_all_arrives(hub, leaf):
    put_back(hub)
    process(hub)
    sent = set(carried_subjects(hub, LEAF, leaf))
    assert not special_base(hub, "Bad").subjects()

    assert not [name for name in hub.names("inbound") if name != "vandrel.tmp"]
    assert sent >= {f"net {number}" for number in range(PACKETS)}
    for tag in TAGS:
        expected = set(echo_subjects(tag))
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


def test_a_scan_killed_half_way_repeats_nothing(tmp_path):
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
    assert Counter(Packet(hub / packet).subjects()) == Counter(f"local {n}" for n in range(count))


@pytest.mark.parametrize("step", ["toss", "scan", "pack"])
@pytest.mark.parametrize("file_size", [100, 5_000, 20_000])
def test_writes_that_fail(hub, tmp_path, step, file_size):
    steps = ["toss", "scan", "pack"]
    if earlier := steps[:steps.index(step)]:
        process(hub, *earlier)
    # A disk that leaves room for no file is always met, and cron learns of it.
    process(hub, step, status=1 if file_size == 100 else None,
            preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size)))
    # Echomail that its own base cannot take waits in its packet, which is set aside.
    assert_all_arrives(hub, tmp_path / "leaf")


# The suite's sizes; VANDREL_RECOVERY="MESSAGES AREAS SEED..." runs others.
RECOVERY = os.environ.get("VANDREL_RECOVERY", "2000 1 0").split()
BACKLOG, BACKLOG_AREAS, RECOVERY_SEEDS = int(RECOVERY[0]), int(RECOVERY[1]), [int(seed) for seed in RECOVERY[2:]]
PER_PACKET = 1000


def backlog_tags(areas):
    return [f"BIG{area}" for area in range(areas)]


@pytest.fixture(scope="module", params=[Storage.JAM, Storage.SQUISH, Storage.MSG, Storage.HUDSON],
                ids=lambda storage: storage.name)
def loaded_backlog(request, tmp_path_factory):
    """A hub whose feed has sent far more echomail for one area than a duplicate ring holds, in runs of 25 when
    there are several areas, with pass-through echomail and netmail in transit among it."""
    hub = Board(tmp_path_factory.mktemp("Backlog") / "hub")
    tags = backlog_tags(BACKLOG_AREAS)
    for tag in tags:
        add_echo(hub, tag, FEED, LEAF, storage=request.param)
    add_echo(hub, "PASSING", FEED, LEAF, storage=PASS_THROUGH)
    messages = []
    for n in range(BACKLOG):
        messages.append(echomail(tags[n // 25 % len(tags)], f"big {n}", FEED, HUB))
        if n % 20 == 0:
            messages.append(echomail("PASSING", f"passing {n}", FEED, HUB))
        if n % 50 == 0:
            messages.append(Message(subject=f"net {n}", origin=FEED, destination=LEAF))
    for first in range(0, len(messages), PER_PACKET):
        make_packet(hub / "inbound", *messages[first:first + PER_PACKET])
    whole = Board(tmp_path_factory.mktemp("Whole") / "hub")
    shutil.copytree(hub.path, whole.path, dirs_exist_ok=True)
    process(whole, "toss")
    return hub, stored_bytes(whole)


@pytest.fixture
def backlog(loaded_backlog, tmp_path):
    loaded, whole_size = loaded_backlog
    hub = Board(tmp_path / "hub")
    shutil.copytree(loaded.path, hub.path, dirs_exist_ok=True)
    return hub, whole_size


def disk_usage(directory, prefix=""):
    """Of the files whose path in `directory` begins so, while a program may be changing them."""
    used = 0
    for file in directory.rglob("*"):
        with contextlib.suppress(FileNotFoundError):
            if file.relative_to(directory).parts[0].startswith(prefix) and file.is_file():
                used += file.stat().st_blocks * 512
    return used


def stored_bytes(hub):
    return disk_usage(hub / "msgbase", "big")


def assert_each_once(hub, leaf):
    """After the guide's recovery: every message once in its base and once at the link."""
    put_back(hub)
    process(hub)
    assert not [name for name in hub.names("inbound") if name != "vandrel.tmp"]
    sent = Counter(carried_subjects(hub, LEAF, leaf))
    stored = Counter(subject for tag in backlog_tags(BACKLOG_AREAS) for subject in area_base(hub, tag).subjects())
    netmail = Counter(special_base(hub, "NetMail").subjects())

    big = {f"big {n}" for n in range(BACKLOG)}
    passing = {f"passing {n}" for n in range(0, BACKLOG, 20)}
    net = {f"net {n}" for n in range(0, BACKLOG, 50)}
    assert set(stored) == big and set(netmail) == net and set(sent) == big | passing | net
    for name, counts in ("stored", stored), ("netmail base", netmail), ("at the link", sent):
        assert [subject for subject, count in counts.items() if count != 1] == [], name


@pytest.mark.parametrize("seed", RECOVERY_SEEDS)
def test_a_toss_killed_at_any_size_is_recovered_whole(backlog, tmp_path, seed):
    hub, whole_size = backlog
    kill_at = whole_size * random.Random(seed).uniform(0.55, 0.95)
    with hub.start("vandrel", "toss", "-daemon") as run:
        while run.poll() is None and stored_bytes(hub) < kill_at:
            pass
        assert run.poll() is None, "the toss ended before the kill"
    assert_each_once(hub, tmp_path / "leaf")


@pytest.mark.parametrize("seed", RECOVERY_SEEDS)
def test_a_pass_that_fills_the_disk_of_the_bases_is_recovered_whole(backlog, tmp_path, seed):
    hub, whole_size = backlog
    small = tmp_path / "small"
    small.mkdir()
    room = disk_usage(hub / "msgbase") + int(whole_size * random.Random(seed).uniform(0.3, 0.9))
    # The bases move to a disk of their own, which fills up on the way, and back again after the pass.
    script = """mount -t tmpfs -o size="$1" tmpfs "$0" && cp -a msgbase/. "$0" && mount --bind "$0" msgbase || exit 99
                shift
                "$@"
                status=$?
                umount msgbase && rm -rf msgbase/* && cp -a "$0"/. msgbase || exit 98
                exit $status"""
    done = subprocess.run(["unshare", "--map-root-user", "--mount", "sh", "-c", script, small, str(room),
                           BIN / "vandrel", "toss", "scan", "pack", "-daemon"], cwd=hub.path, capture_output=True)
    assert done.returncode not in (98, 99), done.stderr
    assert list((hub / "inbound").glob("bad_pkt.*")), "the disk did not fill"
    assert_each_once(hub, tmp_path / "leaf")


# The leak checker does not work under a tracer.
UNDER_PTRACE = {**os.environ, "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}


def killed_at_each_step(board, *words, syscalls=("rename", "unlink", "fdatasync", "fsync", "pwrite64", "write")):
    """Runs the command again and again on a copy of the board, killed by the Nth call of one of the system calls
    that make its steps durable, with N = 1, 2, 3 ... until the command ends by itself. Yields each killed copy."""
    for syscall in syscalls:
        for count in itertools.count(1):
            copy = Board(board.path.with_name(f"{board.path.name}-{syscall}-{count}"))
            shutil.copytree(board.path, copy.path, dirs_exist_ok=True)
            done = subprocess.run(["strace", "-f", "-qq", "-o", os.devnull, "-e",
                                   f"inject={syscall}:signal=KILL:when={count}", BIN / "vandrel", *words, "-daemon"],
                                  cwd=copy.path, capture_output=True, env=UNDER_PTRACE)
            if done.returncode != -signal.SIGKILL:
                shutil.rmtree(copy.path)
                break
            yield copy
            shutil.rmtree(copy.path)


def board_to_pack(path, *others):
    """A board whose scan has put echomail into the packets of its leaf and the `others`, and whose netmail base holds
    netmail for the leaf. Returns it with the subjects that each of them must get once."""
    board = Board(path)
    add_echo(board, "LOCAL", LEAF, *others)
    area_base(board, "LOCAL").post(*(Message(subject=f"echo {n}", flags={"local"}) for n in range(3)))
    process(board, "scan")
    netmail = [Message(subject=f"net {n}", origin=HUB, destination=LEAF, flags={"local"}) for n in range(4)]
    special_base(board, "NetMail").post(*netmail)
    echo = {f"echo {n}" for n in range(3)}
    return board, {LEAF: echo | {message.subject for message in netmail}, **{other: echo for other in others}}


def assert_sent_once(board, expected):
    for address, subjects in expected.items():
        leaf = board.path.with_name(f"{board.path.name}-{address.replace(':', '-').replace('/', '-')}")
        sent = Counter(carried_subjects(board, address, leaf))
        assert set(sent) == subjects and all(count == 1 for count in sent.values()), (board.path.name, address, sent)
        shutil.rmtree(leaf)


def test_a_pack_killed_at_any_step_sends_each_message_once(tmp_path):
    board, expected = board_to_pack(tmp_path / "hub")
    kills = 0
    for killed in killed_at_each_step(board, "pack"):
        kills += 1
        process(killed, "pack", status=None)
        assert_sent_once(killed, expected)
    assert kills > 10


def failing_at_each_step(board, *words, faults):
    """Runs the command again and again on a copy of the board, with the Nth call of one system call failing in each of
    its processes, the compressor included, for N = 1, 2, 3 ... until no call fails any more. Yields each copy."""
    for syscall, error in faults:
        for count in itertools.count(1):
            copy = Board(board.path.with_name(f"{board.path.name}-{syscall}-{count}"))
            shutil.copytree(board.path, copy.path, dirs_exist_ok=True)
            trace = copy.path.with_name(copy.path.name + ".trace")
            subprocess.run(["strace", "-f", "-qq", "-o", trace, "-e", f"trace={syscall}", "-e",
                            f"inject={syscall}:error={error}:when={count}", BIN / "vandrel", *words, "-daemon"],
                           cwd=copy.path, capture_output=True, env=UNDER_PTRACE)
            failed = "(INJECTED)" in trace.read_text(errors="replace")
            trace.unlink()
            if failed:
                yield copy
            shutil.rmtree(copy.path)
            if not failed:
                break


@pytest.mark.parametrize("syscall, error", [("write", "ENOSPC"), ("pwrite64", "ENOSPC"), ("fdatasync", "EIO"),
                                            ("fsync", "EIO"), ("rename", "EIO"), ("unlink", "EIO")])
def test_a_pack_whose_calls_fail_sends_each_message_once(tmp_path, syscall, error):
    # A bundle that one link's packets went into must be finished before the other link's is made.
    board, expected = board_to_pack(tmp_path / "hub", "2:999/4")
    failures = 0
    for failed in failing_at_each_step(board, "pack", faults=[(syscall, error)]):
        failures += 1
        # The next pack finds nothing left to mend.
        process(failed, "pack")
        assert_sent_once(failed, expected)
    assert failures > 5


def test_a_bundle_that_the_compressor_could_not_write_leaves_its_packets_for_the_next_pack(tmp_path):
    board, expected = board_to_pack(tmp_path / "hub")
    packer = board.packers["Z"]
    # As a compressor whose writes failed, and which reports success all the same.
    board.packers.set("Z", PackCmd='a=%1; zip -q -j "$a" %2 && truncate -s -40 "$a"')
    process(board, "pack", status=1)
    assert "The compressor did not make a bundle for outbound/" in board.log()
    assert board.names("outbound") == ["03e70003.out", "03e70003.xpr"]

    board.packers.set("Z", PackCmd=packer.PackCmd)
    process(board, "pack")
    assert_sent_once(board, expected)


def killed_at(hub, syscalls, path, *words, when=1):
    """Runs vandrel with these words until its `when`th call of one of `syscalls` on `path` (on any path for None),
    which kills it."""
    calls = ",".join(syscalls)
    done = subprocess.run(["strace", "-f", "-o", "/dev/null", *(["-P", path] if path else []), "-e", f"trace={calls}",
                           "-e", f"inject={calls}:signal=KILL:when={when}", BIN / "vandrel", *words, "-daemon"],
                          cwd=hub.path, capture_output=True, env=UNDER_PTRACE)
    assert done.returncode != 0, "the program ended before the kill"


@pytest.mark.parametrize("removal", [1, 2])
def test_a_toss_killed_while_it_removes_the_packets_it_stored_is_recovered_whole(backlog, tmp_path, removal):
    hub, _ = backlog
    # The first removal, and one with a packet removed already and another left.
    packet = f"inbound/bad_pkt.{removal:03d}"
    killed_at(hub, ["unlink", "unlinkat"], packet, "toss")
    assert (hub / packet).exists()
    if removal == 1:
        # Under the name that the kill left, the next pass removes it by itself.
        process(hub, "toss")
        assert "set aside by an earlier pass" not in hub.log()
        assert not list((hub / "inbound").glob("bad_pkt.*"))
    assert_each_once(hub, tmp_path / "leaf")
    assert "was stored in full by an earlier pass, and is removed" in hub.log()


def packet_hash(data, hash=0):
    """What the tosser knows a packet by, beside its size."""
    multiplier, mask = 0x9E3779B97F4A7C15, (1 << 64) - 1

    def step(hash, word):
        hash = (hash ^ word) * multiplier & mask
        return (hash << 29 | hash >> 35) & mask

    whole = len(data) // 8 * 8
    for offset in range(0, whole, 8):
        hash = step(hash, int.from_bytes(data[offset:offset + 8], "little"))
    for byte in data[whole:]:
        hash = step(hash, byte)
    return hash


def packets_whose_hashes_agree_in_the_lower_half(template, marker):
    """Two packets of the template's size that differ in eight bytes of the marker, and whose hashes differ only in
    their upper 32 bits."""
    start = (template.index(marker) + 7) // 8 * 8
    before, after = packet_hash(template[:start]), template[start + 8:]
    seen = {}
    for number in itertools.count():
        word = b"%08x" % number
        hash = packet_hash(after, packet_hash(word, before))
        if (other := seen.setdefault(hash & 0xFFFFFFFF, (hash, word))) != (hash, word) and other[0] != hash:
            return [template[:start] + chosen + after for chosen in (other[1], word)]


def test_a_packet_that_only_shares_half_of_its_hash_with_a_stored_one_is_tossed(tmp_path):
    hub = Board(tmp_path / "hub")
    marker = b"X" * 16
    template = make_packet(tmp_path, Message(subject="key", text=[marker.decode()], origin=FEED, destination=LEAF))
    first, second = packets_whose_hashes_agree_in_the_lower_half(template.read_bytes(), marker)
    (hub / "inbound/00000001.pkt").write_bytes(first)
    # Stored in full, and not yet removed.
    killed_at(hub, ["unlink", "unlinkat"], "inbound/bad_pkt.001", "toss")
    (hub / "inbound/bad_pkt.001").rename(hub / "inbound/retry.pkt")
    # The second arrives, and is older than the first comes back.
    (hub / "inbound/00000002.pkt").write_bytes(second)
    os.utime(hub / "inbound/00000002.pkt", (1, 1))
    process(hub, "toss")
    keys = sorted(message.text[-1] for message in special_base(hub, "NetMail").messages())
    assert keys == sorted(packet[template.read_bytes().index(marker):][:16].decode() for packet in (first, second))
    assert "was stored in full by an earlier pass, and is removed" in hub.log()


def test_an_unpack_killed_before_the_bundle_goes_tosses_its_packets_once(hub, tmp_path):
    killed_at(hub, ["unlink", "unlinkat"], "inbound/1.mo0", "toss")
    assert (hub / "inbound/1.mo0").exists()
    process(hub)
    sent = Counter(carried_subjects(hub, LEAF, tmp_path / "leaf"))
    assert [sent[f"net {number}"] for number in range(PACKETS)] == [1] * PACKETS
    assert all(sent[subject] == 1 for tag in TAGS for subject in echo_subjects(tag)), sent
    assert not hub.names("inbound")


@pytest.mark.parametrize("room", [0, 8192, 20480])
def test_a_pass_whose_state_files_fill_their_disk_sends_nothing_twice(backlog, tmp_path, room):
    hub, _ = backlog
    small = tmp_path / "small"
    small.mkdir()
    # The duplicate database, the record of set-aside mail and the log share a disk that fills up on the way.
    script = """mount -t tmpfs -o size=1m tmpfs "$0" && head -c $((1048576 - $1)) /dev/zero >"$0/filler" || exit 99
                for file in dupes.dat dupes.idx setaside.dat vand1.log; do
                    touch "$file" "$0/$file" && mount --bind "$0/$file" "$file" || exit 99
                done
                shift
                "$@"
                status=$?
                for file in dupes.dat dupes.idx setaside.dat vand1.log; do
                    umount "$file" && cp "$0/$file" "$file" || exit 98
                    [ -s "$file" ] || rm "$file"
                done
                exit $status"""
    done = subprocess.run(["unshare", "--map-root-user", "--mount", "sh", "-c", script, small, str(room),
                           BIN / "vandrel", "toss", "scan", "pack", "-daemon"], cwd=hub.path, capture_output=True)
    assert done.returncode == 1, done.stderr
    stopped = "so the pass stops before more mail leaves"
    # A log that has no room left hands its errors to whoever started the pass.
    assert stopped in (done.stderr.decode() if room == 0 else done.stderr.decode() + hub.log())
    # Nor do the scan and the pack send what was stored before the toss stopped.
    assert room or not hub.names("outbound")
    assert_each_once(hub, tmp_path / "leaf")


def hub_in_the_middle(path, storage=Storage.JAM, text=("Hello",)):
    """A hub whose feed sent echomail for a stored and a pass-through area, netmail for its leaf and for a user, in a
    packet of its own and one in a bundle. The stored echomail has this text."""
    hub = Board(path)
    add_echo(hub, "STORED", FEED, LEAF, storage=storage)
    add_echo(hub, "PASSING", FEED, LEAF, storage=PASS_THROUGH)
    hub.users.add(Name="Una User")
    mail = [echomail("STORED", f"stored {n}", FEED, HUB, text) for n in range(20)]
    mail += [echomail("PASSING", f"passing {n}", FEED, HUB) for n in range(6)]
    mail += [Message(subject=f"transit {n}", origin=FEED, destination=LEAF) for n in range(2)]
    mail += [Message(subject=f"personal {n}", origin=FEED, destination=HUB, receiver="Una User") for n in range(2)]
    # Each packet holds some of everything.
    make_packets_one_bundled(hub / "inbound", mail)
    return hub


def arrived_at_leaf(hub, leaf):
    """What a call carries to the leaf, by subject."""
    return Counter(carried_subjects(hub, LEAF, leaf))


def assert_in_the_middle_once(hub, leaf):
    at_leaf = arrived_at_leaf(hub, leaf)
    stored, passing = [f"stored {n}" for n in range(20)], [f"passing {n}" for n in range(6)]
    transit, personal = ["transit 0", "transit 1"], ["personal 0", "personal 1"]
    assert Counter(area_base(hub, "STORED").subjects()) == Counter(stored)
    assert Counter(special_base(hub, "NetMail").subjects()) == Counter(transit + personal)
    assert Counter(special_base(hub, "EMail").subjects()) == Counter(personal)
    assert at_leaf == Counter(stored + passing + transit)


def failing_sync(directory):
    """The environment in which fsync and fdatasync fail for the files under `directory`."""
    return {"LD_PRELOAD": str(DRIVERS / "failing_sync.so"), "VANDREL_FAILING_SYNC": str(directory),
            # The shim comes before the sanitizers' runtime.
            "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"}


SYNCING = [(storage, "msgbase") for storage in (Storage.JAM, Storage.SQUISH, Storage.MSG, Storage.HUDSON)]


@pytest.mark.parametrize("storage, failing", [*SYNCING, (Storage.JAM, "outbound")],
                         ids=lambda value: value.name if isinstance(value, Storage) else value)
def test_a_sync_that_fails_keeps_the_packets_until_one_succeeds(tmp_path, storage, failing):
    hub = hub_in_the_middle(tmp_path / "hub", storage)
    process(hub, "toss", status=1, env=failing_sync(hub / failing))
    assert len(list((hub / "inbound").glob("bad_pkt.*"))) == 2
    assert hub.log().count("may not be on disk, so it is kept") == 2
    # As a disk that reported the lost writes may have lost them. The bases' writes are all there, which the next
    # pass must take for duplicates.
    if failing == "outbound":
        shutil.rmtree(hub / "outbound")
        (hub / "outbound").mkdir()

    put_back(hub)
    process(hub)
    assert_in_the_middle_once(hub, tmp_path / "leaf")


# The files of the area STORED, whose writes fail; None for a *.MSG area, whose messages are renamed into place.
BASE_FILES = {
    Storage.JAM: ["stored.jhr", "stored.jdt", "stored.jdx"],
    Storage.SQUISH: ["stored.sqd", "stored.sqi"],
    Storage.HUDSON: [f"stored/{name}.bbs" for name in ("msgtxt", "msghdr", "msgtoidx", "msgidx", "msginfo")],
    Storage.MSG: None,
}
# More in one run of an area than a base keeps back in memory, so that the writes come while the toss stores.
LARGE_TEXT = ["x" * 16_000] * 8


def toss_failing(hub, calls, paths, error, when):
    """Tosses with the `when`th of the calls that reach the files at `paths` (or any file, when there are none)
    failing with `error`. Returns whether the error came, and the exit status."""
    trace = hub / "trace"
    done = subprocess.run(["strace", "-o", trace, *(option for path in paths for option in ("-P", path)),
                           "-e", f"trace={calls}", "-e", f"inject={calls}:error={error}:when={when}",
                           BIN / "vandrel", "toss", "-daemon"],
                          cwd=hub.path, capture_output=True, env=UNDER_PTRACE)
    injected = "INJECTED" in trace.read_text()
    trace.unlink()
    return injected, done.returncode


def failing_call(hub, storage, error, when):
    """Tosses with the base's `when`th write failing, or its `when`th rename of a message into place."""
    if files := BASE_FILES[storage]:
        return toss_failing(hub, "pwrite64", [hub / "msgbase" / name for name in files], error, when)
    return toss_failing(hub, "renameat2", [], error, when)


def fault_after_recovery(hub, leaf):
    """What is wrong after the guide's recovery and the next pass: nothing, or the first fault found."""
    put_back(hub)
    process(hub)
    try:
        assert_in_the_middle_once(hub, leaf)
    except AssertionError as failure:
        return str(failure)[:300]
    return None


@pytest.mark.parametrize("storage, error", [(Storage.JAM, "ENOSPC"), (Storage.SQUISH, "ENOSPC"),
                                            (Storage.HUDSON, "ENOSPC"), (Storage.MSG, "EXDEV"), (Storage.MSG, "EIO")],
                         ids=lambda value: value.name if isinstance(value, Storage) else value)
def test_a_base_that_cannot_take_a_message_sets_its_packet_aside(tmp_path, storage, error):
    whole = hub_in_the_middle(tmp_path / "hub", storage, LARGE_TEXT)
    wrong, runs = {}, 0
    # Each of the first writes, which go to each of the files, and then ever fewer of the later ones.
    for when in itertools.chain(range(1, 7), (6 << n for n in itertools.count(1))):
        hub = Board(tmp_path / f"run{when}")
        shutil.copytree(whole.path, hub.path, dirs_exist_ok=True)
        injected, status = failing_call(hub, storage, error, when)
        if not injected:
            break
        runs += 1
        # Nothing goes to the bad base for an area that exists, and a pass that set mail aside says so. A write
        # that the base can do without, such as the name in a Squish base's header, may fail unnoticed.
        bad = special_base(hub, "Bad").subjects()
        set_aside = list((hub / "inbound").glob("bad_pkt.*"))
        if bad or status != (1 if set_aside else status) or status not in (0, 1):
            wrong[when] = (status, bad, hub.log().count("Not all of"))
            continue
        if fault := fault_after_recovery(hub, tmp_path / f"leaf{when}"):
            wrong[when] = fault
        shutil.rmtree(hub.path)
    assert runs > 1 and not wrong, wrong


# Calls of a toss that fail, at the file they reach: the renames of a bundle's packets into the inbound, which are not
# on disk when its sync fails; the new packet of a link, which is not on disk with its directory; the copies of
# pass-through mail, which may be on disk or not; and the netmail base, which fails after the user's copy is stored.
FAILING_ONCE = {
    "inbound-not-synced": ("fsync", "inbound", "EIO"),
    "new-link-packet-not-synced": ("fsync", "outbound", "EIO"),
    "link-packet-not-synced": ("fdatasync", "outbound/03e70003.xpr", "EIO"),
    "netmail-base-full": ("pwrite64", "msgbase/netmail.jhr", "ENOSPC"),
}


@pytest.mark.parametrize("case", FAILING_ONCE)
def test_a_toss_whose_call_fails_once_is_recovered_whole(tmp_path, case):
    syscall, path, error = FAILING_ONCE[case]
    whole = hub_in_the_middle(tmp_path / "hub")
    wrong, when = {}, 0
    while True:
        when += 1
        hub = Board(tmp_path / f"run{when}")
        shutil.copytree(whole.path, hub.path, dirs_exist_ok=True)
        injected, status = toss_failing(hub, syscall, [hub / path], error, when)
        if not injected:
            break
        said = [line for line in hub.log().splitlines() if line.startswith("!")]
        if status != 1 or not said:
            wrong[when] = (f"exit status {status}", said[:2])
            continue
        if fault := fault_after_recovery(hub, tmp_path / f"leaf{when}"):
            wrong[when] = fault
        shutil.rmtree(hub.path)
    assert when > 1 and not wrong, wrong


@pytest.mark.parametrize("following", ["pack", "toss"])
def test_what_a_killed_scan_wrote_goes_before_another_pass_touches_the_packets(tmp_path, following):
    hub = Board(tmp_path / "hub")
    add_echo(hub, "LOCAL", LEAF)
    add_echo(hub, "PASSING", FEED, LEAF, storage=PASS_THROUGH)
    local = [f"local {n}" for n in range(1500)]
    area_base(hub, "LOCAL").post(*(Message(subject=subject, flags={"local"}) for subject in local))
    # Its first thousand are on disk, and the record that would name their mark is not yet in place. The first
    # rename puts in place the mark of a scan of all areas.
    killed_at(hub, ["rename"], None, "scan", when=3)
    assert len(Packet(hub / "outbound/03e70003.xpr").subjects()) == 1000 and (hub / "scanning.dat").exists()
    make_packet(hub / "inbound", echomail("PASSING", "passing", FEED, HUB))
    # A pack would put them in a bundle, and a toss add to their packet, before the next scan.
    process(hub, following)
    process(hub)
    assert arrived_at_leaf(hub, tmp_path / "leaf") == Counter([*local, "passing"])


def test_a_scan_whose_packets_fail_to_sync_sends_nothing_twice(tmp_path):
    hub = Board(tmp_path / "hub")
    add_echo(hub, "LOCAL", LEAF)
    local = [f"local {n}" for n in range(150)]
    area_base(hub, "LOCAL").post(*(Message(subject=subject, flags={"local"}) for subject in local))
    # The writes are there, as far as the scan can tell, and may or may not reach the disk.
    process(hub, "scan", status=1, env=failing_sync(hub / "outbound"))
    process(hub)
    assert arrived_at_leaf(hub, tmp_path / "leaf") == Counter(local)


def test_a_scan_that_cannot_store_a_mark_says_so_each_time(tmp_path):
    whole = Board(tmp_path / "hub")
    add_echo(whole, "LOCAL", LEAF)
    local = [f"local {n}" for n in range(2500)]
    area_base(whole, "LOCAL").post(*(Message(subject=subject, flags={"local"}) for subject in local))
    wrong, when = {}, 0
    # The marks after each thousand, and the last.
    while True:
        when += 1
        hub = Board(tmp_path / f"run{when}")
        shutil.copytree(whole.path, hub.path, dirs_exist_ok=True)
        trace = tmp_path / f"trace{when}"
        done = subprocess.run(["strace", "-o", trace, "-P", hub / "msg.dat", "-e", "trace=pwrite64",
                               "-e", f"inject=pwrite64:error=ENOSPC:when={when}", BIN / "vandrel", "scan", "-daemon"],
                              cwd=hub.path, capture_output=True, env=UNDER_PTRACE)
        if "INJECTED" not in trace.read_text():
            break
        if done.returncode != 1 or "Unable to store the export mark of" not in hub.log():
            wrong[when] = done.returncode
        process(hub)
        if (sent := arrived_at_leaf(hub, tmp_path / f"leaf{when}")) != Counter(local):
            wrong[when] = sent - Counter(local), Counter(local) - sent
    assert when > 3 and not wrong, wrong


def hub_for_the_order(path, mail):
    if mail == "stored only":
        hub = Board(path)
        add_echo(hub, "STORED", FEED, LEAF)
        make_packets_one_bundled(hub / "inbound", [*(echomail("STORED", f"stored {n}", FEED, HUB) for n in range(6)),
                                                   Message(subject="transit", origin=FEED, destination=LEAF)])
        return hub
    hub = hub_in_the_middle(path)
    # A packet that an earlier pass set aside, which keeps setaside.dat.
    if mail == "one set aside before":
        hub.write("inbound/bad_pkt.009", "not a packet")
    return hub


# What the toss writes to setaside.dat differs: with pass-through mail the file is written anew, without it the
# toss only appends; with a packet set aside before, its entries go and the file stays.
@pytest.mark.parametrize("mail", ["passing", "stored only", "one set aside before"])
def test_before_a_packet_goes_every_file_that_holds_its_mail_is_on_disk(tmp_path, mail):
    hub = hub_for_the_order(tmp_path / "hub", mail)
    trace = tmp_path / "trace"
    # The programs' sanitizers cannot stop a traced program to look for leaks.
    hub.run("/usr/bin/strace", "-o", trace, "-y", "-e",
            "trace=write,pwrite64,pwritev,fsync,fdatasync,rename,unlink,ftruncate", BIN / "vandrel", "toss", "-daemon",
            status=1 if mail == "one set aside before" else 0, env={"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"})

    set_aside = str(hub / "setaside.dat")
    unsynced, directories, removed, unsynced_removals, unsynced_set_aside = set(), set(), 0, False, False
    for line in trace.read_text(errors="replace").splitlines():
        if line.endswith("= -1") or " = -1 " in line:
            continue
        if call := re.match(r"(p?writev?|pwrite64)\(\d+<([^>]+)>", line):
            # A count of messages and the log hold no mail.
            if call[2].startswith("/") and not call[2].endswith((".log", "/msg.dat")) or "echotoss" in call[2]:
                unsynced.add(call[2])
        elif call := re.match(r"f(data)?sync\(\d+<([^>]+)>", line):
            unsynced.discard(call[2])
            directories.discard(call[2])
            unsynced_removals &= call[2] != str(hub / "inbound")
            unsynced_set_aside &= call[2] != str(hub.path)
        elif call := re.match(r'rename\("([^"]+)", "([^"]+)"\)', line):
            target = renamed(hub, unsynced, *call.groups())
            directories.add(os.path.dirname(target))
            if target == set_aside:
                assert not unsynced_removals, "setaside.dat forgot packets whose removal may not be on disk"
                unsynced_set_aside = True
        elif call := re.match(r'unlink\("([^"]+)"\)', line):
            path = os.path.normpath(hub / call[1])
            if os.path.dirname(path) == str(hub / "inbound"):
                assert not unsynced, f"{path} went before {sorted(unsynced)} were on disk"
                assert not directories - {str(hub / "inbound")}, f"{path} went before {sorted(directories)}"
                removed += 1
                # A packet that was tossed: it is read under that name.
                unsynced_removals |= os.path.basename(path).startswith("bad_pkt.")
            if path == set_aside:
                assert not unsynced_removals, "setaside.dat went before the removals of its packets were on disk"
                unsynced_set_aside = True
        elif call := re.match(r"ftruncate\(\d+<([^>]+)>", line):
            assert call[1] != set_aside or not unsynced_removals, "setaside.dat was cut back too early"
    # The two packets and the bundle.
    assert removed == 3
    # Should it come back, it would hold what it forgot.
    assert not unsynced_set_aside, "the last change of setaside.dat may not be on disk"


def renamed(board, unsynced, source, target):
    """What a rename does to the paths whose writes may not be on disk: what was written into the file that it
    replaces is gone with that file, and what was written into the source now stands under the target. Returns the
    target's path."""
    source, target = os.path.normpath(board / source), os.path.normpath(board / target)
    unsynced.discard(target)
    if source in unsynced:
        unsynced.remove(source)
        unsynced.add(target)
    return target


def unsynced_at_each(board, trace, is_event):
    """Follows what a trace of `strace -f -y` shows written, synced, renamed and removed. At each call that `is_event`
    picks, yields the call and the paths whose writes may not be on disk yet: files, and directories that a file was
    renamed into."""
    unsynced = set()
    for line in trace.read_text(errors="replace").splitlines():
        line = re.sub(r"^\d+ +", "", line)
        if " = -1 " in line or "unfinished" in line or "resumed" in line:
            continue
        if is_event(line):
            yield line, set(unsynced)
        if call := re.match(r"(?:p?writev?|pwrite64|ftruncate)\(\d+<([^>]+)>", line):
            unsynced.add(call[1])
        elif call := re.match(r"f(?:data)?sync\(\d+<([^>]+)>", line):
            unsynced.discard(call[1])
        elif call := re.match(r'rename\("([^"]+)", "([^"]+)"\)', line):
            unsynced.add(os.path.dirname(renamed(board, unsynced, *call.groups())))
        elif call := re.match(r'unlink\("([^"]+)"\)', line):
            unsynced.discard(os.path.normpath(board / call[1]))


def traced(board, trace, *words, **options):
    board.run("/usr/bin/strace", "-f", "-o", trace, "-y", "-e",
              "trace=write,pwrite64,pwritev,ftruncate,fsync,fdatasync,rename,unlink", BIN / "vandrel", *words,
              "-daemon", env={"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}, **options)


def test_the_packets_that_a_killed_scan_wrote_are_cut_back_on_disk_before_its_record_goes(tmp_path):
    hub = Board(tmp_path / "hub")
    add_echo(hub, "LOCAL", LEAF)
    base = area_base(hub, "LOCAL")
    base.post(Message(subject="earlier", flags={"local"}))
    process(hub, "scan")
    base.post(*(Message(subject=f"local {n}", flags={"local"}) for n in range(1500)))
    # Past the first thousand: the first rename puts in place the mark of a scan of all areas.
    killed_at(hub, ["rename"], None, "scan", when=3)
    assert (hub / "scanning.dat").exists()

    trace = tmp_path / "trace"
    traced(hub, trace, "pack")
    is_removal = lambda line: re.match(r'(unlink|rename)\(.*"[^"]*scanning\.dat"\)', line)
    ((_, unsynced),) = list(unsynced_at_each(hub, trace, is_removal))
    assert "ftruncate(" in trace.read_text() and not [path for path in unsynced if path.endswith(".xpr")], unsynced
    process(hub)
    assert arrived_at_leaf(hub, tmp_path / "leaf") == Counter(["earlier", *(f"local {n}" for n in range(1500))])


def test_the_packets_of_more_links_than_stay_open_are_on_disk_before_the_mark_moves(tmp_path):
    hub = Board(tmp_path / "hub")
    # With 1,024 descriptors, 300 packets stay open.
    links = [f"2:999/{node}" for node in range(10, 312)]
    add_echo(hub, "LOCAL", *links)
    base = area_base(hub, "LOCAL")
    base.post(Message(subject="first", flags={"local"}))
    fewer = lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (1024, 1024))
    process(hub, "scan", preexec_fn=fewer)
    base.post(*(Message(subject=f"next {n}", flags={"local"}) for n in range(2)))

    trace = tmp_path / "trace"
    traced(hub, trace, "scan", preexec_fn=fewer)
    is_mark = lambda line: re.match(r'(p?write\w*\(\d+<[^>]*/msg\.dat>|rename\(.*"[^"]*msg\.dat"\))', line)
    marks = list(unsynced_at_each(hub, trace, is_mark))
    assert marks and all(not [path for path in unsynced if path.endswith(".xpr")] for _, unsynced in marks), marks
    assert len(list((hub / "outbound").glob("*.xpr"))) == len(links)


def test_a_bundle_is_on_disk_before_its_packets_go(tmp_path):
    hub, _ = board_to_pack(tmp_path / "hub")
    trace = tmp_path / "trace"
    traced(hub, trace, "pack")
    # What the compressor leaves in its own directory goes with it.
    outbound, work = str(hub / "outbound"), str(hub / "outbound/vandrel.tmp")
    is_packet_removal = lambda line: re.match(r'unlink\("[^"]*\.xpr"\)', line)
    removals = list(unsynced_at_each(hub, trace, is_packet_removal))
    assert removals
    for _, unsynced in removals:
        kept = [path for path in unsynced if path.startswith(outbound) and not path.startswith(work)]
        assert not [path for path in kept if not path.endswith(".xpr")], unsynced


@pytest.mark.parametrize("put_back_into", ["inbound", "protected"])
def test_mail_set_aside_in_the_protected_inbound_is_remembered_past_a_ring(tmp_path, put_back_into):
    hub = Board(tmp_path / "hub")
    add_echo(hub, "STORED", FEED, LEAF)
    add_echo(hub, "PASSING", FEED, LEAF, "2:999/4", storage=PASS_THROUGH)
    early = [f"early {n}" for n in range(3)]
    make_packet(hub / "protected", echomail("STORED", "stored", FEED, HUB),
                *(echomail("PASSING", subject, FEED, HUB) for subject in early))
    # The pass-through mail has gone to the links, and its packet stays.
    process(hub, "toss", status=1, env=failing_sync(hub / "msgbase"))
    (kept,) = (hub / "protected").glob("bad_pkt.*")
    # More than a ring holds, from another link, while the operator has not yet put the packet back.
    later = [f"later {n}" for n in range(1010)]
    make_packet(hub / "inbound", *(echomail("PASSING", subject, "2:999/4", HUB) for subject in later))
    process(hub, "toss", status=None)

    kept.rename(hub / put_back_into / "again.pkt")
    process(hub)
    assert arrived_at_leaf(hub, tmp_path / "leaf") == Counter(early + later + ["stored"])


def test_what_a_failed_commit_lost_of_a_packet_that_was_set_aside_is_stored_when_it_comes_again(tmp_path):
    hub = Board(tmp_path / "hub")
    add_echo(hub, "STORED", FEED, LEAF)
    subjects = [f"stored {n}" for n in range(5)]
    mail = [echomail("STORED", subject, FEED, HUB, ["x" * 5000]) for subject in subjects]
    packet = make_packet(hub / "inbound", *mail, echomail("STORED", "cut", FEED, HUB))
    # Damaged, so that it is set aside with what it stored; and what it stored is lost on the way to the disk.
    packet.write_bytes(packet.read_bytes()[:-40])
    process(hub, "toss", status=1, preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (15_000, 15_000)))
    assert area_base(hub, "STORED").subjects() == []

    put_back(hub)
    process(hub, "toss", status=1)
    assert area_base(hub, "STORED").subjects() == subjects
    assert special_base(hub, "Dupes").subjects() == []
