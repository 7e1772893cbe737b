"""Proposals staged beside a deck: staging, listing, previewing, accepting
rendering and rejecting, on the deck of batch_decks.py; and an accepted proposal
carried to pycrdt and Yjs peers."""
import json
from pathlib import Path

import pytest

import _velmarquinth_pptx as m
from collab_peers import YjsPeer
from conftest import read_state_vector

pytest.importorskip("pptx")
from batch_decks import batch_deck  # noqa: E402

P = m.Presentation
S1, S2 = "slide:0:256", "slide:1:257"
TEST_SANS = (Path(__file__).resolve().parents[2] / "src" / "text" / "test" / "faces" / "test_sans.ttf").read_bytes()
HELLO = S1 + ":shape:1"
HELLO_STORY = "story:" + HELLO + ":0"
AAAA = S1 + ":shape:2"
AAAA_STORY = "story:" + AAAA + ":0"
MEMBER = S1 + ":shape:5.0"


@pytest.fixture(scope="module")
def deck_bytes():
    return batch_deck()


@pytest.fixture
def deck(deck_bytes):
    return P.open(deck_bytes)


def notes(slide, text):
    return {"type": "setSlideNotes", "slideId": slide, "text": text}


def rect(shape, x, y, width, height, slide=S1):
    return {"type": "setShapeRect", "slideId": slide, "shapeId": shape,
            "rect": {"x": x, "y": y, "width": width, "height": height}}


def replace(story, start, end, text):
    return {"type": "replaceText", "storyId": story, "start": start, "end": end, "text": text}


def propose(deck, *edits, agent="a1", note=None):
    request = {"agentId": agent, "edits": list(edits)}
    if note is not None:
        request["note"] = note
    return json.loads(deck.propose_json(json.dumps(request)))


def state(deck):
    return deck.version(), deck.can_undo, deck.is_edited


def story_text(deck, story_id):
    return "\n".join("".join(r.text for r in p.runs) for p in deck.story(story_id).paragraphs)


def shape_rect(deck, shape_id):
    shape = next(s for s in deck.snapshot().slides[0].shapes if s.id == shape_id)
    return shape.x, shape.y, shape.width, shape.height


def test_staging_a_notes_edit(deck):
    before = state(deck)
    text = deck.propose_json('{"agentId":"a1","edits":[{"type":"setSlideNotes","slideId":"%s","text":"n"}]}' % S1)
    assert text == (
        '{"id":"p1","agentId":"a1","note":null,"edits":[{"type":"setSlideNotes","slideId":"%s","text":"n"}],'
        '"changes":[{"slideId":"%s","shapeId":null,"before":null,"after":null,"oldText":"","newText":"n"}],'
        '"staleTargets":[]}' % (S1, S1))
    assert deck.proposals_json() == "[" + text + "]"
    assert state(deck) == before
    assert deck.reject_proposal("p1") is True
    assert deck.reject_proposal("p1") is False
    assert deck.proposals_json() == "[]"
    assert propose(deck, notes(S1, "m"))["id"] == "p2"
    assert state(deck) == before


@pytest.mark.parametrize("request_text", [
    '{"agentId":"   ","edits":[{"type":"setSlideNotes","slideId":"s","text":"n"}]}',
    '{"agentId":"a1","edits":[]}',
    json.dumps({"agentId": "a1", "edits": [notes(S1, "n")] * 257}),
])
def test_agent_and_edit_count(deck, request_text):
    with pytest.raises(ValueError, match=r"^invalid proposal: an agent and 1 to 256 edits are required$"):
        deck.propose_json(request_text)
    assert deck.proposals_json() == "[]"


def test_limits(deck):
    assert propose(deck, *[notes(S1, str(k)) for k in range(256)])["id"] == "p1"
    for _ in range(63):
        propose(deck, notes(S2, "n"))
    with pytest.raises(ValueError, match=r"^invalid proposal: 64 proposals are already pending$"):
        propose(deck, notes(S2, "n"))
    assert deck.reject_proposal("p7")
    assert propose(deck, notes(S2, "n"))["id"] == "p65"
    with pytest.raises(ValueError, match=r"^invalid proposal: a request holds at most 16777216 bytes of JSON$"):
        deck.propose_json(" " * 16777217)


