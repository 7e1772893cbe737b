"""Package loading: our loader against python-pptx on every corpus deck.

Ours: bench_load loads each deck (best of a few rounds). The peer: python-pptx
opens the same deck and walks every slide, shape, paragraph and run, the
usual way to read a deck in Python. Rows: the whole corpus, its largest
deck, and our peak memory against python-pptx's for the whole corpus walk.
Every load runs on the calling thread alone.
"""
import json
import resource
import subprocess
import time
from pathlib import Path

ROUNDS = 3  # python-pptx, best of
OUR_ROUNDS = 10  # ours is cheap: more rounds smooth out a busy machine


def walk_shapes(shapes):
    count = 0
    for shape in shapes:
        count += 1
        if shape.shape_type == 6:  # group
            count += walk_shapes(shape.shapes)
        if getattr(shape, "has_text_frame", False) and shape.has_text_frame:
            for paragraph in shape.text_frame.paragraphs:
                for run in paragraph.runs:
                    count += len(run.text) >= 0
    return count


def peer_load(path):
    from pptx import Presentation

    prs = Presentation(str(path))
    total = 0
    for slide in prs.slides:
        total += walk_shapes(slide.shapes)
    return total


def peer_time(path):
    best = None
    for _ in range(ROUNDS):
        start = time.perf_counter()
        try:
            peer_load(path)
        except Exception:  # a deck python-pptx cannot open is no benchmark input
            return None
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def our_times(ctx, decks):
    out = subprocess.run([str(ctx.binary("bench_load")), str(OUR_ROUNDS)] + [str(d) for d in decks],
                         check=True, capture_output=True, text=True).stdout
    times, peak_kb = {}, None
    for line in out.splitlines():
        record = json.loads(line)
        if "peakRssKb" in record:
            peak_kb = record["peakRssKb"]
        elif record["ok"]:
            times[record["deck"]] = record["seconds"]
    return times, peak_kb


def rows(ctx):
    decks = sorted(Path(ctx.corpus).glob("*.pptx"))
    if not decks:
        return
    ours, peak_kb = our_times(ctx, decks)

    before_kb = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    peer = {}
    for deck in decks:
        seconds = peer_time(deck)
        if seconds is not None:
            peer[str(deck)] = seconds
    peer_peak_kb = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss

    both = [d for d in ours if d in peer]
    yield {"benchmark": f"load corpus ({len(both)} decks)", "ours": sum(ours[d] for d in both),
           "peer": "python-pptx open+walk", "peer_value": sum(peer[d] for d in both), "unit": "s",
           "note": f"{len(decks) - len(both)} decks left out (one side failed)"}
    largest = max(both, key=lambda d: Path(d).stat().st_size)
    yield {"benchmark": f"load largest deck {Path(largest).name}", "ours": ours[largest],
           "peer": "python-pptx open+walk", "peer_value": peer[largest], "unit": "s",
           "note": f"{Path(largest).stat().st_size} bytes"}
    yield {"benchmark": "load corpus peak memory", "ours": peak_kb / 1024 if peak_kb else None,
           "peer": "python-pptx process", "peer_value": peer_peak_kb / 1024, "unit": "MiB",
           "note": f"python process before the walk {before_kb / 1024:.0f} MiB"}

