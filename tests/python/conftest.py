"""Shared fixtures: where the shared test data lives, skipping cleanly without it."""
from pathlib import Path

import pytest

REPO_ROOT = Path(__file__).resolve().parents[2]
SHARED = REPO_ROOT.parent / "shared"
CORPUS = SHARED / "corpus" / "pptx"
CRDT_DATA = SHARED / "crdt"


def corpus_decks():
    """Every deck of the shared corpus, sorted by name (empty when absent)."""
    if not CORPUS.is_dir():
        return []
    return sorted(CORPUS.glob("*.pptx"))


@pytest.fixture
def corpus_dir():
    if not CORPUS.is_dir():
        pytest.skip(f"shared corpus not found at {CORPUS}")
    return CORPUS


@pytest.fixture
def crdt_dir():
    if not CRDT_DATA.is_dir():
        pytest.skip(f"shared CRDT data not found at {CRDT_DATA}")
    return CRDT_DATA


def import_driver(name):
    """Imports a test-only driver module built by `make drivers`."""
    import importlib
    import os
    import sys

    drivers = os.environ.get("VMQ_DRIVERS_DIR", str(REPO_ROOT / "build" / "drivers" / "drivers"))
    if drivers not in sys.path:
        sys.path.insert(0, drivers)
    return importlib.import_module(name)


def crdt_driver_or_skip():
    """The CRDT test driver, or a skip of the test when it is not built."""
    import pytest

    try:
        return import_driver("_vmq_crdt_driver")
    except ImportError as exc:
        pytest.skip(f"CRDT driver not built (make drivers): {exc}")


def read_state_vector(data):
    """Decodes a Yjs v1 state vector into {client: clock}; refuses trailing bytes."""
    pos = 0

    def varuint():
        nonlocal pos
        value, shift = 0, 0
        while True:
            byte = data[pos]
            pos += 1
            value |= (byte & 0x7F) << shift
            shift += 7
            if byte < 0x80:
                return value

    entries = {}
    for _ in range(varuint()):
        client = varuint()
        entries[client] = varuint()
    assert pos == len(data), "trailing bytes after the state vector"
    return entries