def test_request_faults(deck):
    with pytest.raises(ValueError) as refused:
        deck.propose_json('{"agentId":"a1","comment":"x","edits":[]}')
    assert str(refused.value) == (
        "unknown field `comment`, expected one of `agentId`, `note`, `edits` at line 1 column 25")
    with pytest.raises(KeyError) as missing:
        propose(deck, notes(S1, "n"), replace("nope", 0, 0, "x"))
    assert missing.value.args == ("story nope was not found",)
    assert deck.proposals_json() == "[]"
    assert propose(deck, notes(S1, "n"))["id"] == "p1"
    # The array form, with a null note.
    assert json.loads(deck.propose_json(json.dumps(["a2", None, [notes(S2, "x")]])))["note"] is None


def test_changes_list_notes_before_shapes_one_per_shape(deck):
    staged = propose(deck, replace(AAAA_STORY, 0, 1, "b"), notes(S2, "n"), rect(AAAA, 1, 2, 3, 4), notes(S1, "m"),
                     note="why")
    assert staged["note"] == "why"
    keys = [(c["slideId"], c["shapeId"]) for c in staged["changes"]]
    assert keys == [(S1, None), (S1, AAAA), (S2, None)]
    shape = staged["changes"][1]
    assert (shape["oldText"], shape["newText"]) == ("aaaa\nAa", "baaa\nAa")
    assert (shape["before"]["id"], shape["after"]["x"]) == (AAAA, 1)


def test_a_stale_rect_and_forced_acceptance(deck):
    x, y, width, height = shape_rect(deck, HELLO)
    propose(deck, rect(HELLO, x + 10, y, width, height))
    deck.set_shape_rect(S1, HELLO, x + 5, y, width, height)
    assert json.loads(deck.proposals_json())[0]["staleTargets"] == [HELLO]
    with pytest.raises(m.StaleProposalError) as stale:
        deck.accept_proposal("p1")
    assert str(stale.value) == 'stale proposal targets: ["%s"]' % HELLO
    assert stale.value.targets == [HELLO]
    deck.set_shape_rect(S1, HELLO, x, y, width, height)
    assert json.loads(deck.proposals_json())[0]["staleTargets"] == []
    # The deck already shows the proposed rectangle: forced, nothing is adopted.
    deck.set_shape_rect(S1, HELLO, x + 10, y, width, height)
    version = deck.version()
    with pytest.raises(m.StaleProposalError):
        deck.accept_proposal("p1")
    assert deck.accept_proposal("p1", force=True) is False
    assert deck.proposals_json() == "[]"
    assert deck.version() == version


def test_acceptance_is_one_undo_step(deck):
    x, y, width, height = shape_rect(deck, HELLO)
    propose(deck, replace(HELLO_STORY, 0, 5, "Howdy"), rect(HELLO, x + 1, y, width, height), notes(S2, "n"))
    deck.origin = "agent"
    version = deck.version()
    assert deck.accept_proposal("p1") is True
    assert deck.is_edited and deck.version() != version
    assert story_text(deck, HELLO_STORY) == "Howdy"
    assert deck.proposals_json() == "[]"
    assert deck.undo() is True
    assert story_text(deck, HELLO_STORY) == "Hello"
    assert shape_rect(deck, HELLO) == (x, y, width, height)
    assert propose(deck, notes(S2, "x"))["changes"][0]["oldText"] == ""
    assert deck.reject_proposal("p2")
    assert deck.can_undo is False
    with pytest.raises(KeyError) as gone:
        deck.accept_proposal("p1")
    assert gone.value.args == ("no proposal p1",)


