"""A proposal of 256 edits on a generated 300-slide deck: ours stages it
(propose_json), previews it (preview_proposal_json) and accepts it
(accept_proposal); python-pptx copies the deck in memory (save and open
again), applies the edits to the copy, reads the changed shapes' text, then
applies the edits to the original. The edits: 128 text replacements (the
first word of a slide's text box) and 128 rectangle changes (a slide's
box). Opening, and the first use of our deck document, are outside the
clock. Best of ROUNDS, each on freshly opened decks."""
import io
import json
import time

ROUNDS = 3
SLIDES = 300
TEXT_EDITS = 128
RECT_EDITS = 128
EMU = 914400


def generated_deck():
    from pptx import Presentation
    from pptx.enum.shapes import MSO_SHAPE
    from pptx.util import Emu

    prs = Presentation()
    for i in range(SLIDES):
        slide = prs.slides.add_slide(prs.slide_layouts[5])
        slide.shapes.title.text = f"Slide {i} title"
        box = slide.shapes.add_textbox(Emu(100000), Emu(1500000), Emu(6000000), Emu(3000000))
        box.text_frame.text = f"w{i:04d} opening words of the slide"
        for k in range(1, 4):
            box.text_frame.add_paragraph().text = f"point {k} with some more text to read"
        slide.shapes.add_shape(MSO_SHAPE.RECTANGLE, Emu(EMU), Emu(5 * EMU), Emu(EMU), Emu(EMU))
    out = io.BytesIO()
    prs.save(out)
    return out.getvalue()


def proposal(deck):
    """The request, and for python-pptx the slide indexes of each kind."""
    slides = deck.snapshot().slides
    edits, texts, rects = [], [], []
    for i in range(TEXT_EDITS):
        box = slides[i].shapes[1]
        edits.append({"type": "replaceText", "storyId": box.stories[0].id, "start": 0, "end": 5,
                      "text": f"W{i:04d}"})
        texts.append(i)
    for i in range(SLIDES - RECT_EDITS, SLIDES):
        rect = slides[i].shapes[2]
        edits.append({"type": "setShapeRect", "slideId": slides[i].id, "shapeId": rect.id,
                      "rect": {"x": 2 * EMU, "y": 5 * EMU, "width": 2 * EMU, "height": EMU}})
        rects.append(i)
    return json.dumps({"agentId": "bench", "edits": edits}), texts, rects


def peer_apply(prs, texts, rects):
    from pptx.util import Emu

    for i in texts:
        run = prs.slides[i].shapes[1].text_frame.paragraphs[0].runs[0]
        run.text = f"W{i:04d}" + run.text[5:]
    for i in rects:
        shape = prs.slides[i].shapes[2]
        shape.left, shape.top, shape.width, shape.height = Emu(2 * EMU), Emu(5 * EMU), Emu(2 * EMU), Emu(EMU)


def peer_work(prs, texts, rects):
    from pptx import Presentation

    out = io.BytesIO()
    prs.save(out)
    copy = Presentation(io.BytesIO(out.getvalue()))
    peer_apply(copy, texts, rects)
    changed = [copy.slides[i].shapes[1].text_frame.text for i in texts]
    changed += [copy.slides[i].shapes[2].text_frame.text for i in rects]
    peer_apply(prs, texts, rects)
    return changed


def timed(call):
    """Process CPU time: the machine is shared, and both sides run here on one thread."""
    start = time.process_time()
    call()
    return time.process_time() - start


def measure(data):
    import _velmarquinth_pptx as m
    from pptx import Presentation

    ours = stage = peer = float("inf")
    for _ in range(ROUNDS):
        deck = m.Presentation.open(data)
        text, texts, rects = proposal(deck)
        deck.version()
        deck.proposals_json()  # the deck document is built on first use: before the clock

        def run():
            pid = json.loads(deck.propose_json(text))["id"]
            deck.preview_proposal_json(pid)
            assert deck.accept_proposal(pid) is True
        ours = min(ours, timed(run))
        again = m.Presentation.open(data)
        again.proposals_json()
        stage = min(stage, timed(lambda: again.propose_json(text)))
        prs = Presentation(io.BytesIO(data))
        peer = min(peer, timed(lambda: peer_work(prs, texts, rects)))
    return ours, stage, peer


def rows(ctx):
    ours, stage, peer = measure(generated_deck())
    note = f"{TEXT_EDITS + RECT_EDITS} edits, {SLIDES} slides"
    yield {"benchmark": "proposal stage + preview + accept", "ours": ours * 1000, "peer": "python-pptx",
           "peer_value": peer * 1000, "unit": "ms", "note": note + "; peer: copy, edit, read, edit original"}
    yield {"benchmark": "proposal stage alone", "ours": stage * 1000, "peer": "python-pptx",
           "peer_value": peer * 1000, "unit": "ms", "note": note}
