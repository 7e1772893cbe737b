"""How much of each corpus deck's text reaches the Markdown: ours against markitdown's.

Per deck, the share of the run texts python-pptx reads (hidden slides, group
members, table cells, notes) that a reader finds in the Markdown, read as
text through cmark-gfm, ours with every include on. The text of table cells
a merge covers is what our Markdown leaves out on purpose (with a warning);
the note counts it. Rows: every deck where either side misses a text, then
one row for the decks where both find them all.
"""
import io
import json
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "python"))

OPTIONS = json.dumps({"includeHiddenSlides": True, "includeHiddenShapes": True, "includeNotes": True,
                      "includeComments": True, "maxBytes": 67108864, "maxBlocks": 1000000})


def rows(ctx):
    import _velmarquinth_pptx as m
    from markitdown import MarkItDown, StreamInfo
    from peer_texts import markdown_as_text, peer_run_texts, shows

    decks = sorted(Path(ctx.corpus).glob("*.pptx"))
    converter = MarkItDown()
    info = StreamInfo(extension=".pptx")
    complete = refused = textless = 0
    for deck in decks:
        data = deck.read_bytes()
        try:
            texts = [run for slide in peer_run_texts(data) for run in slide]
            ours = markdown_as_text(json.loads(m.export_pptx_markdown_json(data, OPTIONS))["content"]["markdown"])
            theirs = markdown_as_text(converter.convert_stream(io.BytesIO(data), stream_info=info).markdown)
        except Exception:  # a deck one side refuses has no share to compare
            refused += 1
            continue
        if not texts:
            textless += 1
            continue
        ours_found = sum(1 for text, _ in texts if shows(text, ours))
        theirs_found = sum(1 for text, _ in texts if shows(text, theirs))
        if ours_found == theirs_found == len(texts):
            complete += 1
            continue
        spanned = sum(1 for text, covered in texts if covered and not shows(text, ours))
        note = f"{len(texts)} run texts"
        if spanned:
            note += f"; {spanned} in merged-away cells, left out with a warning"
        yield {"benchmark": f"Markdown coverage, {deck.name}", "ours": 100.0 * ours_found / len(texts),
               "peer": "markitdown", "peer_value": 100.0 * theirs_found / len(texts), "unit": "%", "note": note}
    yield {"benchmark": f"Markdown coverage, {complete} more decks", "ours": 100.0, "peer": "markitdown",
           "peer_value": 100.0, "unit": "%",
           "note": f"both show every run text; {textless} decks without run text, {refused} that a side refuses"}
