"""MultiMail, an independent offline reader, on a pty with a home directory of its own."""

from pathlib import Path

from .terminal import DOWN, ENTER, Terminal

CTRL_X = "\x18"


class MultiMail(Terminal):
    """Opens a QWK or BlueWave packet. Its editor writes `reply_text`, whatever the reply."""

    def __init__(self, home, packet, reply_text="Written offline."):
        self.home = Path(home)
        self.is_qwk = Path(packet).suffix.lower() == ".qwk"
        self.home.mkdir()
        editor = self.home / "editor"
        # It sees by the file's time whether a reply was written.
        editor.write_text(f"#!/bin/sh\necho '{reply_text}' >\"$1\"\ntouch -d tomorrow \"$1\"\n")
        editor.chmod(0o755)
        super().__init__(["mm", packet], cwd=self.home, env=dict(HOME=str(self.home), EDITOR=str(editor)))
        self.wait_for("Edit .mmailrc now?")
        self.send("n", ENTER)
        self.wait_for("Enter: select area")

    def read_next_area(self):
        """From the area list, opens the first letter of the area below the bar."""
        self.send(DOWN, ENTER)
        self.wait_for("Enter: read letter")
        self.send(ENTER)
        self.wait_for("F1 or ? - Help")
        return self.text()

    def reply(self):
        """Answers the open letter, which must be its area's last, and returns to the area list."""
        self.send("r", ENTER, ENTER)
        if self.is_qwk:
            self.wait_for("Make letter private?")
            self.send("n")
        self.wait_for("don't apply tagline")
        self.send("q")
        self.wait_gone("don't apply tagline")
        self.send(ENTER)
        self.wait_for("Enter: select area")

    def leave(self):
        """Returns the archive of replies."""
        self.send(CTRL_X)
        self.wait_exit()
        (archive,) = (self.home / "mmail/up").iterdir()
        return archive
