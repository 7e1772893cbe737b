"""Package text: writing and reading the compact JSON of a whole package.

Ours: bench_package builds a generated package of about 24 MB of text
(slides full of shapes and text, and media as Base64) and times writing its
text and reading it back into the records. The peer: orjson on the same
text, orjson.loads for reading and orjson.dumps of the loaded value for
writing. Both sides are best of a few rounds; rates are MB of text per second.
"""
import json
import subprocess
import tempfile
import time
from pathlib import Path

TARGET_BYTES = 24 * 1000 * 1000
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
        text_path = Path(tmp) / "package.json"
        out = subprocess.run([str(ctx.binary("bench_package")), str(TARGET_BYTES), str(ROUNDS), str(text_path)],
                             check=True, capture_output=True, text=True).stdout
        ours = json.loads(out.strip().splitlines()[-1])
        text = text_path.read_bytes()

    size_mb = len(text) / 1e6
    read_seconds, value = best(lambda: orjson.loads(text))
    write_seconds, written = best(lambda: orjson.dumps(value))
    note = f"{size_mb:.1f} MB text, {ours['slides']} slides, {ours['media']} media parts"
    if not ours["ok"]:
        note += "; our round trip FAILED"
    note += "; orjson writes the same bytes" if written == text else "; orjson's text differs"
    yield {"benchmark": "package text write", "ours": size_mb / ours["writeSeconds"], "peer": "orjson.dumps",
           "peer_value": size_mb / write_seconds, "unit": "MB/s", "note": note}
    yield {"benchmark": "package text read", "ours": size_mb / ours["readSeconds"], "peer": "orjson.loads",
           "peer_value": size_mb / read_seconds, "unit": "MB/s",
           "note": "ours reads into the model records; orjson into Python objects"}
