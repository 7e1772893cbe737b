"""Saving decks, side by side with python-pptx, over the corpus.

Rows:
- open + unchanged save: `Presentation.open(data).save()` against python-pptx
  opening the same bytes and saving to a bytes buffer; with our throughput.
- three-edit round trip: open, move the last slide first, delete slide 2,
  insert a slide at 1, save, against python-pptx doing the same with its
  usual recipes (reordering and dropping `p:sldId` elements and the
  presentation relationship, `add_slide` then moving its entry).
- edit mix + save: open, then on the first slide move, resize, fill and
  stroke the first shapes, type into the first text, add a shape and a text
  box, set the speaker notes, remove a shape, and save; python-pptx does the
  same through its shape, fill, line, text and notes objects (no comments:
  python-pptx has none).
- save stages (ours alone, from bench_save): after the last slide moved
  first, reading the deck document, the baseline snapshot of the source, the
  plan and the package writing, summed over the corpus.
Each side is timed in CPU time, best of a few rounds per deck, side by side
in one run; the corpus rows sum them.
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
        start = time.process_time()
        work()
        elapsed = time.process_time() - start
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


EMU_PER_PT = 12700


def ours_edit_mix(m, data):
    deck = m.Presentation.open(data)
    if deck.slide_count == 0:
        return deck.save()
    slide = deck.snapshot().slides[0]
    shapes = slide.shapes
    plain = [s for s in shapes if s.kind == "shape"]
    steps = []
    if shapes:
        first = shapes[0]
        steps.append(lambda: deck.move_shape(0, first.id, first.x + EMU_PER_PT, first.y + EMU_PER_PT))
    if len(shapes) > 1:
        second = shapes[1]
        steps.append(lambda: deck.resize_shape(0, second.id, max(second.width, 1) + EMU_PER_PT, max(second.height, 1)))
    if plain:
        steps.append(lambda: deck.set_shape_fill(0, plain[0].id, "3366cc"))
        steps.append(lambda: deck.set_shape_stroke(0, plain[-1].id, width_pt=1.5))
    stories = [story for s in shapes for story in s.stories]
    if stories:
        steps.append(lambda: deck.insert_text(stories[0].id, 0, "Typed "))
    steps.append(lambda: deck.add_shape(0, "roundRect", x=0, y=0, width=914400, height=457200, name="Added"))
    steps.append(lambda: deck.add_text_box(0, x=0, y=914400, width=914400, height=457200, text="Box", bold=True))
    steps.append(lambda: deck.apply_edits_json(json.dumps({
        "expectVersion": deck.version(), "history": "separate",
        "steps": [{"op": "setSlideNotes", "target": {"slideId": slide.id}, "text": "Benchmark notes"}]})))
    if len(shapes) > 2:
        steps.append(lambda: deck.remove_shape(0, shapes[-1].id))
    for step in steps:
        try:
            step()
        except (m.PptxError, ValueError, KeyError):
            pass
    return deck.save()


def peer_edit_mix(data):
    from pptx import Presentation
    from pptx.dml.color import RGBColor
    from pptx.enum.shapes import MSO_SHAPE
    from pptx.util import Emu, Pt

    prs = Presentation(io.BytesIO(data))
    if len(prs.slides) == 0:
        out = io.BytesIO()
        prs.save(out)
        return out.getvalue()
    slide = prs.slides[0]
    shapes = list(slide.shapes)
    plain = [s for s in shapes if s._element.tag.endswith("}sp")]  # what our snapshot calls a shape

    def move():
        shapes[0].left, shapes[0].top = shapes[0].left + EMU_PER_PT, shapes[0].top + EMU_PER_PT

    def resize():
        shapes[1].width = Emu(max(shapes[1].width or 0, 1) + EMU_PER_PT)

    def fill():
        plain[0].fill.solid()
        plain[0].fill.fore_color.rgb = RGBColor(0x33, 0x66, 0xCC)

    def stroke():
        plain[-1].line.width = Pt(1.5)

    def typing():
        frame = next(s for s in shapes if s.has_text_frame).text_frame
        paragraph = frame.paragraphs[0]
        if paragraph.runs:
            paragraph.runs[0].text = "Typed " + paragraph.runs[0].text
        else:
            paragraph.add_run().text = "Typed "

    def add_shape():
        slide.shapes.add_shape(MSO_SHAPE.ROUNDED_RECTANGLE, 0, 0, 914400, 457200).name = "Added"

    def add_text_box():
        box = slide.shapes.add_textbox(0, 914400, 914400, 457200)
        run = box.text_frame.paragraphs[0].add_run()
        run.text = "Box"
        run.font.bold = True

    def notes():
        slide.notes_slide.notes_text_frame.text = "Benchmark notes"

    def remove():
        element = shapes[-1]._element
        element.getparent().remove(element)

    steps = [move] if shapes else []
    if len(shapes) > 1:
        steps.append(resize)
    if plain:
        steps += [fill, stroke]
    steps += [typing, add_shape, add_text_box, notes]
    if len(shapes) > 2:
        steps.append(remove)
    for step in steps:
        try:
            step()
        except Exception:  # what python-pptx refuses for a shape is left out, as on our side
            pass
    out = io.BytesIO()
    prs.save(out)
    return out.getvalue()


def corpus_rows(timings, name, peer, note=None):
    if not timings:
        return
    yield {"benchmark": f"{name}, corpus ({len(timings)} decks)", "ours": sum(t[0] for t in timings.values()),
           "peer": peer, "peer_value": sum(t[1] for t in timings.values()), "unit": "s", "note": note}
    largest = max(timings, key=lambda d: d.stat().st_size)
    yield {"benchmark": f"{name}, largest deck {largest.name}", "ours": timings[largest][0], "peer": peer,
           "peer_value": timings[largest][1], "unit": "s"}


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

    eligible = [d for d in decks if d in unchanged and m.Presentation.open(d.read_bytes()).slide_count >= 2]
    yield from corpus_rows(measure(eligible, lambda d: ours_edits(m, d), peer_edits), "three-edit round trip",
                           "python-pptx XML recipes", "move last first, delete slide 2, insert at 1, save")
    yield from corpus_rows(measure(list(unchanged), lambda d: ours_edit_mix(m, d), peer_edit_mix), "edit mix + save",
                           "python-pptx shape, text and notes objects",
                           "move, resize, fill, stroke, type, add shape and text box, notes, remove, save")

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
