import contextlib

import pytest
from harness import network, processes
from harness.board import Board


def pytest_configure(config):
    processes.adopt_orphans()


@pytest.fixture(autouse=True)
def processes_end_with_the_test():
    """However the test ends, and whatever it forgot: the last to be torn down."""
    before = processes.children()
    yield
    processes.end_all_but(before)


@pytest.hookimpl(trylast=True)
def pytest_collection_modifyitems(items):
    network.isolate_marked(items)


@pytest.fixture
def board(tmp_path):
    """A fresh sample board. A test that needs a second one makes `Board(tmp_path / "Other", "2:999/2")`."""
    return Board(tmp_path / "Board")


@pytest.fixture
def cleanup():
    """Ends what a test started: `program = cleanup.enter_context(...)`."""
    with contextlib.ExitStack() as stack:
        yield stack


@pytest.fixture(autouse=True)
def sanitizer_reports(tmp_path_factory, monkeypatch):
    """Fails a test in which any program met a sanitizer, even one whose exit nobody looked at."""
    reports = tmp_path_factory.mktemp("Reports")
    monkeypatch.setenv("ASAN_OPTIONS", f"log_path={reports}/asan:handle_abort=1")
    monkeypatch.setenv("UBSAN_OPTIONS", f"log_path={reports}/ubsan:print_stacktrace=1:abort_on_error=1")
    yield
    found = "".join(report.read_text(errors="replace") for report in reports.iterdir())
    assert not found, found
