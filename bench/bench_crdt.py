"""CRDT library against pycrdt, side by side in one run: the B4 editing trace
one operation per transaction, loading b4-update.bin, encoding the full state
of the result, 6,000 single-character appends with one update each, the memory held by the
B4 document, stories written the way a deck's text bodies are (per run a
plain insert at the end and nine one-key format operations, per paragraph an
embedded map), in one transaction, and one paragraph of identically formatted
runs written the same way (the peer under a time cap)."""
import json
import subprocess
import sys
import time
from pathlib import Path

# Both sides replay the trace under this client id, as the reference peer
# does under its random 32-bit one: a five-byte varint, written with every
# origin, so the update sizes compare like for like.
_TRACE_CLIENT = 2_000_000_000

# The peer's share of a row of identical runs runs in a child process and is
# given up past this many seconds.
_PEER_CAP_SECONDS = 60


def _ours(ctx, *args):
    out = subprocess.run([str(ctx.binary("bench_crdt")), *map(str, args)], check=True, capture_output=True, text=True)
    return json.loads(out.stdout.strip().splitlines()[-1])


def _read_trace(path):
    data = path.read_bytes()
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

    ops = []
    for _ in range(varuint()):
        tag = data[pos]
        pos += 1
        index = varuint()
        if tag == 1:
            length = varuint()
            ops.append((1, index, data[pos:pos + length].decode()))
            pos += length
        else:
            ops.append((2, index, varuint()))
    return ops


# Run in a child process so its resident-set growth is the document's alone.
_PEER_MEMORY = r"""
import sys
from pycrdt import Doc, Text
def rss():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4096
data = open(sys.argv[1], "rb").read()
before = rss()
doc = Doc()
doc.apply_update(data)
text = doc.get("text", type=Text)
print(rss() - before, len(str(text)))
"""


def _story_attribute(i, key):
    # The same values as story_run_attribute in src/crdt/bench/bench_crdt.cc.
    return [
        ("bold", True if i % 3 == 0 else None if i % 3 == 1 else False),
        ("italic", True if i % 4 == 1 else None),
        ("fontSize", None if i % 5 == 0 else float(12 + (i % 3) * 2)),
        ("color", "FF0000" if i % 2 else "1F3864"),
        ("fontFamily", "Arial" if i % 7 == 0 else "Calibri"),
        ("underline", "sng" if i % 6 == 0 else None),
        ("spacing", 1.5 if i % 10 == 0 else None),
        ("baseline", 30.0 if i % 9 == 0 else None),
        ("caps", "all" if i % 8 == 0 else None),
    ][key]


def _peer_write(runs, text_of, attribute_of, runs_per_paragraph=None):
    """Writes a story with the peer as the story writer does: per run a plain
    insert at the end and nine one-key format operations over it, and an
    embedded map after every `runs_per_paragraph` runs; one transaction."""
    from pycrdt import Doc, Map, Text

    doc = Doc()
    stories = doc.get("stories", type=Map)
    start = time.perf_counter()
    with doc.transaction():
        stories["story"] = story = Text()
        for i in range(runs):
            at = len(story)
            story.insert(at, text_of(i))
            units = len(story) - at
            for key in range(9):
                name, value = attribute_of(i, key)
                story.format(at, at + units, {name: value})
            if runs_per_paragraph and ((i + 1) % runs_per_paragraph == 0 or i + 1 == runs):
                story.insert_embed(len(story), Map({"_kind": "pilcrow", "level": 0.0}), {})
    return time.perf_counter() - start, doc, story


def _peer_story(runs, runs_per_paragraph):
    elapsed, doc, story = _peer_write(runs, lambda i: f"run {i} ", _story_attribute, runs_per_paragraph)
    return elapsed, len(doc.get_update()), len(story)


# The formatting of every run of bench_crdt's `identical` mode.
_IDENTICAL_STYLE = [("bold", True), ("italic", None), ("fontSize", 18.0), ("color", "1F3864"),
                    ("fontFamily", "Calibri"), ("underline", None), ("spacing", None), ("baseline", None),
                    ("caps", None)]


def _peer_identical(runs):
    elapsed, _, story = _peer_write(runs, lambda i: "same ", lambda i, key: _IDENTICAL_STYLE[key])
    return elapsed, len(story)


# Runs _peer_identical in a child process, which a time cap can stop.
_PEER_IDENTICAL = r"""
import sys
sys.path.insert(0, sys.argv[1])
from bench_crdt import _peer_identical
print(*_peer_identical(int(sys.argv[2])))
"""


