"""Single edits from Python, per corpus deck: open, then a mix of typical edits on
every slide (add a shape and a text box; insert, delete and format text in the
slide's first story; move and resize its first shape), against python-pptx
opening the same deck and making the same edits in memory.

Our deck document is built when first needed, so the first edit of each deck
carries that build; it is reported as a kind of its own, beside python-pptx's
first edit. Reading the targets (our snapshot, python-pptx walking its shapes)
is reported as "read". Each side: best of ROUNDS per deck and kind. Rows: the
whole mix (open + read + edits) and each kind. Times are CPU time of the
process.
"""
import io
import time
from pathlib import Path

ROUNDS = 3
KINDS = ("open", "read", "first edit", "add_shape", "add_text_box", "insert_text", "delete_text", "format_text",
         "move_shape", "resize_shape")
EMU = 914400


class Clock:
    def __init__(self):
        self.spent = dict.fromkeys(KINDS, 0.0)
        self.count = dict.fromkeys(KINDS, 0)

    def run(self, kind, call, *args, **kwargs):
        start = time.process_time()
        result = call(*args, **kwargs)
        self.spent[kind] += time.process_time() - start
        self.count[kind] += 1
        return result


def all_shapes(shapes):
    for shape in shapes:
        yield shape
        yield from all_shapes(shape.children)


def ours(data):
    import _velmarquinth_pptx as m

    clock = Clock()
    deck = clock.run("open", m.Presentation.open, data)
    snapshot = clock.run("read", deck.snapshot)
    first = True
    for slide in snapshot.slides:
        kind = "first edit" if first else "add_shape"
        clock.run(kind, deck.add_shape, slide.id, "rect", x=EMU, y=EMU, width=EMU, height=EMU)
        first = False
        clock.run("add_text_box", deck.add_text_box, slide.id, x=0, y=0, width=2 * EMU, height=EMU, text="Note",
                  bold=True)
        story = next((st for s in all_shapes(slide.shapes) for st in s.stories
                      if st.paragraphs and st.paragraphs[0].runs), None)
        if story is not None:
            clock.run("insert_text", deck.insert_text, story.id, 0, "x")
            clock.run("delete_text", deck.delete_text, story.id, 0, 1)
            clock.run("format_text", deck.format_text, story.id, 0, 1, bold=True)
        if slide.shapes:
            shape = slide.shapes[0]
            clock.run("move_shape", deck.move_shape, slide.id, shape.id, EMU // 2, EMU // 2)
            clock.run("resize_shape", deck.resize_shape, slide.id, shape.id, 3 * EMU, EMU)
    return clock


def peer(data):
    from pptx import Presentation
    from pptx.enum.shapes import MSO_SHAPE
    from pptx.util import Emu

    clock = Clock()
    prs = clock.run("open", Presentation, io.BytesIO(data))

    def targets():
        found = []
        for slide in prs.slides:
            shapes = list(slide.shapes)
            story = next((s for s in shapes if s.has_text_frame and s.text_frame.paragraphs[0].runs), None)
            found.append((slide, shapes[0] if shapes else None, story))
        return found

    first = True
    for slide, shape, story in clock.run("read", targets):
        kind = "first edit" if first else "add_shape"
        clock.run(kind, slide.shapes.add_shape, MSO_SHAPE.RECTANGLE, Emu(EMU), Emu(EMU), Emu(EMU), Emu(EMU))
        first = False

        def text_box():
            box = slide.shapes.add_textbox(Emu(0), Emu(0), Emu(2 * EMU), Emu(EMU))
            run = box.text_frame.paragraphs[0].add_run()
            run.text, run.font.bold = "Note", True
        clock.run("add_text_box", text_box)
        if story is not None:
            run = story.text_frame.paragraphs[0].runs[0]

            def insert():
                run.text = "x" + run.text

            def delete():
                run.text = run.text[1:]

            def bold():
                run.font.bold = True
            clock.run("insert_text", insert)
            clock.run("delete_text", delete)
            clock.run("format_text", bold)
        if shape is not None:
            def move():
                shape.left, shape.top = Emu(EMU // 2), Emu(EMU // 2)

            def resize():
                shape.width, shape.height = Emu(3 * EMU), Emu(EMU)
            clock.run("move_shape", move)
            clock.run("resize_shape", resize)
    return clock


def best(runner, data):
    clocks = []
    for _ in range(ROUNDS):
        try:
            clocks.append(runner(data))
        except Exception:  # a deck one side cannot take is no benchmark input
            return None
    return {kind: min(c.spent[kind] for c in clocks) for kind in KINDS}, clocks[0].count


def rows(ctx):
    decks = sorted(Path(ctx.corpus).glob("*.pptx"))
    if not decks:
        return
    totals = {side: dict.fromkeys(KINDS, 0.0) for side in ("ours", "peer")}
    counts = dict.fromkeys(KINDS, 0)
    used = 0
    for path in decks:
        data = path.read_bytes()
        mine, theirs = best(ours, data), best(peer, data)
        if mine is None or theirs is None:
            continue
        used += 1
        for kind in KINDS:
            totals["ours"][kind] += mine[0][kind]
            totals["peer"][kind] += theirs[0][kind]
            counts[kind] += mine[1][kind]
    if not used:
        yield {"benchmark": "edit mix", "note": "no deck opened on both sides"}
        return
    yield {"benchmark": f"edit mix, corpus ({used} decks): open + read + edits",
           "ours": sum(totals["ours"].values()), "peer": "python-pptx in memory",
           "peer_value": sum(totals["peer"].values()), "unit": "s",
           "note": f"{sum(counts[k] for k in KINDS[2:])} edits; best of {ROUNDS} per deck and kind; "
                   f"{len(decks) - used} decks left out"}
    later = KINDS[3:]
    yield {"benchmark": f"edit mix: every edit after the first ({sum(counts[k] for k in later)} calls)",
           "ours": sum(totals["ours"][k] for k in later), "peer": "python-pptx in memory",
           "peer_value": sum(totals["peer"][k] for k in later), "unit": "s", "note": "the deck document built"}
    for kind in KINDS:
        if counts[kind]:
            yield {"benchmark": f"edit mix: {kind} ({counts[kind]} calls)", "ours": totals["ours"][kind],
                   "peer": "python-pptx in memory", "peer_value": totals["peer"][kind], "unit": "s",
                   "note": "includes building the deck document" if kind == "first edit" else ""}
