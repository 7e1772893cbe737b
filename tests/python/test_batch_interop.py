"""The JSON surface of Presentation: batch edits (validated and applied),
content read-out and text search, on the deck of batch_decks.py; seeded
random batches; and a collaborative deck whose applied batch reaches pycrdt
and Yjs peers that edit back and converge."""
import json
import random

import pytest

import _velmarquinth_pptx as m
from collab_peers import YjsPeer
from conftest import corpus_decks, read_state_vector

pytest.importorskip("pptx")
from batch_decks import batch_deck  # noqa: E402

P = m.Presentation
S1, S2 = "slide:0:256", "slide:1:257"
HELLO = S1 + ":shape:1"
HELLO_STORY = "story:" + HELLO + ":0"
AAAA = S1 + ":shape:2"
AAAA_STORY = "story:" + AAAA + ":0"
PICTURE = S1 + ":shape:4"
MEMBER = S1 + ":shape:5.0"
CAP = 16777216


@pytest.fixture(scope="module")
def deck_bytes():
    return batch_deck()


@pytest.fixture
def deck(deck_bytes):
    return P.open_collaborative(deck_bytes, client_id=100)


def keys_sorted(value):
    if isinstance(value, dict):
        keys = list(value)
        return keys == sorted(keys) and all(keys_sorted(v) for v in value.values())
    if isinstance(value, list):
        return all(keys_sorted(v) for v in value)
    return True


def call(deck, method, request):
    """The answer as a value, after checking the forms every answer keeps."""
    text = getattr(deck, method)(request if isinstance(request, str) else json.dumps(request))
    answer = json.loads(text)
    assert keys_sorted(answer), text
    assert '"target":null' not in text
    assert text == json.dumps(answer, separators=(",", ":"), ensure_ascii=False)
    return answer


def story(slide, shape, story_id):
    return {"slideId": slide, "shapeId": shape, "storyId": story_id}


def rng_target(start, end, shape=HELLO, story_id=HELLO_STORY):
    return dict(kind="range", start=start, end=end, **story(S1, shape, story_id))


def search(text, shape=HELLO, story_id=HELLO_STORY):
    return {"kind": "search", "text": text, "within": story(S1, shape, story_id)}


def batch(deck, *steps, history="separate", version=None):
    return {"expectVersion": version or deck.version(), "history": history, "steps": list(steps)}


def insert(target, text, at="start"):
    return {"op": "insertText", "target": target, "at": at, "text": text}


def failure(answer):
    assert answer["ok"] is False, answer
    return answer["failure"]


def texts(deck):
    return {s["storyId"]: s["text"] for s in call(deck, "read_content_json", {})["stories"]}


def test_a_request_over_the_cap_is_answered_from_its_length(deck):
    answer = deck.apply_edits_json("x" * (CAP + 1))
    assert answer == ('{"failure":{"code":"limit-exceeded","message":"a request holds at most 16777216 bytes of JSON"},'
                      '"ok":false,"version":"' + deck.version() + '"}')
    for method in ("validate_edits_json", "read_content_json", "find_text_json"):
        assert getattr(deck, method)("x" * (CAP + 1)) == answer
    padded = '{"slideIds":null}'.ljust(CAP)
    assert call(deck, "read_content_json", padded)["ok"] is True
    with pytest.raises(ValueError):
        deck.apply_edits_json("{}")
    with pytest.raises(ValueError):
        deck.find_text_json('{"text":"a","x":1}')


def test_insert_applies_as_one_undo_step(deck):
    base = deck.version()
    answer = call(deck, "apply_edits_json", batch(deck, insert(search("Hello"), " world", at="end")))
    assert answer["applied"] is True and answer["baseVersion"] == base and answer["version"] != base
    assert answer["changedStories"] == [HELLO_STORY] and answer["changedSlides"] == [S1]
    assert answer["receipts"] == [{"changed": True, "stepIndex": 0, "target": rng_target(5, 11)}]
    assert texts(deck)[HELLO_STORY] == "Hello world"
    assert deck.is_edited
    assert deck.undo() is True
    assert texts(deck)[HELLO_STORY] == "Hello"


