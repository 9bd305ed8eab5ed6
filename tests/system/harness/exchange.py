"""A telephone exchange. It plays the modem of every line that is plugged in, and puts their calls through.

    with Exchange() as exchange:
        phone = exchange.plug_in(board, "5551")     # starts a line of the board, reached under that number
        Caller(phone).log_in("Ann Smith")           # a person's call
"""

import contextlib
import re
import threading
import time

from . import wait_until
from .line import Line, in_background


class Phone:
    """One line with its modem. `busy` is held for the length of a call."""

    def __init__(self, exchange, line):
        self.exchange, self.line, self.board = exchange, line, line.board
        self.busy = threading.Lock()
        self.ready = False  # initialised since the last call
        self._worker = in_background(self._serve)

    def _serve(self):
        while not self.exchange.closed:
            with self.busy:
                self._obey(self._next_command())
            time.sleep(0.02)

    def _next_command(self):
        found = re.search(r"AT([^\r]*)\r", self.line.wire.unread())
        self.line.wire.position += found.end() if found else 0
        return found[1] if found else ""

    def _obey(self, command):
        if command.startswith("DT"):
            self.exchange.put_through(self, command[2:])
        elif command == "Z":
            self.say("OK")
            self.ready = True

    def say(self, response):
        self.line.wire.send(f"\r\n{response}\r\n")

    def ring(self):
        """Takes the line if it answers. It may be dialling, or in a call."""
        if not self.busy.acquire(timeout=0.2):
            return False
        if self.ready:
            self.say("RING")
            command = wait_until(self._next_command, "an answer")
            if command == "A":
                return True
            self.say("NO CARRIER" if command.startswith("DT") else "OK")
        self.busy.release()
        return False

    def hang_up(self):
        self.ready = False
        self.line.hang_up()

    def call(self, wait=False):
        """A person's call, which lasts until the board hangs up."""
        wait_until(self.ring, "a free line")
        wire = self.line.wire
        self.say("CONNECT 33600")

        def end_call():
            while not (wire.dropped or self.exchange.closed):
                time.sleep(0.02)
            self.hang_up()
            self.busy.release()

        in_background(end_call)
        return wire


class Exchange:
    """`cut` is asked during each call between lines, with the number dialled and what the caller has sent.
    When it says yes, the call breaks off and those bytes never arrive."""

    def __init__(self, cut=lambda number, sent: False):
        self.phones, self.cut, self.closed = {}, cut, False
        self._stack = contextlib.ExitStack()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.closed = True
        for phone in self.phones.values():
            phone._worker.join()
        self._stack.close()

    def plug_in(self, board, number, line=1):
        board.configure(line, Init1="ATZ", DialCommand="ATDT%s")
        self.phones[number] = Phone(self, self._stack.enter_context(Line(board, number=line)))
        return self.phones[number]

    def put_through(self, caller, number):
        called = self.phones[number]
        if not called.ring():
            return caller.say("BUSY")
        near, far = caller.line.wire, called.line.wire
        start = near.position
        for phone in caller, called:
            phone.say("CONNECT 33600")

        over = False
        while not (over or self.closed):
            over = near.dropped or far.dropped  # what was sent before the hang-up still arrives
            sent, answered = bytes(near.received), bytes(far.received)
            if self.cut(number, sent[start:]):
                break
            far.send(sent[near.position:])
            near.send(answered[far.position:])
            near.position, far.position = len(sent), len(answered)
            time.sleep(0.5 if over else 0.005)
        for phone in caller, called:
            phone.hang_up()
        called.busy.release()
