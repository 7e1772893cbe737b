"""JSON core: reading and writing a record-heavy text against orjson.

A deterministic deck-like text (slides with shape trees, colour maps,
tables, tagged unions) of at least 5 MB is generated, written to a file for
the C++ driver, and read and written by both in the same run: our reader
into records and our compact writer back out, against orjson.loads and
orjson.dumps on the same text. Reports MB/s of the fastest round of each
and the ratio.
"""
import json
import random
import subprocess
import tempfile
import time
from pathlib import Path

SECONDS = 2.0
MIN_BYTES = 6_000_000


def make_node(rng, depth, next_id):
    next_id[0] += 1
    header = {
        "id": next_id[0],
        "name": rng.choice(["Title 1", "Content Placeholder 2", "Picture \u00e9", "TextBox \"7\"", "Connector\t3"]),
        "description": None if rng.random() < 0.6 else "alt text %d" % rng.randrange(1000),
    }
    if depth < 3 and rng.random() < 0.15:
        node = {"kind": "group", **header, "children": [make_node(rng, depth + 1, next_id)
                                                      for _ in range(rng.randrange(1, 5))]}
        return node
    node = {"kind": "box", **header}
    if rng.random() < 0.7:
        node["crop"] = {"left": rng.randrange(-5000, 5000), "top": rng.randrange(100000),
                        "right": rng.randrange(100000), "bottom": 0}
    if rng.random() < 0.5:
        node["adjust"] = [round(rng.random(), rng.randrange(1, 8)) for _ in range(rng.randrange(1, 4))]
    if rng.random() < 0.3:
        node["geometry"] = rng.choice(["roundRect", "ellipse", "triangle"])
    if rng.random() < 0.1:
        node["hidden"] = True
    return node


def make_slide(rng, index):
    next_id = [1]
    slide = {
        "partPath": "ppt/slides/slide%d.xml" % index,
        "layoutPartPath": "ppt/slideLayouts/slideLayout%d.xml" % rng.randrange(1, 12),
        "flavor": rng.choice(["legacy", "modern"]),
        "colorMap": {k: v for k, v in zip(
            ["bg1", "tx1", "bg2", "tx2", "accent1", "accent2", "accent3", "accent4", "accent5", "accent6", "hlink", "folHlink"],
            ["lt1", "dk1", "lt2", "dk2", "accent1", "accent2", "accent3", "accent4", "accent5", "accent6", "hlink", "folHlink"])},
        "shapes": [make_node(rng, 0, next_id) for _ in range(rng.randrange(5, 25))],
        "guides": {"adj%d" % k: rng.randrange(-100000, 100000) for k in range(rng.randrange(0, 4))},
        "rows": [[("cell %d" % rng.randrange(10000)) for _ in range(4)] for _ in range(rng.randrange(0, 6))],
        "zoom": rng.random() * 3,
        "revision": rng.randrange(1 << 40),
        "level": rng.randrange(256),
    }
    if rng.random() < 0.5:
        slide["bulletSize"] = {"type": "percent", "value": rng.random()}
    return slide


def generate():
    rng = random.Random(20260101)
    slides = []
    size = 0
    while size < MIN_BYTES:
        slide = make_slide(rng, len(slides) + 1)
        slides.append(slide)
        size += len(json.dumps(slide, separators=(",", ":"), ensure_ascii=False).encode())
    return json.dumps({"slides": slides}, separators=(",", ":"), ensure_ascii=False).encode()


def timed(fn, seconds):
    """Calls per second of the fastest call within `seconds` (the best of
    many rounds is steadier than the mean on a busy machine)."""
    best = float("inf")
    start = time.perf_counter()
    while True:
        t0 = time.perf_counter()
        result = fn()
        t1 = time.perf_counter()
        best = min(best, t1 - t0)
        if t1 - start >= seconds:
            return 1.0 / best, result


def rows(ctx):
    import orjson

    text = generate()
    loads_rate, parsed = timed(lambda: orjson.loads(text), SECONDS)
    dumps_rate, dumped = timed(lambda: orjson.dumps(parsed), SECONDS)
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        out.write(text)
        path = out.name
    try:
        result = subprocess.run([str(ctx.binary("bench_json")), path, str(SECONDS)],
                                check=True, capture_output=True, text=True)
    finally:
        Path(path).unlink()
    ours = json.loads(result.stdout.strip().splitlines()[-1])
    note = "%.1f MB, %d slides" % (len(text) / 1e6, ours["slides"])
    yield {
        "benchmark": "json read (records)",
        "ours": ours["read_mb_per_s"],
        "peer": "orjson.loads",
        "peer_value": loads_rate * len(text) / 1e6,
        "unit": "MB/s",
        "note": note,
    }
    yield {
        "benchmark": "json write (records)",
        "ours": ours["write_mb_per_s"],
        "peer": "orjson.dumps",
        "peer_value": dumps_rate * len(dumped) / 1e6,
        "unit": "MB/s",
        "note": "ours %.1f MB out, orjson %.1f MB out" % (ours["written_bytes"] / 1e6, len(dumped) / 1e6),
    }
