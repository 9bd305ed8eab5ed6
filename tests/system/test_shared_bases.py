"""Bases that other programs share at the same time: a second tosser, and readers of the published formats."""

import fcntl
import os
import struct
import subprocess
import time
from datetime import datetime
from pathlib import Path
from threading import Thread

import pytest
from harness import BIN, DRIVERS, PATIENCE
from harness.caller import Caller, add_user
from harness.crashmail import CrashMail
from harness.foreign_jam import HeaderKeepingWriter, crc, write_base
from harness.foreign_squish import SquishTosser, read_strictly
from harness.line import Line
from harness.mail import add_echo, area_base, echomail, make_packet, process
from harness.msgbase import Message, Storage

US, FEED, PEER, PEER_FEED = "2:999/1", "2:999/2", "2:999/3", "2:999/4"
EMPTY = 0xFFFFFFFF


def jam_index(prefix):
    """What a reader of the published format finds: (number, receiver CRC, header) for each entry that is not
    empty, numbered by the base number and the place, and the count of active messages in the base header."""
    headers = prefix.with_name(prefix.name + ".jhr").read_bytes()
    index = prefix.with_name(prefix.name + ".jdx").read_bytes()
    base_number, active = struct.unpack_from("<I", headers, 20)[0], struct.unpack_from("<I", headers, 12)[0]
    entries = []
    for place in range(len(index) // 8):
        receiver_crc, offset = struct.unpack_from("<II", index, place * 8)
        if offset == EMPTY:
            assert receiver_crc == EMPTY
            continue
        fields = struct.unpack_from("<4sHHIIIIIIIIIIIIIIIII", headers, offset)
        assert fields[0] == b"JAM\0"
        number, attribute = fields[13], fields[14]
        assert number == base_number + place, "the header and the place disagree"
        if not attribute & 0x80000000:
            entries.append((number, receiver_crc, dict(reply_to=fields[7], first_reply=fields[8], next_reply=fields[9],
                                                      offset=offset)))
    return entries, active


def squish_index(prefix):
    """What a reader of the published format finds: the count of index entries that the header counts and that
    name a message frame, each number once."""
    data = prefix.with_name(prefix.name + ".sqd").read_bytes()
    index = prefix.with_name(prefix.name + ".sqi").read_bytes()
    count = struct.unpack_from("<I", data, 4)[0]
    assert len(index) >= count * 12, "the header counts entries that the index does not have"
    numbers = []
    for place in range(count):
        offset, number, _ = struct.unpack_from("<III", index, place * 12)
        if number in (0, EMPTY):
            continue
        frame_id, frame_type = struct.unpack_from("<I", data, offset)[0], struct.unpack_from("<H", data, offset + 24)[0]
        assert (frame_id, frame_type) == (0xAFAE4453, 0), f"the entry of {number} names no message"
        numbers.append(number)
    assert len(set(numbers)) == len(numbers)
    return len(numbers)


def tagged(tag, subjects, origin, destination):
    """Echomail whose text names its subject, so that a header with another's text is seen."""
    return [echomail(tag, subject, origin, destination, [f"The text of {subject}.", "x" * 400]) for subject in subjects]


def test_crashmail_and_we_toss_into_one_jam_base_at_the_same_time(board, tmp_path):
    peer = CrashMail(tmp_path / "peer", PEER, links=[PEER_FEED], areas=["SHARED"])
    shared = peer.base("SHARED")
    add_echo(board, "SHARED", FEED)
    board.areas.set("SHARED", Path=str(shared.path))
    ours, theirs = [], []
    for round in range(3):
        # Many small packets on either side, so that the two take turns at the base again and again.
        for packet in range(10):
            subjects = [f"ours {round}.{packet}.{n}" for n in range(40)]
            make_packet(board / "inbound", *tagged("SHARED", subjects, FEED, US))
            ours += subjects
        with board.start("vandrel", "toss", "-daemon") as toss:
            board.wait_for_log("Import From", count=round + 1)
            for packet in range(10):
                subjects = [f"theirs {round}.{packet}.{n}" for n in range(40)]
                peer.receive(make_packet(tmp_path, *tagged("SHARED", subjects, PEER_FEED, PEER)))
                peer.toss()
                theirs += subjects
            assert toss.wait(PATIENCE) == 0

    # It miscounts its active messages by itself, whenever the count passes a multiple of 256, and so the
    # count is looked at after a toss of ours, which counts them.
    make_packet(board / "inbound", *tagged("SHARED", ["last"], FEED, US))
    process(board, "toss")
    ours.append("last")

    assert "Timeout" not in peer.log() and "locked by another program" not in board.log()
    messages = shared.messages()
    assert sorted(message.subject for message in messages) == sorted(ours + theirs)
    for message in messages:
        assert message.body[0] == f"The text of {message.subject}."
    entries, active = jam_index(shared.path)
    assert len({entry[2]["offset"] for entry in entries}) == len(entries) == active == len(messages)


@pytest.mark.parametrize("storage, extension", [(Storage.JAM, ".jhr"), (Storage.SQUISH, ".sqd")],
                         ids=["JAM", "Squish"])
def test_nothing_is_written_to_a_base_while_another_program_holds_it(board, storage, extension):
    add_echo(board, "HELD", FEED, storage=storage)
    make_packet(board / "inbound", *tagged("HELD", ["one", "two"], FEED, US))
    process(board, "toss")
    base = area_base(board, "HELD")
    base.delete(base.messages()[0].number)
    make_packet(board / "inbound", *tagged("HELD", ["three"], FEED, US))
    files = sorted(base.path.parent.glob(base.path.name + ".*"))
    before = {file: file.read_bytes() for file in files}

    with open(base.path.with_suffix(extension), "r+b") as held:
        # As other programs lock a base: a POSIX record lock on the first byte.
        fcntl.lockf(held, fcntl.LOCK_EX, 1, 0)
        with board.start("vandrel", "toss", "-daemon") as toss, board.start("vmbase", "-P") as pack:
            time.sleep(2)
            assert toss.poll() is None and pack.poll() is None, "they must wait"
            assert {file: file.read_bytes() for file in files} == before
            fcntl.lockf(held, fcntl.LOCK_UN, 1, 0)
            assert toss.wait(PATIENCE) == 0 and pack.wait(PATIENCE) == 0

    process(board, "toss")
    assert base.subjects() == ["two", "three"]
    assert [name for name in board.names("inbound") if name != "vandrel.tmp"] == []


def test_a_packed_jam_base_is_numbered_alike_by_every_program(board):
    add_echo(board, "FOREIGN", FEED)
    base = area_base(board, "FOREIGN")
    write_base(base.path, [f"m{n}" for n in range(1, 7)])
    base.delete(1, 3, 6)
    board.run("vmbase", "-P")

    entries, active = jam_index(base.path)
    assert [(number, receiver_crc) for number, receiver_crc, _ in entries] == [(2, crc("All")), (4, crc("All")),
                                                                              (5, crc("All"))]
    assert [(message.number, message.subject) for message in base.messages()] == [(2, "m2"), (4, "m4"), (5, "m5")]
    assert active == 3

    base.post(Message(subject="new", receiver="Ann Smith"))
    assert [(number, receiver_crc) for number, receiver_crc, _ in jam_index(base.path)[0]][-1] == (7, crc("Ann Smith"))
    assert base.messages()[-1].number == 7


def test_a_pack_keeps_the_numbers_of_a_program_that_holds_the_base_header(board):
    add_echo(board, "HELD", FEED)
    base = area_base(board, "HELD")
    write_base(base.path, [f"m{n}" for n in range(1, 6)])
    subjects, added = [f"m{n}" for n in range(1, 6)], []
    for round in range(3):
        # The lowest message is gone, so that a pack could move the base number.
        base.delete(base.messages()[0].number)
        subjects = subjects[1:]
        # It opened the base before the first pack, and more packs follow while it adds.
        writer = HeaderKeepingWriter(base.path)
        board.run("vmbase", "-P")
        round_subjects = [f"{round}.{n}" for n in range(60)]

        def add_all():
            for subject in round_subjects:
                added.append((writer.add(subject), subject))
                # As a tosser takes its time over each message, while the packs go on.
                time.sleep(0.01)

        toss = Thread(target=add_all)
        toss.start()
        time.sleep(0.05 * round)
        while toss.is_alive():
            board.run("vmbase", "-P")
        toss.join()
        subjects += round_subjects
    base.post(Message(subject="ours"))

    assert [number for number, _ in added] == list(range(6, 6 + len(added)))
    listed = [(message.number, message.subject) for message in base.messages()]
    assert listed[-len(added) - 1:-1] == added and listed[-1] == (6 + len(added), "ours")
    assert [subject for _, subject in listed] == subjects + ["ours"]
    entries, active = jam_index(base.path)
    assert [number for number, _, _ in entries] == [number for number, _ in listed] and active == len(listed)


def test_replies_are_linked_as_the_format_has_it_and_old_links_still_show(board):
    add_echo(board, "TALK", FEED)
    base = area_base(board, "TALK")
    base.post(Message(subject="Apples"), Message(subject="Re: Apples"))
    board.run("vmbase", "-L")
    [(_, _, first), (_, _, reply)] = jam_index(base.path)[0]
    assert (first["first_reply"], first["next_reply"], reply["reply_to"]) == (2, 0, 1)

    add_echo(board, "OLD", FEED)
    old = area_base(board, "OLD")
    write_base(old.path, ["Pears", "Re: Pears"])
    with open(old.path.with_suffix(".jhr"), "r+b") as headers:
        headers.seek(1024 + 32)
        headers.write(struct.pack("<I", 2))
    assert [message.next_reply for message in old.messages()] == [2, 0]

    add_user(board, "Ann Smith")
    for key in ("TALK", "OLD"):
        with Line(board) as line:
            caller = Caller(line).log_in("Ann Smith").enter_area(key)
            assert "See also #2" in caller.read_next(), key
            caller.log_off()


@pytest.mark.parametrize("tosser, storage", [("crashmail", Storage.JAM), ("vandrel", Storage.JAM),
                                             ("vandrel", Storage.SQUISH)], ids=["crashmail-JAM", "JAM", "Squish"])
def test_a_pack_loses_nothing_that_a_tosser_writes_meanwhile(board, tmp_path, tosser, storage):
    peer = CrashMail(tmp_path / "peer", PEER, links=[PEER_FEED], areas=["SHARED"])
    add_echo(board, "SHARED", FEED, storage=storage)
    if tosser == "crashmail":
        board.areas.set("SHARED", Path=str(peer.base("SHARED").path))
    base = area_base(board, "SHARED")
    tossed = []
    for round in range(4):
        # Deleted messages, so that every pack moves the others.
        base.post(*(Message(subject=f"gone {round}.{n}") for n in range(20)))
        base.delete(*(message.number for message in base.messages() if message.subject.startswith("gone")))
        for packet in range(30):
            subjects = [f"{round}.{packet}.{n}" for n in range(100)]
            if tosser == "crashmail":
                peer.receive(make_packet(tmp_path, *tagged("SHARED", subjects, PEER_FEED, PEER)))
            else:
                make_packet(board / "inbound", *tagged("SHARED", subjects, FEED, US))
            tossed += subjects
        if tosser == "crashmail":
            starting = subprocess.Popen(peer.command("toss", "nosecurity"), cwd=peer.directory)
        else:
            starting = board.start("vandrel", "toss", "-daemon")
        with starting as toss:
            # Started a moment apart, so that the packs fall on other steps of the toss.
            time.sleep(0.05 * round)
            packs = 0
            while toss.poll() is None or packs == 0:
                board.run("vmbase", "-P")
                packs += 1
            assert toss.wait(PATIENCE) == 0

    subjects = [message.subject for message in base.messages()]
    assert sorted(subjects) == sorted(tossed)
    for message in base.messages():
        assert message.body[0] == f"The text of {message.subject}."



F_OFD_GETLK = 36


def held_by_another(path):
    """Whether another open file holds the record lock on the first byte of `path`, as the bases' programs take it."""
    with open(path, "rb") as file:
        query = struct.pack("hhqqi", fcntl.F_WRLCK, os.SEEK_SET, 0, 1, 0)
        return struct.unpack("hhqqi", fcntl.fcntl(file, F_OFD_GETLK, query))[0] != fcntl.F_UNLCK


def test_a_pack_with_nothing_to_drop_keeps_no_other_tosser_waiting(board, tmp_path):
    """crashmail waits 10 s for the lock of a JAM base; then it leaves the packet for later, and takes the message
    that it was storing for a duplicate when it comes to it again. On a disk that keeps each sync waiting a while,
    a pack that rewrote a base with nothing to drop held the lock through all its syncs, longer than that."""
    peer = CrashMail(tmp_path / "peer", PEER, links=[PEER_FEED], areas=["SHARED"])
    add_echo(board, "SHARED", FEED)
    board.areas.set("SHARED", Path=str(peer.base("SHARED").path))
    base = area_base(board, "SHARED")
    base.post(*(Message(subject=f"ours {n}") for n in range(20)))
    subjects = [f"theirs {n}" for n in range(5)]
    peer.receive(make_packet(tmp_path, *tagged("SHARED", subjects, PEER_FEED, PEER)))
    slow = {"LD_PRELOAD": str(DRIVERS / "slow_sync.so"), "VANDREL_SLOW_SYNC": str(peer.directory / "msg"),
            "VANDREL_SLOW_SYNC_SECONDS": "2",
            # The shim comes before the sanitizers' runtime.
            "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"}
    headers = base.path.with_suffix(".jhr")
    with board.start("vmbase", "-P", env=slow) as pack:
        while pack.poll() is None and not held_by_another(headers):
            time.sleep(0.01)
        peer.toss()
        assert pack.wait(PATIENCE) == 0
    peer.toss()

    assert "Timeout when trying to lock" not in (peer.directory / "log").read_text()
    assert sorted(base.subjects()) == sorted([f"ours {n}" for n in range(20)] + subjects)


def test_a_purge_loses_nothing_that_another_tosser_writes_meanwhile(board):
    """The other tosser keeps the Squish base open and waits for its lock while a purge deletes from it. Every
    fifth message that it writes arrived long ago, so that each purge finds something to delete. The area has no
    links, whose mail would wait for the scan."""
    add_echo(board, "SHARED", storage=Storage.SQUISH)
    board.areas.set("SHARED", MaxDays=30)
    base = area_base(board, "SHARED")
    base.post(Message(subject="ours"))
    kept = ["ours"]
    for round in range(4):
        subjects = [f"{round}.{n}" for n in range(500)]
        kept += [subject for n, subject in enumerate(subjects) if n % 5]
        with SquishTosser(base.path) as tosser:

            def toss_all():
                for n, subject in enumerate(subjects):
                    tosser.add(subject, arrived=None if n % 5 else datetime(2020, 1, 1))
                    # As a tosser takes its time over each message.
                    time.sleep(0.002)

            toss = Thread(target=toss_all)
            toss.start()
            # Started a moment apart, so that the purges fall on other messages of the toss.
            time.sleep(0.05 * round)
            purges = 0
            while toss.is_alive() or purges == 0:
                board.run("vmbase", "-K")
                purges += 1
            toss.join()
    board.run("vmbase", "-K")

    messages = base.messages()
    assert sorted(message.subject for message in messages) == sorted(kept)
    assert squish_index(base.path) == len(kept)
    for message in messages[1:]:
        assert message.body[0] == f"The text of {message.subject}."

@pytest.mark.parametrize("command", ["-K", "-P"])
def test_maintenance_waits_for_a_message_that_another_tosser_has_begun(board, command):
    """The other tosser lets go of the lock once the frame is in the header and the index, and writes the message
    into it after: until then the base names more than its file holds."""
    add_echo(board, "SHARED", storage=Storage.SQUISH)
    board.areas.set("SHARED", MaxDays=30)
    base = area_base(board, "SHARED")
    base.post(Message(subject="old", arrived=datetime(2020, 1, 1)), Message(subject="ours"))
    with SquishTosser(base.path) as tosser:
        _, finish = tosser.begin("theirs")
        with board.start("vmbase", command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT) as maintenance:
            time.sleep(1)
            finish()
            output = maintenance.communicate(timeout=PATIENCE)[0].decode()
            assert maintenance.returncode == 0, output
    assert base.subjects() == (["ours", "theirs"] if command == "-K" else ["old", "ours", "theirs"])
    assert squish_index(base.path) == len(base.subjects())


# The steps of a pack at which it is killed, by the calls that the system may use for them.
PACK_STEPS = {"rename": ["rename", "renameat", "renameat2"], "unlink": ["unlink", "unlinkat"],
              "sync": ["fsync", "fdatasync"], "write": ["write", "pwrite64", "ftruncate"]}


@pytest.mark.parametrize("storage, command", [
    pytest.param(Storage.JAM, "-P", id="JAM-pack"),
    pytest.param(Storage.SQUISH, "-P", id="Squish-pack"),
    pytest.param(Storage.JAM, "-K", id="JAM-purge"),
    pytest.param(Storage.SQUISH, "-K", id="Squish-purge"),
])
def test_a_pack_or_purge_killed_at_any_step_leaves_a_base_that_every_program_reads_whole(board, tmp_path, storage,
                                                                                         command):
    peer = CrashMail(tmp_path / "peer", PEER, links=[PEER_FEED], areas=["SHARED"])
    # Without links, so that the purge need not wait for a scan.
    add_echo(board, "SHARED", storage=storage)
    board.areas.set("SHARED", MaxDays=30)
    if storage == Storage.JAM:
        board.areas.set("SHARED", Path=str(peer.base("SHARED").path))
    base = area_base(board, "SHARED")
    # What the purge deletes arrived long ago; the pack's base has it deleted already.
    old = {f"m{n}" for n in range(0, 40, 3)}
    base.post(*(Message(subject=f"m{n}", text=[f"The text of m{n}.", "x" * 300],
                        arrived=datetime(2020, 1, 1) if f"m{n}" in old else datetime.now()) for n in range(40)))
    if command == "-P":
        base.delete(*range(1, 41, 3))
    kept = [subject for subject in base.subjects() if subject not in old]
    files = lambda: sorted(base.path.parent.glob(base.path.name + ".*"))
    before = {file: file.read_bytes() for file in files()}

    def found(label):
        """What is there, once, with the deleted messages gone or still there and nothing else lost."""
        subjects = base.subjects()
        assert len(set(subjects)) == len(subjects), label
        assert [subject for subject in subjects if subject not in old] == kept + [label], label
        return subjects

    kills = {step: 0 for step in PACK_STEPS}
    for step, calls in PACK_STEPS.items():
        for call in calls:
            for when in range(1, 200):
                for file in files():
                    file.unlink()
                for file, contents in before.items():
                    file.write_bytes(contents)
                traced = ["strace", "-o", "/dev/null", "-e", f"inject={call}:signal=KILL:when={when}", BIN / "vmbase",
                          command]
                # The leak check cannot work in a traced program.
                environment = {**os.environ, "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
                done = subprocess.run(traced, cwd=board.path, env=environment, capture_output=True, timeout=PATIENCE)
                if done.returncode == 0:
                    break
                kills[step] += 1
                label = f"killed at {call} {when}"
                # A Vandrel program opens the base before another writes to it, as the guide has it.
                opened = base.subjects()
                if command == "-P":
                    assert opened == kept, label
                if storage == Storage.JAM:
                    # What the other program adds after it is read by all.
                    peer.receive(make_packet(tmp_path, *tagged("SHARED", [label], PEER_FEED, PEER)))
                    peer.toss()
                    subjects = found(label)
                    entries, active = jam_index(base.path)
                    assert len({entry[2]["offset"] for entry in entries}) == len(entries) == active == len(subjects)
                else:
                    assert squish_index(base.path) == len(opened), label
                    base.post(Message(subject=label))
                    subjects = found(label)
                    assert squish_index(base.path) == len(subjects), label
    # A JAM purge only marks messages deleted, in place: it renames and removes no file.
    in_place = storage == Storage.JAM and command == "-K"
    assert all(kills[step] for step in PACK_STEPS if not (in_place and step in ("rename", "unlink"))), kills


# How a purge is cut short: killed at a call, or that call fails and the program lives on.
PURGE_FAULTS = {f"{call}-{fault}": (call, fault) for call, faults in [
    ("pwrite64", ["KILL", "ENOSPC"]), ("write", ["ENOSPC"]), ("ftruncate", ["KILL", "EIO"]),
    ("fdatasync", ["KILL", "EIO"]), ("fsync", ["KILL", "EIO"]), ("rename", ["KILL", "EIO"]), ("unlink", ["KILL"]),
] for fault in faults}


@pytest.mark.parametrize("fault", PURGE_FAULTS)
def test_a_squish_purge_cut_short_at_any_step_leaves_a_base_that_a_strict_reader_finds_whole(board, tmp_path, fault):
    add_echo(board, "SHARED", storage=Storage.SQUISH)
    board.areas.set("SHARED", MaxDays=30)
    base = area_base(board, "SHARED")
    # Runs of old messages at the start, in the middle and at the end, so that the purge takes frames from every
    # part of the chain.
    old = {f"m{n}" for n in [0, 1, 2, 7, 11, 12, 20, 28, 29]}
    subjects = [f"m{n}" for n in range(30)]
    base.post(*(Message(subject=subject, arrived=datetime(2020, 1, 1) if subject in old else datetime.now())
                for subject in subjects))
    # A message deleted before, whose frame is on the free chain already.
    base.delete(base.messages()[4].number)
    subjects.remove("m4")
    kept = [subject for subject in subjects if subject not in old]
    files = sorted(base.path.parent.glob(base.path.name + ".*"))
    before = {file: file.read_bytes() for file in files}

    call, action = PURGE_FAULTS[fault]
    effect = "signal=KILL" if action == "KILL" else f"error={action}"
    environment = {**os.environ, "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
    def strictly(label, whole=True):
        try:
            return read_strictly(base.path, whole)
        except AssertionError as error:
            raise AssertionError(f"{label}: {error}") from None

    # The calls on the base's own files, its work files and its directory.
    names = [base.path.parent, *(f"{base.path}{end}" for end in (".sqd", ".sqi", "._qi", "._qd", "._qi.steps",
                                                                    "._qi.steps.done", "._qi.done"))]
    paths = [option for name in names for option in ("-P", name)]
    cut = 0
    for when in range(1, 300):
        for file in base.path.parent.glob(base.path.name + ".*"):
            file.unlink()
        for file, contents in before.items():
            file.write_bytes(contents)
        trace = tmp_path / "trace"
        traced = ["strace", "-o", trace, *paths, "-e", f"trace={call}", "-e", f"inject={call}:{effect}:when={when}",
                  BIN / "vmbase", "-K"]
        done = subprocess.run(traced, cwd=board.path, env=environment, capture_output=True, timeout=PATIENCE)
        label = f"{fault} at {when}: {done.stdout.decode(errors='replace')[-300:]}"
        # Whole for other programs as it was left, with nothing twice and nothing that was not there.
        found = strictly(label, whole=False)
        assert len(set(found)) == len(found) and set(found) <= set(subjects), label

        assert board.run("vmbase", "-I").count("Total:") == 3, label
        found = strictly(f"recovered after {label}")
        assert [subject for subject in found if subject not in old] == kept, label
        assert set(found) <= set(subjects) and len(set(found)) == len(found), label
        if done.returncode == 0:
            assert found == kept, label
        else:
            assert done.returncode == (-9 if action == "KILL" else 1), label
        assert base.subjects() == found, label
        if done.returncode != -9 and "INJECTED" not in trace.read_text():
            break
        cut += 1
    assert cut, f"no {call} in a purge"
    # The next purge completes what was cut short.
    board.run("vmbase", "-K")
    assert read_strictly(base.path) == kept


@pytest.mark.parametrize("storage, command", [(Storage.SQUISH, "-K"), (Storage.SQUISH, "-P"), (Storage.JAM, "-P"),
                                              (Storage.HUDSON, "-P")], ids=["Squish-purge", "Squish-pack", "JAM-pack",
                                                                            "Hudson-pack"])
def test_the_mark_of_whole_work_files_is_on_disk_before_a_file_of_the_base_changes(board, tmp_path, storage, command):
    """A power cut keeps the order of nothing that was not synced: a base that changed under a mark that was lost
    could be neither completed nor undone."""
    add_echo(board, "SHARED", storage=storage)
    board.areas.set("SHARED", MaxDays=30)
    base = area_base(board, "SHARED")
    base.post(*(Message(subject=f"m{n}", arrived=datetime(2020, 1, 1) if n % 3 == 0 else datetime.now())
                for n in range(12)))
    base.delete(base.messages()[1].number)
    directory = base.path if storage == Storage.HUDSON else base.path.parent
    trace = tmp_path / "trace"
    board.run("/usr/bin/strace", "-y", "-o", trace, "-e", "trace=rename,renameat,renameat2,fsync,pwrite64,write,ftruncate",
              BIN / "vmbase", command, env={"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"})

    marked, order = False, []
    for line in trace.read_text().splitlines():
        if "rename" in line and '.done"' in line.split(",")[-1]:
            marked = True
            order.append("mark")
        elif marked and line.startswith("fsync(") and f"<{directory.resolve()}>" in line:
            marked = False
            order.append("synced")
        elif line.startswith(("pwrite64(", "write(", "ftruncate(")) and f"<{directory.resolve()}/" in line:
            if any(name in line for name in (".sqd>", ".sqi>", ".jhr>", ".jdx>", ".jdt>", ".bbs>")):
                order.append("base")
    assert "mark" in order
    assert "mark" not in [step for step, after in zip(order, order[1:]) if after == "base"], order


@pytest.mark.parametrize("words", [("vandrel", "toss", "-daemon"), ("vandrel", "scan", "-daemon"), ("vmbase", "-K"),
                                   ("vmbase", "-P"), ("vmbase", "-L")], ids=["toss", "scan", "-K", "-P", "-L"])
def test_a_full_disk_at_the_name_of_a_squish_base_fails_the_pass(board, tmp_path, words):
    """A base that another program named gets its own name in the header when it is opened. That write meets the
    disk as any other does, and a pass that could not make it says so."""
    add_echo(board, "SHARED", FEED, storage=Storage.SQUISH)
    base = area_base(board, "SHARED")
    base.post(Message(subject="ours"))
    make_packet(board / "inbound", *tagged("SHARED", ["theirs"], FEED, US))
    data = Path(f"{base.path}.sqd")
    with open(data, "r+b") as header:
        header.seek(24)
        header.write(b"another base".ljust(80, b"\0"))
    trace = tmp_path / "trace"
    program, *arguments = words
    output = board.run("/usr/bin/strace", "-o", trace, "-P", data, "-e", "trace=pwrite64", "-e",
                       "inject=pwrite64:error=ENOSPC:when=1", BIN / program, *arguments, status=1,
                       env={"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"})
    # The write that failed is that of the base header, with the name.
    (failed,) = [line for line in trace.read_text().splitlines() if "INJECTED" in line]
    assert ", 256, 0) = -1 ENOSPC" in failed, failed
    told = [line for line in (output + board.log()).splitlines() if "Cannot" in line or "Unable" in line]
    assert any("SHARED" in line or board.areas["SHARED"].Path in line for line in told), output + board.log()

def test_linking_leaves_one_tree_that_follows_the_reply_lines(board):
    """Another program linked the first thread by its REPLY lines: 2 and 4 answer 1, 3 answers 2. In the second, whose
    links are stale, the REPLY lines decide and the subject links only the message without one."""
    add_echo(board, "TALK", FEED)
    base = area_base(board, "TALK")
    ids = [f"2:999/2 {n:08x}" for n in range(1, 9)]
    subjects = ["Apples", "Re: Apples", "Re: Apples", "Re: Apples", "Pears", "Re: Pears", "Re: Pears", "Plums"]
    replies = [None, 1, 2, 1, None, 5, None, 5]
    written = [(0, 2, 0), (1, 3, 4), (2, 0, 0), (1, 0, 0), (0, 0, 0), (0, 7, 0), (0, 0, 8), (0, 0, 0)]
    write_base(base.path, subjects, threads=[(msgid, reply and ids[reply - 1], links)
                                             for msgid, reply, links in zip(ids, replies, written)])
    board.run("vmbase", "-L")

    linked = [(links["reply_to"], links["first_reply"], links["next_reply"]) for _, _, links in jam_index(base.path)[0]]
    assert linked == written[:4] + [(0, 6, 0), (5, 7, 8), (6, 0, 0), (5, 0, 0)]

    add_user(board, "Ann Smith")
    with Line(board) as line:
        caller = Caller(line).log_in("Ann Smith").enter_area("TALK")
        shown = [caller.read_next() for _ in range(3)]
        caller.log_off()
    assert "See also #2." in shown[0] and "reply to" not in shown[0]
    assert "This is a reply to #1." in shown[1] and "See also #3." in shown[1]
    assert "This is a reply to #2." in shown[2] and "See also" not in shown[2]
