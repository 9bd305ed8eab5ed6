"""A network of its own for every test marked `private_network`, in which it may listen on any port.

A process with threads cannot move into one, so such a test is run by a second pytest under `unshare`, with its
fixtures and all that they start. That pytest is the first process of a process namespace too: when it ends, or is
killed, so is every process that the test started. Its own time limit runs out first, so that the test can end
what it started in order.
"""

import os
import subprocess
import sys
import tempfile

import pytest

INSIDE = "VANDREL_PRIVATE_NETWORK"
ENTER = ["unshare", "--map-root-user", "--net", "--pid", "--fork", "--kill-child", "--mount-proc",
         "sh", "-c", 'ip link set lo up && exec "$@"', "sh"]
# Seconds that the test's own pytest has, beyond the test's time limit, to end what the test started.
TEARDOWN = 30


class RunInPrivateNetwork(pytest.Item):
    def runtest(self):
        command = [*ENTER, sys.executable, "-m", "pytest", "-n0", f"--basetemp={tempfile.mkdtemp(prefix='Network')}",
                   f"{self.path}::{self.name}"]
        environment = {name: value for name, value in os.environ.items() if not name.startswith("PYTEST_")}
        result = subprocess.run(command, env={**environment, INSIDE: "1"}, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, errors="replace")
        if result.returncode != 0:
            pytest.fail(result.stdout, pytrace=False)

    def reportinfo(self):
        return self.path, 0, self.name


def isolated(item):
    outer = RunInPrivateNetwork.from_parent(item.parent, name=item.name)
    limit = item.get_closest_marker("timeout")
    seconds = float(limit.args[0]) if limit and limit.args else float(item.config.getini("timeout"))
    outer.add_marker(pytest.mark.timeout(seconds + TEARDOWN))
    return outer


def isolate_marked(items):
    if INSIDE not in os.environ:
        items[:] = [isolated(item) if item.get_closest_marker("private_network") else item for item in items]
