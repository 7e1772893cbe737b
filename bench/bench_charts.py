"""Chart records in the package text: writing and reading a large charts
list (one chart of 64 series with 3,000 points each, with categories,
point overrides, point labels and styles).

Ours: bench_charts writes the list and reads it back into the records. The
peer: orjson on the same text, orjson.loads for reading and orjson.dumps of
the loaded value for writing. Best of a few rounds; MB of text per second.
"""
import json
import subprocess
import tempfile
import time
from pathlib import Path

ROUNDS = 5


def best(fn, rounds=ROUNDS):
    result, fastest = None, None
    for _ in range(rounds):
        start = time.perf_counter()
        result = fn()
        elapsed = time.perf_counter() - start
        fastest = elapsed if fastest is None else min(fastest, elapsed)
    return fastest, result


def rows(ctx):
    import orjson

    with tempfile.TemporaryDirectory() as tmp:
        text_path = Path(tmp) / "charts.json"
        out = subprocess.run([str(ctx.binary("bench_charts")), str(ROUNDS), str(text_path)],
                             check=True, capture_output=True, text=True).stdout
        ours = json.loads(out.strip().splitlines()[-1])
        text = text_path.read_bytes()

    size_mb = len(text) / 1e6
    read_seconds, value = best(lambda: orjson.loads(text))
    write_seconds, _ = best(lambda: orjson.dumps(value))
    note = f"{size_mb:.1f} MB text" + ("" if ours["ok"] else "; our round trip FAILED")
    yield {"benchmark": "chart records write", "ours": size_mb / ours["writeSeconds"], "peer": "orjson.dumps",
           "peer_value": size_mb / write_seconds, "unit": "MB/s", "note": note}
    yield {"benchmark": "chart records read", "ours": size_mb / ours["readSeconds"], "peer": "orjson.loads",
           "peer_value": size_mb / read_seconds, "unit": "MB/s",
           "note": "ours reads into the chart records; orjson into Python objects"}
