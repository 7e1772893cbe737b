"""Markdown export of every corpus deck, all includes, against markitdown.

Ours: `export_pptx_markdown_json` on the deck's bytes, the least CPU time of
the calling thread over a few rounds taken in turns with the peer's. Our
module runs on that thread alone; the peer's converter starts worker threads
of its own that stay busy after a conversion, so the process CPU clock would
charge their work to whatever runs next. The peer's rounds take process CPU
time: all of its threads' work is its own cost.
The peer: markitdown converting the same bytes from memory, its converter
built once outside the timing. Rows: the whole corpus and its largest deck.
"""
import io
import json
import time
from pathlib import Path

ROUNDS = 3
OPTIONS = json.dumps({"includeHiddenSlides": True, "includeHiddenShapes": True, "includeNotes": True,
                      "includeComments": True, "maxBytes": 67108864, "maxBlocks": 1000000})


def best_of_interleaved(ours, peer):
    """The least CPU time of each over a few rounds (ours on the calling thread, the peer's over the
    process), the two taking turns so that a change in the machine's load meets both."""
    best = [None, None]
    clocks = (time.thread_time, time.process_time)
    for _ in range(ROUNDS):
        for side, work in enumerate((ours, peer)):
            clock = clocks[side]
            start = clock()
            work()
            elapsed = clock() - start
            best[side] = elapsed if best[side] is None else min(best[side], elapsed)
    return best


def rows(ctx):
    import _velmarquinth_pptx as m
    from markitdown import MarkItDown, StreamInfo

    decks = sorted(Path(ctx.corpus).glob("*.pptx"))
    if not decks:
        return
    converter = MarkItDown()
    info = StreamInfo(extension=".pptx")
    ours, peer = {}, {}
    for deck in decks:
        data = deck.read_bytes()
        try:
            m.export_pptx_markdown_json(data, OPTIONS)
            converter.convert_stream(io.BytesIO(data), stream_info=info)
        except Exception:  # a deck either side refuses is no benchmark input
            continue
        ours[deck], peer[deck] = best_of_interleaved(
            lambda: m.export_pptx_markdown_json(data, OPTIONS),
            lambda: converter.convert_stream(io.BytesIO(data), stream_info=info))
    if not ours:
        return
    largest = max(ours, key=lambda d: d.stat().st_size)
    yield {"benchmark": f"Markdown export, corpus ({len(ours)} decks)", "ours": sum(ours.values()),
           "peer": "markitdown", "peer_value": sum(peer.values()), "unit": "s", "note": "CPU time (ours: the calling thread); goal >= 20x"}
    yield {"benchmark": f"Markdown export, largest deck ({largest.name})", "ours": ours[largest],
           "peer": "markitdown", "peer_value": peer[largest], "unit": "s", "note": "CPU time (ours: the calling thread); goal >= 20x"}