def test_applying_takes_over_only_its_own_validation(deck_bytes):
    """A batch validated and then applied answers and edits as one applied
    unvalidated; a different batch applied after a validation is staged anew."""
    ours, twin = P.open(deck_bytes), P.open(deck_bytes)
    ours.validate_edits_json(json.dumps(batch(ours, insert(search("Hello"), " world", at="end"))))
    answers = []
    for deck in (ours, twin):
        answer = call(deck, "apply_edits_json", batch(deck, insert(search("Hello"), " world", at="end")))
        answers.append({k: v for k, v in answer.items() if k not in ("baseVersion", "version")})
    assert answers[0] == answers[1] and answers[0]["applied"] is True
    assert texts(ours) == texts(twin)
    assert ours.undo() is True and texts(ours)[HELLO_STORY] == "Hello"
    ours.validate_edits_json(json.dumps(batch(ours, insert(search("Hello"), "A"))))
    assert call(ours, "apply_edits_json", batch(ours, insert(search("Hello"), "B")))["applied"] is True
    assert texts(ours)[HELLO_STORY] == "BHello"
    # A validation kept across a change of the deck serves nothing.
    request = json.dumps(batch(ours, insert(search("BHello"), "C")))
    ours.validate_edits_json(request)
    ours.undo()
    assert json.loads(ours.apply_edits_json(request))["failure"]["code"] == "stale-version"
    assert texts(ours)[HELLO_STORY] == "Hello"


def test_history_none_is_not_undone(deck):
    call(deck, "apply_edits_json", batch(deck, insert(search("Hello"), " world", at="end"), history="none"))
    assert deck.undo() is False
    assert texts(deck)[HELLO_STORY] == "Hello world"


def test_overlapping_inserts_and_adjacent_deletes(deck):
    answer = call(deck, "validate_edits_json", batch(deck, insert(rng_target(5, 5), "a"), insert(rng_target(5, 5), "b")))
    assert failure(answer) == {"code": "overlapping-steps", "conflictingStepIndex": 0,
                               "message": "step 1 conflicts with step 0", "stepIndex": 1,
                               "target": rng_target(5, 5)}
    deletes = batch(deck, *({"op": "deleteText", "target": rng_target(a, b, AAAA, AAAA_STORY)} for a, b in ((0, 2), (2, 4))))
    assert call(deck, "apply_edits_json", deletes)["applied"] is True
    assert texts(deck)[AAAA_STORY] == "\nAa"


REFUSALS = [
    (lambda d: batch(d, version=d.version() + "1"), "stale-version", "the deck changed since the expected version was read"),
    (lambda d: batch(d, *[{"op": "deleteText", "target": rng_target(0, 0)}] * 129), "limit-exceeded",
     "a batch holds at most 128 steps"),
    (lambda d: batch(d, insert(rng_target(0, 0), "\U0001F600" * 524288 + "a")), "limit-exceeded",
     "a batch inserts at most 1048576 UTF-16 units"),
    (lambda d: batch(d, {"op": "deleteText", "target": search("Hello"), "expect": {"text": "hello"}}),
     "content-mismatch", 'the target reads "Hello", not the expected "hello"'),
    (lambda d: batch(d, {"op": "setShapeRect", "target": {"slideId": S1, "shapeId": HELLO},
                         "rect": {"x": 0, "y": 0, "width": 5, "height": 5},
                         "expect": {"rect": {"x": 0, "y": 0, "width": 10, "height": 20}}}),
     "content-mismatch", "the shape's rectangle is ShapeRect { x: 100000, y: 100000, width: 2000000, height: 400000 }, "
     "not the expected ShapeRect { x: 0, y: 0, width: 10, height: 20 }"),
    (lambda d: batch(d, {"op": "deleteText", "target": rng_target(3, 1)}), "invalid-step", "range end 1 precedes its start 3"),
    (lambda d: batch(d, {"op": "deleteText", "target": rng_target(0, 99)}), "invalid-step",
     "offset 99 exceeds the story's text length 5"),
    (lambda d: batch(d, {"op": "deleteText", "target": search("zzz")}), "missing-target", 'search text "zzz" was not found'),
    (lambda d: batch(d, {"op": "deleteText", "target": search("l")}), "ambiguous-target",
     'search text "l" occurs more than once'),
    (lambda d: batch(d, {"op": "setShapeFill", "target": {"slideId": S1, "shapeId": MEMBER}, "color": "00FF00"}),
     "unsupported", "geometry, fill and outline steps address shapes at the top of a slide"),
    (lambda d: batch(d, {"op": "setShapeFill", "target": {"slideId": S1, "shapeId": PICTURE}, "color": "00FF00"}),
     "unsupported", "only preset shapes support shape styling"),
    (lambda d: batch(d, {"op": "setParagraphAlignment", "target": search("Hello"), "alignment": "center"}),
     "invalid-step", 'invalid text: unrecognized paragraph alignment "center"'),
]


