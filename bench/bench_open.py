"""Opening a deck: load plus bootstrap of the deck document, per corpus deck.

Ours: bench_open loads each deck, opens its session (the checks, worked out
from the package) and then builds the deck document a session builds when
first needed (bootstrap, fingerprint),
best of a few rounds, and reports the size of the opened document's
full-state update. The peer: python-pptx opening the same deck, the usual
way to get a deck into memory in Python (it parses lazily, so it does less).
Rows: the whole corpus, its largest deck, and the full-state update size
against the .pptx size.
"""
import json
import subprocess
import time
from pathlib import Path

ROUNDS = 3  # python-pptx, best of
OUR_ROUNDS = 5


def peer_open(path):
    from pptx import Presentation

    prs = Presentation(str(path))
    return len(prs.slides)


def peer_time(path):
    best = None
    for _ in range(ROUNDS):
        start = time.perf_counter()
        try:
            peer_open(path)
        except Exception:  # a deck python-pptx cannot open is no benchmark input
            return None
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def rows(ctx):
    decks = sorted(Path(ctx.corpus).glob("*.pptx"))
    if not decks:
        return
    out = subprocess.run([str(ctx.binary("bench_open")), str(OUR_ROUNDS)] + [str(d) for d in decks],
                         check=True, capture_output=True, text=True).stdout
    ours, halves, sizes, failed = {}, {}, {}, 0
    for line in out.splitlines():
        record = json.loads(line)
        if record["ok"]:
            ours[record["deck"]] = record["seconds"]
            halves[record["deck"]] = (record["loadSeconds"], record["sessionSeconds"], record["documentSeconds"])
            sizes[record["deck"]] = (record["updateBytes"], record["sourceBytes"])
        else:
            failed += 1
    peer = {}
    for deck in decks:
        seconds = peer_time(deck)
        if seconds is not None:
            peer[str(deck)] = seconds

    both = [d for d in ours if d in peer]
    if not both:
        yield {"benchmark": "open corpus", "note": f"no deck opened on both sides ({failed} failed here)"}
        return
    yield {"benchmark": f"open corpus ({len(both)} decks)", "ours": sum(ours[d] for d in both),
           "peer": "python-pptx open", "peer_value": sum(peer[d] for d in both), "unit": "s",
           "note": f"load {sum(halves[d][0] for d in both):.3f} s + session {sum(halves[d][1] for d in both):.3f} s "
                   f"+ document {sum(halves[d][2] for d in both):.3f} s (best of each); "
                   f"{len(decks) - len(both)} decks left out ({failed} failed here)"}
    largest = max(both, key=lambda d: Path(d).stat().st_size)
    yield {"benchmark": f"open largest deck {Path(largest).name}", "ours": ours[largest],
           "peer": "python-pptx open", "peer_value": peer[largest], "unit": "s",
           "note": f"{Path(largest).stat().st_size} bytes; load {halves[largest][0]:.4f} s + session "
                   f"{halves[largest][1]:.4f} s + document {halves[largest][2]:.4f} s"}
    update_total = sum(sizes[d][0] for d in ours)
    source_total = sum(sizes[d][1] for d in ours)
    yield {"benchmark": f"full-state update, corpus ({len(ours)} decks)", "ours": update_total / 2**20,
           "peer": ".pptx files", "peer_value": source_total / 2**20, "unit": "MiB",
           "note": "size; ratio = pptx/update"}
    yield {"benchmark": f"full-state update, largest deck {Path(largest).name}",
           "ours": sizes[largest][0] / 2**20, "peer": ".pptx file", "peer_value": sizes[largest][1] / 2**20,
           "unit": "MiB", "note": "size; ratio = pptx/update"}