def test_a_changed_story_refuses_even_forced(deck):
    propose(deck, replace(AAAA_STORY, 0, 4, "bbbb"))
    deck.insert_text(AAAA_STORY, 0, "x")
    assert json.loads(deck.proposals_json())[0]["staleTargets"] == [AAAA]
    for force in (False, True):
        with pytest.raises(m.StaleProposalError) as stale:
            deck.accept_proposal("p1", force=force)
        assert stale.value.targets == [AAAA]
    assert story_text(deck, AAAA_STORY) == "xaaaa\nAa"
    # Formatting alone leaves the text as staged: forced acceptance applies.
    deck.delete_text(AAAA_STORY, 0, 1)
    deck.format_text(AAAA_STORY, 0, 2, bold=True)
    with pytest.raises(m.StaleProposalError):
        deck.accept_proposal("p1")
    assert deck.accept_proposal("p1", force=True) is True
    assert story_text(deck, AAAA_STORY) == "bbbb\nAa"


def test_a_group_member_takes_text_but_no_shape_edit(deck):
    with pytest.raises(KeyError) as refused:
        propose(deck, rect(MEMBER, 0, 0, 10, 10))
    assert refused.value.args == ("shape %s was not found" % MEMBER,)


def test_previews(deck):
    staged = propose(deck, replace(HELLO_STORY, 0, 5, "Howdy"))
    preview = json.loads(deck.preview_proposal_json("p1"))
    assert list(preview) == ["proposal", "snapshot"]
    assert preview["proposal"] == staged
    assert deck.preview_proposal_json("p1") == deck.preview_proposal_json("p1")
    snapshot = preview["snapshot"]
    assert list(snapshot) == ["widthEmu", "heightEmu", "slides"]  # legacy flavour, no comments
    hello = next(s for s in snapshot["slides"][0]["shapes"] if s["id"] == HELLO)
    assert "Howdy" in json.dumps(hello)
    # An unrelated edit: computed anew, nothing stale.
    deck.insert_text(AAAA_STORY, 0, "z")
    again = json.loads(deck.preview_proposal_json("p1"))
    assert again["proposal"]["staleTargets"] == []
    assert [c["shapeId"] for c in again["proposal"]["changes"]] == [HELLO]
    with pytest.raises(KeyError) as unknown:
        deck.preview_proposal_json("p9")
    assert unknown.value.args == ("no proposal p9",)
    assert deck.proposals_json() != "[]"


def fmt(story, start, end, **patch):
    return {"type": "formatText", "storyId": story, "start": start, "end": end, "patch": patch}


MEMBER_STORY = "story:" + MEMBER + ":0"


@pytest.mark.parametrize("edits", [
    # A replacement after a formatting of its story takes the style the formatting left.
    [fmt(HELLO_STORY, 0, 5, bold=True), replace(HELLO_STORY, 0, 1, "J")],
    # A group member's story, in a tree whose rows stand.
    [replace(MEMBER_STORY, 0, 0, "m"), notes(S2, "n")],
    # One shape's row and story both written, and a story written twice.
    [rect(HELLO, 7, 8, 900, 400), replace(HELLO_STORY, 0, 5, "Howdy"), replace(AAAA_STORY, 0, 1, "b"),
     replace(AAAA_STORY, 4, 4, "c")],
])
def test_the_previewed_deck_is_the_accepted_one(deck, edits):
    staged = propose(deck, *edits)
    previewed = json.loads(deck.preview_proposal_json(staged["id"]))["snapshot"]
    assert deck.accept_proposal(staged["id"]) is True
    # A proposal that changes nothing previews the deck as it now stands.
    unchanged = propose(deck, notes(S1, ""))
    assert json.loads(deck.preview_proposal_json(unchanged["id"]))["snapshot"] == previewed


def test_a_replacement_after_formatting_takes_the_formatted_style(deck):
    propose(deck, fmt(HELLO_STORY, 0, 5, bold=True), replace(HELLO_STORY, 0, 1, "J"))
    assert deck.accept_proposal("p1") is True
    # The rest of the formatted word stays bold too: one bold run.
    runs = deck.story(HELLO_STORY).paragraphs[0].runs
    assert [(run.text, run.bold) for run in runs] == [("Jello", True)]