@pytest.mark.parametrize("make, code, message", REFUSALS)
def test_refusals_change_nothing(deck, make, code, message):
    before = (deck.version(), deck.state_as_update(), deck.is_edited, deck.can_undo)
    for method in ("validate_edits_json", "apply_edits_json"):
        answer = call(deck, method, make(deck))
        assert (failure(answer)["code"], failure(answer)["message"]) == (code, message)
        assert answer["version"] == before[0]
    assert (deck.version(), deck.state_as_update(), deck.is_edited, deck.can_undo) == before


def test_step_index_zero_is_written(deck):
    answer = call(deck, "validate_edits_json", batch(deck, {"op": "deleteText", "target": search("zzz")}))
    assert failure(answer)["stepIndex"] == 0
    assert failure(answer)["target"] == search("zzz")


def test_unchanged_notes_apply_nothing_and_validation_repeats(deck):
    version = deck.version()
    notes = batch(deck, {"op": "setSlideNotes", "target": {"slideId": S1}, "text": ""})
    answer = call(deck, "apply_edits_json", notes)
    assert answer["applied"] is False and answer["version"] == version == answer["baseVersion"]
    assert answer["receipts"] == [{"changed": False, "stepIndex": 0, "target": {"kind": "slide", "slideId": S1}}]
    assert not deck.is_edited
    edit = batch(deck, insert(search("Hello"), "!", at="end"))
    first = deck.validate_edits_json(json.dumps(edit))
    assert deck.validate_edits_json(json.dumps(edit)) == first
    assert json.loads(first)["wouldApply"] is True
    assert deck.version() == version and not deck.is_edited


def test_read_content_selection(deck):
    everything = call(deck, "read_content_json", {})
    assert everything == call(deck, "read_content_json", {"slideIds": None})
    assert [s["id"] for s in everything["slides"]] == [S1, S2]
    picked = call(deck, "read_content_json", {"slideIds": [S2, S1, S2]})
    assert [s["id"] for s in picked["slides"]] == [S1, S2]
    missing = call(deck, "read_content_json", {"slideIds": ["nope"]})
    assert failure(missing) == {"code": "missing-target", "message": 'slide "nope" was not found',
                                "target": {"kind": "slide", "slideId": "nope"}}
    aaaa = next(s for s in everything["stories"] if s["storyId"] == AAAA_STORY)
    assert aaaa["text"] == "aaaa\nAa"
    assert [(p["start"], p["end"]) for p in aaaa["paragraphs"]] == [(0, 4), (5, 7)]
    assert aaaa["paragraphs"][0] == {"editable": True, "end": 4, "fields": [], "lineBreaks": [],
                                     "paragraphId": "para:" + AAAA_STORY + ":0", "start": 0}


def ranges(answer):
    return [(hit["range"]["start"], hit["range"]["end"]) for hit in answer["matches"]]


