"""ZIP inflate throughput: every entry of every corpus deck, our reader against
Python's zipfile reading the same entries from memory, in the same run."""
import io
import json
import subprocess
import time
import zipfile

PASSES = 5


def zipfile_pass(decks):
    total = 0
    for data in decks:
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            for info in archive.infolist():
                if info.is_dir():
                    continue
                total += len(archive.read(info))
    return total


def rows(ctx):
    paths = sorted(ctx.corpus.glob("*.pptx"))
    if not paths:
        yield {"benchmark": "zip inflate", "note": f"no corpus at {ctx.corpus}"}
        return
    result = subprocess.run([str(ctx.binary("bench_zip")), "--passes", str(PASSES), *map(str, paths)],
                            check=True, capture_output=True, text=True)
    ours = json.loads(result.stdout.strip().splitlines()[-1])

    decks = [p.read_bytes() for p in paths]
    best = float("inf")
    peer_bytes = 0
    for _ in range(PASSES):
        start = time.perf_counter()
        peer_bytes = zipfile_pass(decks)
        best = min(best, time.perf_counter() - start)

    note = f"{len(paths)} decks, {ours['bytes'] / 1e6:.1f} MB inflated per pass, best of {PASSES}"
    if ours["failures"] or peer_bytes != ours["bytes"]:
        note += f"; refused {ours['failures']} decks, zipfile read {peer_bytes} bytes"
    yield {
        "benchmark": "zip inflate (all corpus entries)",
        "ours": ours["bytes"] / ours["seconds"] / 1e6,
        "peer": "zipfile",
        "peer_value": peer_bytes / best / 1e6,
        "unit": "MB/s",
        "note": note,
    }
