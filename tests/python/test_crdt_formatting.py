"""Rich text formatting against independent peers: seeded random runs of
inserts, formatting and deletions on one text give the same delta in the C++
library (through its test driver) as in pycrdt, each side's update reads back
the same on the other, and they leave the same items, format item for format
item, as in Yjs (which decides where concurrent edits land)."""
import json
import random
import shutil
import subprocess
from pathlib import Path

import pytest

from collab_peers import yjs_node_path
from conftest import crdt_driver_or_skip

try:
    import pycrdt
except ImportError:
    pycrdt = None

SEQUENCES = 200
VALUES = {"bold": [True, False, None], "italic": [True, None], "color": ["red", "blue", None]}
WORDS = ["a", "bc", "Hello", "xyz", "Q", "12345", "ab"]
YJS_RUNS = Path(__file__).resolve().parent / "peers" / "yjs_text_runs.cjs"


@pytest.fixture(scope="module")
def drv():
    return crdt_driver_or_skip()


def random_attrs(rng, least, values):
    keys = rng.sample(sorted(values), rng.randint(least, 2))
    return {key: rng.choice(values[key]) for key in keys}


def random_ops(seed, values=VALUES, plain_embeds=True):
    """Up to 30 operations, each valid for the text length it meets; an insert
    or embed without attributes inherits the formatting at its index."""
    rng = random.Random(seed)
    ops, length = [], 0
    for _ in range(rng.randint(1, 30)):
        roll = rng.random()
        if roll < 0.06:
            attrs = None if plain_embeds and rng.random() < 0.5 else random_attrs(rng, 0, values)
            ops.append(("embed", rng.randint(0, length), {"n": rng.randint(0, 9)}, attrs))
            length += 1
        elif length == 0 or roll < 0.45:
            word = rng.choice(WORDS)
            attrs = None if rng.random() < 0.35 else random_attrs(rng, 0, values)
            ops.append(("insert", rng.randint(0, length), word, attrs))
            length += len(word)
        elif roll < 0.75:
            index = rng.randint(0, length - 1)
            ops.append(("format", index, rng.randint(1, length - index), random_attrs(rng, 1, values)))
        else:
            index = rng.randint(0, length - 1)
            count = rng.randint(1, min(4, length - index))
            ops.append(("delete", index, count))
            length -= count
    return ops


def run_ours(drv, ops):
    doc = drv.new_doc(1)
    for kind, index, arg, *rest in ops:
        attrs = rest[0] if rest else None
        extra = () if attrs is None else (attrs,)
        if kind == "insert":
            drv.text_insert(doc, ["t"], index, arg, *extra)
        elif kind == "embed":
            drv.text_insert_embed(doc, ["t"], index, arg, *extra)
        elif kind == "format":
            drv.text_format(doc, ["t"], index, arg, attrs)
        else:
            drv.text_delete(doc, ["t"], index, arg)
    return doc


def run_peer(ops):
    doc = pycrdt.Doc(client_id=1)
    doc["t"] = text = pycrdt.Text()
    for kind, index, arg, *rest in ops:
        attrs = rest[0] if rest else None
        extra = () if attrs is None else (attrs,)
        if kind == "insert":
            text.insert(index, arg, *extra)
        elif kind == "embed":
            text.insert_embed(index, arg, *extra)
        elif kind == "format":
            text.format(index, index + arg, attrs)
        else:
            del text[index:index + arg]
    return doc, text


def merged(delta):
    """Neighbouring strings with equal attributes joined; null attributes dropped."""
    out = []
    for insert, attrs in delta:
        attrs = {k: v for k, v in (attrs or {}).items() if v is not None}
        if out and isinstance(insert, str) and isinstance(out[-1][0], str) and out[-1][1] == attrs:
            out[-1][0] += insert
        else:
            out.append([dict(insert) if isinstance(insert, dict) else insert, attrs])
    return out


def peer_text_of(update):
    doc = pycrdt.Doc(client_id=3)
    doc["t"] = text = pycrdt.Text()
    doc.apply_update(update)
    return text


def test_random_formatting_matches_pycrdt(drv):
    if pycrdt is None:
        pytest.skip("pycrdt is not installed")
    mismatches = []
    for seed in range(SEQUENCES):
        ops = random_ops(seed)
        ours = run_ours(drv, ops)
        peer, peer_text = run_peer(ops)
        ours_delta = merged(drv.text_delta(ours, ["t"]))
        expected = merged(peer_text.diff())
        read_by_peer = merged(peer_text_of(drv.encode_state(ours)).diff())
        back = drv.new_doc(4)
        drv.apply_update(back, peer.get_update())
        read_by_us = merged(drv.text_delta(back, ["t"]))
        if (ours_delta, read_by_peer, read_by_us) != (expected, ours_delta, expected):
            mismatches.append((seed, ops, ours_delta, expected, read_by_peer, read_by_us))
    assert not mismatches, mismatches[:2]


# Yjs's own API reads false like a missing value, and gives an embed without
# attributes none (where the driver and pycrdt inherit), so its runs keep to
# operations whose meaning all three share.
YJS_VALUES = {"bold": [True, None], "italic": [True, None], "color": ["red", "blue", None]}


def replay_in_yjs(runs):
    node = shutil.which("node") or shutil.which("nodejs")
    if node is None:
        raise RuntimeError("node is not installed (scripts/install-deps installs it)")
    out = subprocess.run([node, str(YJS_RUNS)], input=json.dumps(runs), capture_output=True, text=True, check=True,
                         env={"NODE_PATH": yjs_node_path()})
    return json.loads(out.stdout)


def test_random_formatting_leaves_the_items_yjs_leaves(drv):
    runs = [random_ops(seed, YJS_VALUES, plain_embeds=False) for seed in range(SEQUENCES)]
    mismatches = []
    for seed, (ops, yjs) in enumerate(zip(runs, replay_in_yjs(runs))):
        ours = run_ours(drv, ops)
        got = (merged(drv.text_delta(ours, ["t"])), [list(item) for item in drv.text_items(ours, ["t"])])
        if got != (merged(yjs["delta"]), yjs["items"]):
            mismatches.append((seed, ops, got, yjs))
    assert not mismatches, mismatches[:2]