def test_find_text(deck):
    assert ranges(call(deck, "find_text_json", {"text": "aa"})) == [(0, 2), (1, 3), (2, 4)]
    in_story = call(deck, "find_text_json", {"text": "a", "within": story(S1, AAAA, AAAA_STORY)})
    assert ranges(in_story)[-1] == (6, 7) and len(ranges(in_story)) == 5
    assert in_story["matches"][0] == {"range": {"end": 1, "shapeId": AAAA, "slideId": S1, "start": 0,
                                                "storyId": AAAA_STORY}, "text": "a"}
    for limit, truncated in ((0, True), (2, True), (3, False)):
        found = call(deck, "find_text_json", {"text": "aa", "limit": limit})
        assert (len(found["matches"]), found["truncated"]) == (min(limit, 3), truncated)
    assert failure(call(deck, "find_text_json", {"text": ""}))["message"] == "search text must not be empty"
    scoped = call(deck, "find_text_json", {"text": "a", "within": {"slideId": S1, "storyId": AAAA_STORY}})
    assert failure(scoped) == {"code": "invalid-step", "message": "a story scope needs its shape",
                               "target": {"kind": "slide", "slideId": S1}}


def test_find_limits_to_ten_thousand(deck):
    call(deck, "apply_edits_json", batch(deck, insert(rng_target(0, 0), "b" * 12000)))
    assert len(call(deck, "find_text_json", {"text": "b"})["matches"]) == 100
    found = call(deck, "find_text_json", {"text": "b", "limit": 50000})
    assert len(found["matches"]) == 10000 and found["truncated"] is True


# --- seeded random batches --------------------------------------------------------

def random_step(rng):
    story_choice = rng.choice([(HELLO, HELLO_STORY, 5), (AAAA, AAAA_STORY, 7)])
    shape, story_id, length = story_choice
    a = rng.randint(0, length + 1)
    b = rng.randint(0, length + 1)
    target = rng.choice([rng_target(min(a, b), max(a, b), shape, story_id),
                         search(rng.choice(["Hello", "l", "aa", "Aa", "zz"]), shape, story_id)])
    op = rng.randrange(8)
    if op == 0:
        return insert(target, rng.choice(["", "x", "yz", "\U0001F600"]), at=rng.choice(["start", "end"]))
    if op == 1:
        return {"op": "replaceText", "target": target, "text": rng.choice(["", "Q", "Hello"])}
    if op == 2:
        return {"op": "deleteText", "target": target}
    if op == 3:
        return {"op": "formatText", "target": target, "patch": {"bold": rng.choice([True, False])}}
    if op == 4:
        return {"op": "setParagraphAlignment", "target": target, "alignment": rng.choice(["ctr", None, "r"])}
    if op == 5:
        return {"op": "setSlideNotes", "target": {"slideId": rng.choice([S1, S2])}, "text": rng.choice(["", "n"])}
    if op == 6:
        return {"op": "setShapeRect", "target": {"slideId": S1, "shapeId": rng.choice([HELLO, AAAA, MEMBER])},
                "rect": {"x": 1, "y": 2, "width": rng.choice([3, 0]), "height": 4}}
    return {"op": "setShapeFill", "target": {"slideId": S1, "shapeId": rng.choice([HELLO, PICTURE, S1 + ":shape:3"])},
            "color": rng.choice(["FF0000", None, "bad"])}


@pytest.mark.parametrize("seed", range(40))
def test_validation_predicts_application(deck, seed):
    rng = random.Random(seed)
    for _ in range(4):
        request = batch(deck, *(random_step(rng) for _ in range(rng.randint(1, 4))),
                        history=rng.choice(["separate", "none"]))
        before = (deck.version(), deck.state_as_update(), texts(deck))
        validated = call(deck, "validate_edits_json", request)
        assert (deck.version(), deck.state_as_update()) == before[:2], seed
        applied = call(deck, "apply_edits_json", request)
        if not validated["ok"]:
            assert applied == validated, seed
            assert (deck.version(), deck.state_as_update()) == before[:2], seed
            continue
        assert applied["applied"] == validated["wouldApply"], seed
        if applied["applied"] and request["history"] == "separate":
            deck.undo()
            assert texts(deck) == before[2], seed
            deck.redo()


# --- collaboration ------------------------------------------------------------------

def yjs_text(peer, story_id):
    return "".join(chunk["insert"] for chunk in peer.stories()[story_id] if isinstance(chunk["insert"], str))


