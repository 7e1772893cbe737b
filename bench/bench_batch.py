"""Batch edits and the content read-out from Python against python-pptx, on
two open decks: the corpus deck holding the most text and a generated
300-slide deck. Ours: one apply_edits_json batch of 128 replaceText steps,
each naming its text by a search target, then a full read_content_json.
python-pptx: replacing the same runs' text in memory, then extracting every
text of every shape (tables included). Opening is outside the clock on both
sides, and so is the first use of our deck document, which a deck builds
when first asked for it. The batch is validated first (as an agent does),
so applying takes over that validation's staging; a second row times
validate_edits_json alone, a third the apply and read-out of a batch not
validated first, both against the same python-pptx work. Best of ROUNDS,
each on freshly opened decks."""
import io
import json
import time

ROUNDS = 3
STEPS = 128


def generated_deck():
    from pptx import Presentation
    from pptx.util import Emu

    prs = Presentation()
    for i in range(300):
        slide = prs.slides.add_slide(prs.slide_layouts[5])
        slide.shapes.title.text = f"Slide {i} title"
        box = slide.shapes.add_textbox(Emu(100000), Emu(1500000), Emu(6000000), Emu(3000000))
        frame = box.text_frame
        frame.text = f"s{i}w0 opening words of the slide"
        for k in range(1, 4):
            frame.add_paragraph().text = f"s{i}w{k} point {k} with some more text to read"
    out = io.BytesIO()
    prs.save(out)
    return out.getvalue()


def targets(deck):
    """Up to STEPS (slide, shape, story, word) whose word occurs once in its
    story and lies inside one run, two per story at most, from our read-out."""
    content = json.loads(deck.read_content_json("{}"))
    picked = []
    for story in content["stories"]:
        seen = 0
        for word in dict.fromkeys(story["text"].replace("\n", " ").split(" ")):
            if len(word) < 4 or not word.isalnum() or story["text"].count(word) != 1:
                continue
            picked.append((story["slideId"], story["shapeId"], story["storyId"], word))
            seen += 1
            if seen == 2 or len(picked) == STEPS:
                break
        if len(picked) == STEPS:
            break
    return picked


def request(deck, picked):
    steps = [{"op": "replaceText", "target": {"kind": "search", "text": word,
                                              "within": {"slideId": sl, "shapeId": sh, "storyId": st}},
              "text": word.upper()} for sl, sh, st, word in picked]
    return json.dumps({"expectVersion": deck.version(), "steps": steps})


def peer_work(prs, words):
    """Each run visited once; a run holding one of the words gets it upper-cased."""
    wanted = set(words)
    for slide in prs.slides:
        for shape in iter_shapes(slide.shapes):
            for frame in frames(shape):
                for paragraph in frame.paragraphs:
                    for run in paragraph.runs:
                        text = run.text
                        hits = [w for w in text.split(" ") if w in wanted]
                        if hits:
                            for word in hits:
                                text = text.replace(word, word.upper())
                            run.text = text
    texts = []
    for slide in prs.slides:
        for shape in iter_shapes(slide.shapes):
            for frame in frames(shape):
                texts.append(frame.text)
    return texts


def iter_shapes(shapes):
    for shape in shapes:
        yield shape
        if shape.shape_type == 6:  # group
            yield from iter_shapes(shape.shapes)


def frames(shape):
    if shape.has_text_frame:
        yield shape.text_frame
    if getattr(shape, "has_table", False) and shape.has_table:
        for row in shape.table.rows:
            for cell in row.cells:
                yield cell.text_frame


def timed(call):
    """Process CPU time: the machine is shared, and both sides run here on one thread."""
    start = time.process_time()
    call()
    return time.process_time() - start


def measure(data):
    import _velmarquinth_pptx as m
    from pptx import Presentation

    picked = targets(m.Presentation.open(data))
    words = [w for *_, w in picked]
    ours = validate = unvalidated = peer = float("inf")
    for _ in range(ROUNDS):
        deck = m.Presentation.open(data)
        text = request(deck, picked)
        # The deck document is built on first use: once, before the clock.
        assert json.loads(deck.validate_edits_json(text))["ok"]
        validate = min(validate, timed(lambda: deck.validate_edits_json(text)))

        def run():
            answer = json.loads(deck.apply_edits_json(text))
            assert answer["ok"] and answer["applied"], answer
            deck.read_content_json("{}")
        ours = min(ours, timed(run))
        fresh = m.Presentation.open(data)
        text = request(fresh, picked)
        # Builds the deck document and stages nothing.
        fresh.validate_edits_json(json.dumps({"expectVersion": fresh.version(), "steps": []}))

        def run_unvalidated():
            answer = json.loads(fresh.apply_edits_json(text))
            assert answer["ok"] and answer["applied"], answer
            fresh.read_content_json("{}")
        unvalidated = min(unvalidated, timed(run_unvalidated))
        prs = Presentation(io.BytesIO(data))
        peer = min(peer, timed(lambda: peer_work(prs, words)))
    return len(picked), ours, validate, unvalidated, peer


def richest_corpus_deck(ctx):
    import _velmarquinth_pptx as m

    best, size = None, -1
    for path in sorted(ctx.corpus.glob("*.pptx")):
        try:
            content = json.loads(m.Presentation.open(path.read_bytes()).read_content_json("{}"))
        except Exception:  # decks python-pptx or we refuse are not compared
            continue
        total = sum(len(s["text"]) for s in content.get("stories", []))
        if total > size:
            best, size = path, total
    return best


def rows(ctx):
    decks = [("generated 300 slides", generated_deck())]
    if ctx.corpus.is_dir():
        path = richest_corpus_deck(ctx)
        if path is not None:
            decks.append((f"corpus {path.name}", path.read_bytes()))
    for name, data in decks:
        steps, ours, validate, unvalidated, peer = measure(data)
        note = f"{steps} steps"
        yield {"benchmark": f"batch replaceText + read-out, {name}", "ours": ours * 1000, "peer": "python-pptx",
               "peer_value": peer * 1000, "unit": "ms", "note": note + "; validated first"}
        yield {"benchmark": f"validate alone, {name}", "ours": validate * 1000, "peer": "python-pptx",
               "peer_value": peer * 1000, "unit": "ms", "note": note + "; peer: replace + extract"}
        yield {"benchmark": f"batch not validated first + read-out, {name}", "ours": unvalidated * 1000,
               "peer": "python-pptx", "peer_value": peer * 1000, "unit": "ms", "note": note}
