"""ifcico, an independent FidoNet mailer, as the node 2:999/2 at the far end of the line of 2:999/1."""

import socket
import subprocess

from . import PATIENCE, PEERS

PROGRAMS = PEERS / "usr/lib/ifmail"


class Ifcico:
    def __init__(self, path, password, emsi=True):
        self.path, self.inbound, self.outbound = path, path / "in", path / "out"
        self.inbound.mkdir(parents=True)
        self.outbound.mkdir()
        places = dict(logfile="log", debugfile="debug", inbound="in", listinbound="in", protinbound="in",
                      outbound="out", public="in", nodelist="nodelist", sequencer="seq", database="db")
        settings = [f"{name} {path / place}" for name, place in places.items()]
        settings += ["address 2:999/2", f"password 2:999/1 {password}"]
        settings += ["options NoTcp NoHydra" + ("" if emsi else " NoEMSI")]
        (path / "config").write_text("\n".join(settings) + "\n")
        (path / "nodelist.001").write_text("".join(
            f"{node},Name,Place,Sysop,1-555,9600,CM\n" for node in ("Zone,2", "Host,999", ",1")))
        self.config = f"-I{path / 'config'}"
        subprocess.run([PROGRAMS / "ifindex", self.config], check=True)

    def log(self):
        return (self.path / "log").read_text(errors="replace")

    def call(self, line):
        with socket.create_server(("127.0.0.1", 0)) as server:
            server.settimeout(PATIENCE)
            wire = line.call(wait=False)
            command = [PROGRAMS / "ifcico", self.config, f"-a127.0.0.1:{server.getsockname()[1]}", "f1.n999.z2"]
            self._talk(line, wire, subprocess.Popen(command), server.accept()[0])

    def answer(self, line):
        line.wire.expect("ATDT")
        line.wire.expect("\r")
        line.wire.send("\r\nCONNECT 19200\r\n")
        ours, theirs = socket.socketpair()
        with theirs:
            program = subprocess.Popen([PROGRAMS / "ifcico", self.config], stdin=theirs, stdout=theirs)
        self._talk(line, line.wire, program, ours)

    @staticmethod
    def _talk(line, wire, program, connection):
        try:
            with connection:
                wire.bridge(connection)
                connection.shutdown(socket.SHUT_RDWR)
            line.hang_up()
            program.wait(PATIENCE)
        finally:
            program.kill()
            program.wait()
