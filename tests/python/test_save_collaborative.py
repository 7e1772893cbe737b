"""Saving a collaborative deck: changes from a pycrdt peer reach the saved
package, and restored text still waiting for its source formatting refuses
the save."""
import json

import pytest

import _velmarquinth_pptx as m
from conftest import read_state_vector
from save_support import python_pptx_deck, python_pptx_view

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