def test_an_applied_batch_reaches_and_converges_with_peers(deck_bytes):
    pycrdt = pytest.importorskip("pycrdt")
    ours = P.open_collaborative(deck_bytes, client_id=2**52 + 6)
    answer = call(ours, "apply_edits_json", batch(ours, insert(search("Hello"), " world", at="end"),
                                                    {"op": "setSlideNotes", "target": {"slideId": S2}, "text": "n"}))
    assert answer["applied"] is True
    full = ours.state_as_update()
    py = pycrdt.Doc(client_id=7)
    py.apply_update(full)
    yjs = YjsPeer(client=9)
    try:
        yjs.apply(full)
        assert str(py.get("pptx:stories", type=pycrdt.Map)[HELLO_STORY]).startswith("Hello world")
        assert yjs_text(yjs, HELLO_STORY) == "Hello world"
        # Each peer edits back; every diff goes everywhere.
        py.get("pptx:stories", type=pycrdt.Map)[HELLO_STORY].insert(0, ">")
        yjs.insert_text(HELLO_STORY, 0, "<")
        ours.apply_update(py.get_update(ours.state_vector()))
        ours.apply_update(yjs.diff(ours.state_vector()))
        py.apply_update(yjs.diff(py.get_state()))
        yjs.apply(ours.diff(yjs.state_vector()))
        py.apply_update(ours.diff(py.get_state()))
        text = texts(ours)[HELLO_STORY]
        assert sorted(text[:2]) == ["<", ">"] and text[2:] == "Hello world"
        assert str(py.get("pptx:stories", type=pycrdt.Map)[HELLO_STORY]).startswith(text)
        assert yjs_text(yjs, HELLO_STORY) == text
        assert read_state_vector(yjs.state_vector()) == read_state_vector(ours.state_vector())
        assert read_state_vector(py.get_state()) == read_state_vector(ours.state_vector())
    finally:
        yjs.close()


# --- corpus decks ------------------------------------------------------------------

def corpus_steps(rng, content):
    """A few random text steps over the stories of a read-out, by range or
    by search, each inside one paragraph."""
    stories = [s for s in content["stories"] if s["text"]]
    steps = []
    for _ in range(rng.randint(1, 5)):
        if not stories:
            break
        story_rec = rng.choice(stories)
        paragraph = rng.choice(story_rec["paragraphs"])
        a = rng.randint(paragraph["start"], paragraph["end"])
        b = rng.randint(a, paragraph["end"])
        where = story(story_rec["slideId"], story_rec["shapeId"], story_rec["storyId"])
        target = dict(kind="range", start=a, end=b, **where)
        text = story_rec["text"][a:b]
        if text and rng.random() < 0.3:
            target = {"kind": "search", "text": text, "within": where}
        op = rng.randrange(4)
        if op == 0:
            steps.append(insert(target, rng.choice(["x", "", "é"]), at=rng.choice(["start", "end"])))
        elif op == 1:
            steps.append({"op": "replaceText", "target": target, "text": rng.choice(["y", ""])})
        elif op == 2:
            steps.append({"op": "deleteText", "target": target})
        else:
            steps.append({"op": "formatText", "target": target, "patch": {"italic": True}})
    return steps


@pytest.mark.parametrize("path", corpus_decks(), ids=lambda p: p.name)
def test_corpus_batches_validate_apply_and_undo(path):
    deck = P.open(path.read_bytes())
    rng = random.Random(path.name)
    for _ in range(2):
        before = call(deck, "read_content_json", {})
        version = deck.version()
        request = batch(deck, *corpus_steps(rng, before))
        validated = call(deck, "validate_edits_json", request)
        assert deck.version() == version
        applied = call(deck, "apply_edits_json", request)
        if not validated["ok"]:
            assert applied == validated
            assert deck.version() == version
            continue
        assert applied["applied"] == validated["wouldApply"]
        if applied["applied"]:
            deck.undo()
            after = call(deck, "read_content_json", {})
            assert after["stories"] == before["stories"] and after["slides"] == before["slides"]
