"""The harness itself: whatever a test leaves running ends with it."""

import os
import signal
import subprocess
import sys
import uuid
from pathlib import Path

SYSTEM_TESTS = Path(__file__).parent

FORGETFUL = """
import signal
import subprocess
import time

import pytest


def forget(token):
    # One in a session of its own, as a line or a daemon is started, and one whose parent has gone.
    subprocess.Popen([{python!r}, "-c", "import time; time.sleep(600)", token], start_new_session=True)
    subprocess.run(["sh", "-c", 'sh -c "exec {python} -c \\\\"import time; time.sleep(600)\\\\" $1" sh "$1" &', "sh",
                    token])


@pytest.mark.timeout(2)
def test_runs_out_of_time():
    forget("{token}-time")
    time.sleep(60)


@pytest.mark.private_network
@pytest.mark.timeout(2)
def test_runs_out_of_time_and_will_not_stop():
    forget("{token}-network")
    signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGALRM])
    time.sleep(600)


def test_just_ends():
    forget("{token}-end")
"""


def running(token):
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                if token.encode() in cmdline.read():
                    found.append(entry)
        except OSError:
            pass
    return found


def test_what_a_test_started_ends_with_it_however_the_test_ends(tmp_path):
    token = uuid.uuid4().hex
    # Beside the harness's own settings and fixtures.
    (tmp_path / "pytest.ini").write_text((SYSTEM_TESTS / "pytest.ini").read_text())
    (tmp_path / "conftest.py").write_text(f"exec(open({str(SYSTEM_TESTS / 'conftest.py')!r}).read())\n")
    (tmp_path / "test_forgetful.py").write_text(FORGETFUL.format(python=sys.executable, token=token))
    environment = {name: value for name, value in os.environ.items() if not name.startswith("PYTEST_")}
    try:
        inner = subprocess.run(
            [sys.executable, "-m", "pytest", "-n0", f"--basetemp={tmp_path / 'temp'}", "test_forgetful.py"],
            cwd=tmp_path, env={**environment, "PYTHONPATH": str(SYSTEM_TESTS)}, stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT, text=True, timeout=200)
        assert "2 failed, 1 passed" in inner.stdout, inner.stdout
        assert "Timeout" in inner.stdout
        left = {ending: running(f"{token}-{ending}") for ending in ("time", "network", "end")}
        assert left == {"time": [], "network": [], "end": []}, inner.stdout
    finally:
        for pid in running(token):
            os.kill(int(pid), signal.SIGKILL)