def _identical_rows(ctx):
    for runs in (10_000, 100_000, 700_000):
        ours = _ours(ctx, "identical", runs)
        row = {"benchmark": f"story of {runs} identical runs", "ours": ours["seconds"], "peer": "pycrdt",
               "unit": "s"}
        note = (f"one transaction, 9 format ops per run; length {ours['length']}, "
                f"{ours['steps'] / runs:.1f} search steps per run")
        try:
            out = subprocess.run([sys.executable, "-c", _PEER_IDENTICAL, str(Path(__file__).parent), str(runs)],
                                 check=True, capture_output=True, text=True, timeout=_PEER_CAP_SECONDS)
            seconds, length = out.stdout.split()
            row["peer_value"] = float(seconds)
            note += f" (pycrdt {length})"
        except subprocess.TimeoutExpired:
            note += f"; pycrdt did not finish in {_PEER_CAP_SECONDS} s"
        row["note"] = note
        yield row


def rows(ctx):
    from pycrdt import Doc, Text

    trace_path = ctx.crdt / "b4-editing-trace.bin"
    update_path = ctx.crdt / "b4-update.bin"
    if not trace_path.exists():
        yield {"benchmark": "crdt", "note": f"skipped: {trace_path} not found"}
        yield from _identical_rows(ctx)
        return

    ours_trace = _ours(ctx, "trace", trace_path, _TRACE_CLIENT)
    ops = _read_trace(trace_path)
    doc = Doc(client_id=_TRACE_CLIENT)
    doc["text"] = text = Text()
    start = time.perf_counter()
    for tag, index, arg in ops:
        with doc.transaction():
            if tag == 1:
                text.insert(index, arg)
            else:
                del text[index:index + arg]
    peer_trace = time.perf_counter() - start
    yield {"benchmark": "B4 trace, one op per transaction", "ours": ours_trace["seconds"], "peer": "pycrdt",
           "peer_value": peer_trace, "unit": "s",
           "note": f"{len(ops)} ops, length {ours_trace['length']} (pycrdt {len(text)}), "
                   f"client id {_TRACE_CLIENT} on both sides"}

    peer_encode = float("inf")
    for _ in range(10):
        start = time.perf_counter()
        update = doc.get_update()
        peer_encode = min(peer_encode, time.perf_counter() - start)
    yield {"benchmark": "B4 encode full state (best of 10)", "ours": ours_trace["encode_seconds"], "peer": "pycrdt",
           "peer_value": peer_encode, "unit": "s",
           "note": f"ours {ours_trace['update_bytes']} bytes, pycrdt {len(update)}, goal <= 311038"}

    # Loading is short: both sides report their fastest of 10 runs.
    ours_load = _ours(ctx, "load", update_path, 10)
    data = update_path.read_bytes()
    peer_load = float("inf")
    for _ in range(10):
        start = time.perf_counter()
        loaded = Doc()
        loaded.apply_update(data)
        peer_load = min(peer_load, time.perf_counter() - start)
    yield {"benchmark": "decode+apply b4-update.bin (best of 10)", "ours": ours_load["seconds"], "peer": "pycrdt",
           "peer_value": peer_load, "unit": "s",
           "note": f"re-encoded: ours {ours_load['update_bytes']} bytes, pycrdt {len(loaded.get_update())}"}

    ours_appends = _ours(ctx, "appends", 6000)
    doc = Doc()
    doc["text"] = text = Text()
    sizes = []
    doc.observe(lambda event: sizes.append(len(event.update)))
    start = time.perf_counter()
    for _ in range(6000):
        with doc.transaction():
            text.insert(len(text), "a")
    peer_appends = time.perf_counter() - start
    yield {"benchmark": "6000 single-char appends, one update each", "ours": ours_appends["seconds"],
           "peer": "pycrdt", "peer_value": peer_appends, "unit": "s",
           "note": f"update bytes: ours {ours_appends['updates_bytes']}, pycrdt {sum(sizes)}"}

    out = subprocess.run([sys.executable, "-c", _PEER_MEMORY, str(update_path)], check=True,
                         capture_output=True, text=True)
    peer_rss = int(out.stdout.split()[0])
    yield {"benchmark": "memory held by the B4 document", "ours": ours_load["rss_delta_bytes"] / 1e6,
           "peer": "pycrdt", "peer_value": peer_rss / 1e6, "unit": "MB",
           "note": f"resident growth after loading; ours counts {ours_load['memory_bytes'] / 1e6:.2f} MB in blocks "
                   f"(after the trace: {ours_trace['memory_bytes'] / 1e6:.2f} MB)"}

    for runs, per_paragraph, label in ((4000, 5, "story of 4000 formatted runs written"),
                                       (2000, 1, "story of 2000 one-run paragraphs written")):
        ours_story = _ours(ctx, "story", runs, per_paragraph)
        peer_seconds, peer_bytes, peer_length = _peer_story(runs, per_paragraph)
        yield {"benchmark": label, "ours": ours_story["seconds"], "peer": "pycrdt", "peer_value": peer_seconds,
               "unit": "s",
               "note": f"9 format ops per run, one transaction; length ours {ours_story['length']} "
                       f"(pycrdt {peer_length}), update bytes ours {ours_story['update_bytes']} (pycrdt {peer_bytes})"}

    yield from _identical_rows(ctx)
