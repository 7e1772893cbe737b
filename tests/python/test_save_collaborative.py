"""Saving a collaborative deck: changes from a pycrdt peer reach the saved
package, and restored text still waiting for its source formatting refuses
the save."""
import base64
import io
import json
import re

import pytest

import _velmarquinth_pptx as m
from conftest import read_state_vector
from save_support import png, python_pptx_deck, python_pptx_view, read_entry, rich_deck

pycrdt = pytest.importorskip("pycrdt")

P = m.Presentation
PEER = 77
OWN = 11
BOOTSTRAP = 2**53 - 1
PENDING = "could not write PPTX: run baseline could not be recovered from the source file for some restored text, and saving now would drop it"


@pytest.fixture
def pair():
    deck = P.open_collaborative(python_pptx_deck(2), client_id=OWN)
    peer = pycrdt.Doc(client_id=PEER)
    peer.apply_update(deck.state_as_update())
    return deck, peer


def sync(deck, peer):
    deck.apply_update(peer.get_update(deck.state_vector()))


def title_story(deck):
    return deck.snapshot().slides[0].shapes[0].stories[0].id


def peer_types(deck, peer, text="X", then_delete=False):
    """The peer types `text` at the start of the first title; the id of its
    first character."""
    clock = read_state_vector(peer.get_state()).get(PEER, 0)
    story = peer.get("pptx:stories", type=pycrdt.Map)[title_story(deck)]
    story.insert(0, text)
    if then_delete:
        del story[0 : len(text)]
    return [PEER, clock]


def peer_sets_pending(deck, peer, key, value):
    peer.get("pptx:meta", type=pycrdt.Map)[key] = value
    sync(deck, peer)


def test_a_peer_move_reaches_the_saved_package(pair):
    deck, peer = pair
    order = peer.get("pptx:slide-order", type=pycrdt.Array)
    first = order[0]
    del order[0]
    order.append(first)
    sync(deck, peer)
    view = python_pptx_view(deck.save())
    assert [slide[0][1] for slide in view] == ["Slide title 2", "Slide title 1"]


def test_a_present_character_of_a_peer_refuses_the_save(pair):
    deck, peer = pair
    typed = peer_types(deck, peer)
    peer_sets_pending(deck, peer, "baselinesPendingSource", json.dumps({"s": [typed]}))
    with pytest.raises(m.PptxError) as raised:
        deck.save()
    assert str(raised.value) == PENDING
    peer_sets_pending(deck, peer, "spacingPendingSource", json.dumps({"s": [typed]}))
    with pytest.raises(m.PptxError) as raised:
        deck.save()
    assert str(raised.value) == PENDING
    peer_sets_pending(deck, peer, "baselinesPendingSource", "{}")
    with pytest.raises(m.PptxError) as raised:
        deck.save()
    assert str(raised.value) == PENDING.replace("run baseline", "run spacing")


@pytest.mark.parametrize(
    "value",
    ["{}", "not json", 5, json.dumps({"s": [[BOOTSTRAP, 0]]}), json.dumps({"s": [[OWN, 0]]}), '{"s": [[1, 2, 3]]}'],
    ids=["empty", "not json", "number", "source text", "local text", "no id"],
)
def test_values_naming_nothing_present_of_a_peer_do_not_block(pair, value):
    deck, peer = pair
    peer_sets_pending(deck, peer, "baselinesPendingSource", value)
    assert deck.save()[:2] == b"PK"


def test_a_deleted_character_of_a_peer_does_not_block(pair):
    deck, peer = pair
    typed = peer_types(deck, peer, then_delete=True)
    peer_sets_pending(deck, peer, "baselinesPendingSource", json.dumps({"s": [typed]}))
    saved = deck.save()
    assert [slide[0][1] for slide in python_pptx_view(saved)] == ["Slide title 1", "Slide title 2"]


def synced_peer(deck):
    peer = pycrdt.Doc(client_id=PEER)
    peer.apply_update(deck.state_as_update())
    return peer


@pytest.mark.parametrize(
    "color, written",
    [
        ("#FF000080", '<a:srgbClr val="FF0000"><a:alpha val="50196"/></a:srgbClr>'),
        ("#00ff00ff", '<a:srgbClr val="00FF00"/>'),
        ("#0000FF", '<a:srgbClr val="0000FF"/>'),
    ],
    ids=["translucent", "opaque", "six digits"],
)
def test_a_peer_run_colour_with_an_alpha_is_written_as_colour_and_alpha(pair, color, written):
    from pptx import Presentation
    from pptx.dml.color import RGBColor

    deck, peer = pair
    story = peer.get("pptx:stories", type=pycrdt.Map)[title_story(deck)]
    story.format(0, 5, {"color": color})
    sync(deck, peer)
    saved = deck.save()
    title = read_entry(saved, "ppt/slides/slide1.xml").decode().split("</p:sp>")[0]
    assert written in title
    assert not re.search(r'srgbClr val="[0-9A-Fa-f]{8}"', title)
    run = Presentation(io.BytesIO(saved)).slides[0].shapes[0].text_frame.paragraphs[0].runs[0]
    assert run.text == "Slide" and run.font.color.rgb == RGBColor.from_string(color[1:7].upper())
    assert P.open(saved).snapshot().slides[0].shapes[0].stories[0].text == "Slide title 1"


def test_new_image_bytes_of_a_peer_replace_only_that_pictures_media():
    """Slide 2 shows a red image of its own and a blue one it shares with
    slide 3; a peer gives slide 2's blue picture green bytes."""
    from pptx import Presentation

    deck = P.open_collaborative(rich_deck(), client_id=OWN)
    peer = synced_peer(deck)
    pictures = [s for s in deck.snapshot().slides[1].shapes if s.kind == "picture"]
    assert len(pictures) == 2
    green = png("green")
    row = peer.get("pptx:shapes", type=pycrdt.Map)[pictures[1].id]
    row["pendingMediaContentType"] = "image/png"
    row["pendingMediaBase64"] = base64.b64encode(green).decode()
    sync(deck, peer)
    saved = deck.save()
    prs = Presentation(io.BytesIO(saved))
    blobs = [[s.image.blob for s in slide.shapes if s.shape_type == 13] for slide in prs.slides]
    assert blobs[1] == [png("red"), green]
    assert blobs[2] == [png("blue")]
    assert re.search(r'<Default Extension="png" ContentType="image/png"/>', read_entry(saved, "[Content_Types].xml").decode())
    reopened = P.open(saved)
    paths = [s.media_path.lstrip("/") for s in reopened.snapshot().slides[1].shapes if s.kind == "picture"]
    assert paths[0] != paths[1] and read_entry(saved, paths[1]) == green
    assert [s.name for s in reopened.snapshot().slides[1].shapes] == [s.name for s in deck.snapshot().slides[1].shapes]


def test_new_image_bytes_that_are_no_base64_fail_the_save():
    deck = P.open_collaborative(rich_deck(), client_id=OWN)
    peer = synced_peer(deck)
    picture = next(s for s in deck.snapshot().slides[1].shapes if s.kind == "picture")
    row = peer.get("pptx:shapes", type=pycrdt.Map)[picture.id]
    row["pendingMediaContentType"] = "image/png"
    row["pendingMediaBase64"] = "not base64!"
    sync(deck, peer)
    with pytest.raises(m.PptxError) as raised:
        deck.save()
    assert str(raised.value).startswith("could not write PPTX: invalid pending image data: ")
