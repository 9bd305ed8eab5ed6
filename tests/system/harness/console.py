"""The operator at the console of vandrel.

    operator = Operator(board.terminal("vandrel"))
    operator.open("Site Informations")     # any entry of the menu
    operator.fill({0: "Alpha", 1: "Ann"})  # fields by their number in reading order
    operator.send("o")                     # a button by its letter
    operator.wait_closed()
"""

from . import wait_until
from .terminal import DOWN, ENTER, ESC, HOME, RIGHT

# The entries that can be chosen. A pair is a submenu. Of two with one text, the second has a mark behind a colon.
PULL_DOWNS = [
    ["Request file(s)", "Send file(s)", "Rebuild Outbound", "Write AREAS.BBS"],
    ["Forced poll", "New ECHOmail link", "Rescan ECHOmail", "Build nodelist index"],
    ["Import Mail", "Export echomail", "Pack NetMail", "Process ECHOmail", "Process NEWSgroups", "Process E-Mail",
     "Process TIC files", "Import from bad msgs."],
    [("Global", ["General Options", "Site Informations", "Addresses", "Directory / Paths", "Internet Options",
                 "Fax Options"]),
     ("Mailer", ["Miscellaneous", "Mail Processing", "Areafix", "External Processing"]),
     ("BBS", ["Message Areas", "File Areas", "General Options:BBS", "Offline Reader", "New Users", "User Limits",
              "External Protocols"]),
     ("Modem", ["Hardware", "Command Strings", "Answer Control", "Nodelist Flags"]),
     "Event Scheduler", "Nodelist", "Compressors", "Nodes", "Menu Files", "User Editor"],
    ["Local Login", "Answer Now"],
    [],
]
FIRST_ROWS = ["Request file(s)", "Forced poll", "Import Mail", "Global   ", "Local Login", "Help index"]
MENU_BAR = "File  Utility  Mail  Configure"


def routes(rows):
    """Each entry with the keys that choose it in an open pull-down."""
    for number, row in enumerate(rows):
        keys = DOWN * number + ENTER
        if isinstance(row, tuple):
            yield from ((entry, keys + further) for entry, further in routes(row[1]))
        else:
            yield row, keys


ENTRIES = {entry: (heading, keys) for heading, rows in enumerate(PULL_DOWNS) for entry, keys in routes(rows)}


class Operator:
    def __init__(self, terminal):
        self.terminal = terminal
        self.send, self.text, self.wait_for = terminal.send, terminal.text, terminal.wait_for
        self.wait_for("Nothing in outbound area")

    def open(self, entry):
        heading, keys = ENTRIES[entry]
        self.send(ESC)
        (shown,) = wait_until(self._open_pull_downs, lambda: f"a pull-down on\n{self.text()}")
        self.send(RIGHT * ((heading - shown) % len(PULL_DOWNS)), keys)
        self.terminal.wait_gone(MENU_BAR)

    def choose(self, field, times=1):
        self.send(HOME, RIGHT * field, ENTER * times)

    def fill(self, texts):
        for field, text in texts.items():
            self.choose(field)
            self.send(text, ENTER)

    def escape(self, title):
        """Closes the dialog that has this title."""
        self.wait_for(title)
        self.send(ESC)
        self.terminal.wait_gone(title)

    def wait_closed(self):
        """Until the last dialog is gone, of which one must have been seen."""
        self.terminal.wait_gone("║")

    def _open_pull_downs(self):
        text = self.text()
        return [heading for heading, row in enumerate(FIRST_ROWS) if f"│ {row}" in text.splitlines()[2]]