def test_preview_of_a_modern_deck_with_comments(deck):
    deck.set_comment_flavor("modern")
    deck.add_comment(S1, "hi", author="A", created="2024-01-01T00:00:00Z")
    propose(deck, notes(S2, "n"))
    snapshot = json.loads(deck.preview_proposal_json("p1"))["snapshot"]
    assert list(snapshot) == ["widthEmu", "heightEmu", "slides", "commentFlavor", "comments"]
    assert snapshot["commentFlavor"] == "modern" and snapshot["comments"][0]["text"] == "hi"


def test_rendering_a_proposal(deck):
    deck.register_font("Test Sans", TEST_SANS)
    propose(deck, replace(HELLO_STORY, 0, 5, "Howdy"))
    before = state(deck), deck.preview_proposal_json("p1")
    # The slide is resolved first: an index past the end fails before the id.
    with pytest.raises(IndexError):
        deck.render_proposal("p9", len(deck.slide_ids))
    with pytest.raises(KeyError) as unknown:
        deck.render_proposal("p9", 0)
    assert unknown.value.args == ("no proposal p9",)
    rendered = deck.render_proposal("p1", 0)
    assert isinstance(rendered, m.DisplayList)
    assert "Howdy" in rendered.json and "Hello" not in rendered.json
    live = deck.render_slide(0).json
    assert "Hello" in live and "Howdy" not in live
    assert deck.render_proposal("p1", S1).json == rendered.json
    assert deck.render_proposal("p1", 1).json == deck.render_slide(1).json
    assert (state(deck), deck.preview_proposal_json("p1")) == before
    # After a live edit elsewhere the rehearsal is made on the deck as it is.
    deck.insert_text(AAAA_STORY, 0, "z")
    again = deck.render_proposal("p1", 0).json
    assert "Howdy" in again and "zaaaa" in again


def test_signatures():
    assert P.propose_json.__text_signature__ == "($self, args)"
    assert P.proposals_json.__text_signature__ == "($self)"
    assert P.reject_proposal.__text_signature__ == "($self, id)"
    assert P.preview_proposal_json.__text_signature__ == "($self, id)"
    assert P.accept_proposal.__text_signature__ == "($self, id, *, force=False)"
    assert P.render_proposal.__text_signature__ == "($self, id, slide)"


def test_an_accepted_proposal_reaches_peers(deck_bytes):
    pycrdt = pytest.importorskip("pycrdt")
    ours = P.open_collaborative(deck_bytes, client_id=2**52 + 8)
    propose(ours, replace(HELLO_STORY, 5, 5, " world"), notes(S2, "n"))
    assert ours.accept_proposal("p1") is True
    full = ours.state_as_update()
    py = pycrdt.Doc(client_id=7)
    py.apply_update(full)
    yjs = YjsPeer(client=9)
    try:
        yjs.apply(full)
        assert str(py.get("pptx:stories", type=pycrdt.Map)[HELLO_STORY]).startswith("Hello world")
        py.get("pptx:stories", type=pycrdt.Map)[HELLO_STORY].insert(0, ">")
        yjs.insert_text(HELLO_STORY, 0, "<")
        ours.apply_update(py.get_update(ours.state_vector()))
        ours.apply_update(yjs.diff(ours.state_vector()))
        py.apply_update(yjs.diff(py.get_state()))
        yjs.apply(ours.diff(yjs.state_vector()))
        py.apply_update(ours.diff(py.get_state()))
        text = story_text(ours, HELLO_STORY)
        assert sorted(text[:2]) == ["<", ">"] and text[2:] == "Hello world"
        assert str(py.get("pptx:stories", type=pycrdt.Map)[HELLO_STORY]).startswith(text)
        assert read_state_vector(yjs.state_vector()) == read_state_vector(ours.state_vector())
        assert read_state_vector(py.get_state()) == read_state_vector(ours.state_vector())
    finally:
        yjs.close()
