"""A pty with the transfer driver at its near end and another program at its far end."""

import os
import socket
import subprocess
import tty

from . import DRIVERS, PATIENCE


class TransferLine:
    def __init__(self, directory):
        self.directory = directory
        self.far, self.near = os.openpty()
        tty.setraw(self.near)
        self.programs, self.relays = [], []

    def __enter__(self):
        return self

    def __exit__(self, *_):
        for program in self.programs + self.relays:
            with program:
                program.kill()
        self.hang_up()
        os.close(self.near)

    def start(self, command, **streams):
        program = subprocess.Popen(list(map(str, command)), cwd=self.directory, stderr=subprocess.DEVNULL, **streams)
        self.programs.append(program)
        return program

    def driver(self, operation, *paths):
        """Returns once the driver has the line open."""
        driver = self.start([DRIVERS / "transfer_driver", os.ttyname(self.near), operation, *paths], stdout=subprocess.PIPE)
        assert driver.stdout.readline() == b"ready\n"
        return driver

    def peer(self, *command):
        """Behind a relay: on the pty itself, a peer's flushes would now and then swallow its last bytes."""
        ours, theirs = socket.socketpair()
        with ours, theirs:
            ends = [self.far, ours.fileno()]
            self.relays.append(subprocess.Popen(["socat", "-s", *(f"FD:{end}" for end in ends)], pass_fds=ends))
            return self.start(command, stdin=theirs, stdout=theirs)

    def hang_up(self):
        if self.far is not None:
            os.close(self.far)
        self.far = None

    def exit_statuses(self):
        return [program.wait(PATIENCE) for program in self.programs]
