"""Saving decks, side by side with python-pptx, over the corpus.

Rows:
- open + unchanged save: `Presentation.open(data).save()` against python-pptx
  opening the same bytes and saving to a bytes buffer; with our throughput.
- three-edit round trip: open, move the last slide first, delete slide 2,
  insert a slide at 1, save, against python-pptx doing the same with its
  usual recipes (reordering and dropping `p:sldId` elements and the
  presentation relationship, `add_slide` then moving its entry).
- save stages (ours alone, from bench_save): after the last slide moved
  first, reading the deck document, the baseline snapshot of the source, the
  plan and the package writing, summed over the corpus.
Each side is timed best of a few rounds per deck; the corpus row sums them.
"""
import io
import json
import subprocess
import time
from pathlib import Path

ROUNDS = 3


def best_of(work):
    best = None
    for _ in range(ROUNDS):
        start = time.perf_counter()
        work()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def ours_unchanged(m, data):
    return m.Presentation.open(data).save()


def peer_unchanged(data):
    from pptx import Presentation

    out = io.BytesIO()
    Presentation(io.BytesIO(data)).save(out)
    return out.getvalue()


def ours_edits(m, data):
    deck = m.Presentation.open(data)
    deck.move_slide(deck.slide_count - 1, 0)
    deck.delete_slide(1)
    deck.insert_slide(1)
    return deck.save()


def peer_edits(data):
    from pptx import Presentation

    prs = Presentation(io.BytesIO(data))
    slide_ids = prs.slides._sldIdLst
    # The new slide first: python-pptx names it by the slide count, which
    # would collide with a kept part once a slide is gone.
    prs.slides.add_slide(prs.slide_layouts[0])
    entries = list(slide_ids)
    *old, new = entries
    prs.part.drop_rel(old[0].rId)
    for entry in entries:
        slide_ids.remove(entry)
    for entry in [old[-1], new] + old[1:-1]:
        slide_ids.append(entry)
    out = io.BytesIO()
    prs.save(out)
    return out.getvalue()


def measure(decks, ours, peer):
    """Per deck (ours, peer) seconds for the decks both sides handle."""
    timings = {}
    for deck in decks:
        data = deck.read_bytes()
        try:
            ours(data)
            peer(data)
        except Exception:  # a deck one side cannot handle is no benchmark input
            continue
        timings[deck] = (best_of(lambda: ours(data)), best_of(lambda: peer(data)))
    return timings


def rows(ctx):
    decks = sorted(Path(ctx.corpus).glob("*.pptx"))
    if not decks:
        return
    import _velmarquinth_pptx as m

    unchanged = measure(decks, lambda d: ours_unchanged(m, d), peer_unchanged)
    if unchanged:
        megabytes = sum(deck.stat().st_size for deck in unchanged) / 1e6
        ours = sum(t[0] for t in unchanged.values())
        yield {"benchmark": f"open + unchanged save, corpus ({len(unchanged)} decks)", "ours": ours,
               "peer": "python-pptx open + save", "peer_value": sum(t[1] for t in unchanged.values()), "unit": "s",
               "note": f"ours {megabytes / ours:.0f} MB/s of .pptx; {len(decks) - len(unchanged)} decks left out"}
        largest = max(unchanged, key=lambda d: d.stat().st_size)
        ours_l, peer_l = unchanged[largest]
        yield {"benchmark": f"open + unchanged save, largest deck {largest.name}", "ours": ours_l,
               "peer": "python-pptx open + save", "peer_value": peer_l, "unit": "s",
               "note": f"ours {largest.stat().st_size / 1e6 / ours_l:.0f} MB/s"}

    if not hasattr(m.Presentation, "move_slide"):
        yield {"benchmark": "three-edit round trip", "note": "slide operations not in this build"}
        return
    eligible = [d for d in decks if d in unchanged and m.Presentation.open(d.read_bytes()).slide_count >= 2]
    edited = measure(eligible, lambda d: ours_edits(m, d), peer_edits)
    if edited:
        yield {"benchmark": f"three-edit round trip, corpus ({len(edited)} decks)",
               "ours": sum(t[0] for t in edited.values()), "peer": "python-pptx XML recipes",
               "peer_value": sum(t[1] for t in edited.values()), "unit": "s",
               "note": "move last first, delete slide 2, insert at 1, save"}
        largest = max(edited, key=lambda d: d.stat().st_size)
        yield {"benchmark": f"three-edit round trip, largest deck {largest.name}", "ours": edited[largest][0],
               "peer": "python-pptx XML recipes", "peer_value": edited[largest][1], "unit": "s"}

    stages = subprocess.run([str(ctx.binary("bench_save")), str(ROUNDS)] + [str(d) for d in decks],
                            check=True, capture_output=True, text=True).stdout
    records = [json.loads(line) for line in stages.splitlines()]
    records = [r for r in records if r["ok"]]
    if records:
        total = {key: sum(r[key] for r in records)
                 for key in ("saveSeconds", "currentSeconds", "baselineSeconds", "planSeconds", "writeSeconds")}
        yield {"benchmark": f"save after a slide move, corpus ({len(records)} decks)", "ours": total["saveSeconds"],
               "unit": "s",
               "note": f"document read {total['currentSeconds']:.4f} s, baseline {total['baselineSeconds']:.4f} s, "
                       f"plan {total['planSeconds']:.4f} s, writing {total['writeSeconds']:.4f} s"}
