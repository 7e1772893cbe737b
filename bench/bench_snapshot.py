"""Opening a deck from Python and walking its snapshot, against python-pptx.

Both sides run in this process on the same bytes held in memory: ours opens
with `Presentation.open` and walks `snapshot()` through every slide, shape
(group members included), story, paragraph and run; python-pptx opens the
same bytes and walks every slide, shape, paragraph and run. Each deck is timed
as the best of a few rounds. Decks that either side cannot open are left out
of the sums and counted in the note. Further rows split both sides into their
stages: opening alone, and (ours) the first snapshot of a freshly opened deck
and its walk against python-pptx's walk.
"""
import io
import time
from pathlib import Path

ROUNDS = 3


def our_walk_shapes(shapes):
    count = 0
    for shape in shapes:
        count += 1
        for story in shape.stories:
            for paragraph in story.paragraphs:
                for run in paragraph.runs:
                    count += len(run.text) >= 0
        count += our_walk_shapes(shape.children)
    return count


def ours_open_walk(data):
    import _velmarquinth_pptx as vmq

    deck = vmq.Presentation.open(data)
    return sum(our_walk_shapes(slide.shapes) for slide in deck.snapshot().slides)


def peer_walk_shapes(shapes):
    count = 0
    for shape in shapes:
        count += 1
        if shape.shape_type == 6:  # group
            count += peer_walk_shapes(shape.shapes)
        if getattr(shape, "has_text_frame", False) and shape.has_text_frame:
            for paragraph in shape.text_frame.paragraphs:
                for run in paragraph.runs:
                    count += len(run.text) >= 0
    return count


def peer_open_walk(data):
    from pptx import Presentation

    prs = Presentation(io.BytesIO(data))
    return sum(peer_walk_shapes(slide.shapes) for slide in prs.slides)


def ours_stages(data):
    """Seconds of (open, first snapshot, walk) of one deck by ours."""
    import _velmarquinth_pptx as vmq

    start = time.perf_counter()
    deck = vmq.Presentation.open(data)
    opened = time.perf_counter()
    snapshot = deck.snapshot()
    snapped = time.perf_counter()
    sum(our_walk_shapes(slide.shapes) for slide in snapshot.slides)
    return opened - start, snapped - opened, time.perf_counter() - snapped


def peer_stages(data):
    """Seconds of (open, walk) of one deck by python-pptx."""
    from pptx import Presentation

    start = time.perf_counter()
    prs = Presentation(io.BytesIO(data))
    opened = time.perf_counter()
    sum(peer_walk_shapes(slide.shapes) for slide in prs.slides)
    return opened - start, time.perf_counter() - opened


def best_stages(work, data):
    best = None
    for _ in range(ROUNDS):
        try:
            times = work(data)
        except Exception:  # a deck one side cannot open is no benchmark input
            return None
        best = times if best is None else tuple(min(a, b) for a, b in zip(best, times))
    return best


def best_time(work, data):
    best = None
    for _ in range(ROUNDS):
        start = time.perf_counter()
        try:
            work(data)
        except Exception:  # a deck one side cannot open is no benchmark input
            return None
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def rows(ctx):
    try:
        import _velmarquinth_pptx  # noqa: F401
    except ImportError as error:
        yield {"benchmark": "open + snapshot walk", "note": f"module not installed: {error}"}
        return
    decks = sorted(Path(ctx.corpus).glob("*.pptx"))
    if not decks:
        return
    ours, peer = {}, {}
    stages = [0.0, 0.0, 0.0, 0.0, 0.0]  # ours open, snapshot, walk; peer open, walk
    for deck in decks:
        data = deck.read_bytes()
        mine = best_time(ours_open_walk, data)
        theirs = best_time(peer_open_walk, data)
        if mine is not None and theirs is not None:
            ours[deck], peer[deck] = mine, theirs
            mine_split, theirs_split = best_stages(ours_stages, data), best_stages(peer_stages, data)
            if mine_split is not None and theirs_split is not None:
                for i, value in enumerate(mine_split + theirs_split):
                    stages[i] += value
    if not ours:
        yield {"benchmark": "open + snapshot walk", "note": "no deck opened on both sides"}
        return
    yield {"benchmark": f"open + snapshot walk, corpus ({len(ours)} decks)", "ours": sum(ours.values()),
           "peer": "python-pptx open+walk", "peer_value": sum(peer.values()), "unit": "s",
           "note": f"{len(decks) - len(ours)} decks left out (one side failed); goal >= 10x"}
    yield {"benchmark": "open alone, corpus", "ours": stages[0], "peer": "python-pptx open",
           "peer_value": stages[3], "unit": "s", "note": "Presentation.open of bytes in memory"}
    yield {"benchmark": "first snapshot + walk, corpus", "ours": stages[1] + stages[2],
           "peer": "python-pptx walk", "peer_value": stages[4], "unit": "s",
           "note": f"ours: snapshot {stages[1]:.4f} s, walk {stages[2]:.4f} s"}
    largest = max(ours, key=lambda d: d.stat().st_size)
    yield {"benchmark": f"open + snapshot walk, largest deck {largest.name}", "ours": ours[largest],
           "peer": "python-pptx open+walk", "peer_value": peer[largest], "unit": "s",
           "note": f"{largest.stat().st_size} bytes"}
    slowest = min(ours, key=lambda d: peer[d] / ours[d])
    yield {"benchmark": f"open + snapshot walk, worst ratio deck {slowest.name}", "ours": ours[slowest],
           "peer": "python-pptx open+walk", "peer_value": peer[slowest], "unit": "s",
           "note": f"{slowest.stat().st_size} bytes"}
