"""Structured export of every corpus deck, all includes, against python-pptx.

Ours: `export_pptx_structured_json` on the deck's bytes (load, session,
walk and the JSON text), the least process CPU time of a few rounds taken
in turns with the peer's. The peer: python-pptx
opening the same bytes and walking slides, shapes, group members, tables,
paragraphs, runs and notes, reading every run's text (what an export has to
visit at least). Rows: the whole corpus and its largest deck.
"""
import io
import json
import time
from pathlib import Path

ROUNDS = 3
OPTIONS = json.dumps({"includeHiddenSlides": True, "includeHiddenShapes": True, "includeNotes": True,
                      "includeComments": True, "maxBytes": 67108864, "maxBlocks": 1000000})


def peer_walk(data):
    from pptx import Presentation

    prs = Presentation(io.BytesIO(data))
    count = 0

    def frame(text_frame):
        nonlocal count
        for paragraph in text_frame.paragraphs:
            for run in paragraph.runs:
                count += len(run.text)

    def shapes(collection):
        for shape in collection:
            if shape.shape_type == 6:  # group
                shapes(shape.shapes)
            if getattr(shape, "has_text_frame", False) and shape.has_text_frame:
                frame(shape.text_frame)
            if getattr(shape, "has_table", False) and shape.has_table:
                for row in shape.table.rows:
                    for cell in row.cells:
                        frame(cell.text_frame)

    for slide in prs.slides:
        shapes(slide.shapes)
        if slide.has_notes_slide:
            frame(slide.notes_slide.notes_text_frame) if slide.notes_slide.notes_text_frame else None
    return count


def best_of_interleaved(ours, peer):
    """The least process CPU time of each over a few rounds, the two taking turns so that a change in the
    machine's load meets both."""
    best = [None, None]
    for _ in range(ROUNDS):
        for side, work in enumerate((ours, peer)):
            start = time.process_time()
            work()
            elapsed = time.process_time() - start
            best[side] = elapsed if best[side] is None else min(best[side], elapsed)
    return best


def rows(ctx):
    import _velmarquinth_pptx as m

    decks = sorted(Path(ctx.corpus).glob("*.pptx"))
    if not decks:
        return
    ours, peer = {}, {}
    for deck in decks:
        data = deck.read_bytes()
        try:
            m.export_pptx_structured_json(data, OPTIONS)
            peer_walk(data)
        except Exception:  # a deck either side refuses is no benchmark input
            continue
        ours[deck], peer[deck] = best_of_interleaved(lambda: m.export_pptx_structured_json(data, OPTIONS),
                                                     lambda: peer_walk(data))
    if not ours:
        return
    largest = max(ours, key=lambda d: d.stat().st_size)
    yield {"benchmark": f"structured export, corpus ({len(ours)} decks)", "ours": sum(ours.values()),
           "peer": "python-pptx walk", "peer_value": sum(peer.values()), "unit": "s", "note": "CPU time; goal >= 10x"}
    yield {"benchmark": f"structured export, largest deck ({largest.name})", "ours": ours[largest],
           "peer": "python-pptx walk", "peer_value": peer[largest], "unit": "s", "note": "CPU time; goal >= 10x"}
